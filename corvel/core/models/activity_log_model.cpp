/*
 * Turns a log entry's JSON into a struct and back, with the time held as local time in memory and
 * as UTC in the JSON. Reading goes through a helper that settles the zone of created_at, and
 * writing converts back to UTC, so both directions share one convention.
 */
#include "corvel/core/models/activity_log_model.h"

#include <QRegularExpression>

#include "corvel/core/utils/clock.h"

namespace corvel {

namespace {
// The server writes its times in UTC without saying so.
QDateTime parseServerUtc(const Json& j) {
  QString text = json::text(j, {"created_at"});
  // An entry without a time gets the current clock time, so reading the same JSON twice can give
  // two different times.
  if (text.isEmpty()) return appClock().now();
  if (!text.contains(QLatin1Char('T'))) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) text[blank] = QLatin1Char('T');
  }
  // The minus sign alone can't mark an offset, since dates contain it: "2024-05-01T10:00:00"
  // doesn't match and gets a Z, while "2024-05-01T10:00:00-03:00" matches and stays as it is.
  static const QRegularExpression trailingOffset(QStringLiteral(R"(-\d\d:\d\d$)"));
  if (!text.endsWith(QLatin1Char('Z')) && !text.contains(QLatin1Char('+')) && !trailingOffset.match(text).hasMatch())
    text += QLatin1Char('Z');
  auto parsed = iso::parse(text);
  if (!parsed) throw JsonFormatError("field 'created_at' is not a date: " + text.toStdString());
  return parsed->toLocalTime();
}
}  // namespace

ActivityLogModel ActivityLogModel::fromJson(const Json& j) {
  ActivityLogModel m;
  m.id = json::required(json::strictInt(j, "id"), "id");
  m.actionType = json::strictText(j, "action_type").value_or(QString());
  m.entityType = json::strictText(j, "entity_type").value_or(QString());
  // A missing entity becomes 0 and is written back as 0, whereas a missing performer stays null.
  m.entityId = json::strictInt(j, "entity_id").value_or(0);
  m.performedBy = json::strictInt(j, "performed_by");
  m.performerName = json::strictText(j, "performer_name");
  m.description = json::strictText(j, "description");
  m.createdAt = parseServerUtc(j);
  return m;
}

Json ActivityLogModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["action_type"] = json::str(actionType);
  j["entity_type"] = json::str(entityType);
  j["entity_id"] = entityId;
  j["performed_by"] = json::orNull(performedBy);
  j["performer_name"] = json::orNull(performerName);
  j["description"] = json::orNull(description);
  j["created_at"] = json::str(iso::write(createdAt.toUTC()));
  return j;
}

}  // namespace corvel
