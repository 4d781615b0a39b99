/*
 * Reads notifications from server JSON, writes them back as JSON and converts them to the entities
 * used by the rest of the application. Reading is tolerant: ids, flags and dates go through
 * readers that turn odd kinds into plain values, and the data field may be an object or a text
 * holding one. The conversions to JSON and to entities copy the fields without checking them
 * again.
 */
#include "corvel/features/notifications/data/models/notification_model.h"

#include <cmath>
#include <limits>

#include "corvel/core/utils/clock.h"

namespace corvel {

namespace notification_reading {

namespace {
// Casting a double outside the qint64 range is undefined, so the limits are tested first: 1e30
// gives the maximum and -2.9 gives -2.
qint64 saturate(double value) {
  if (std::isnan(value)) return 0;
  // As a double this literal rounds up to 2^63, the first value that doesn't fit, so the test has
  // to include equality.
  if (value >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return qint64(std::trunc(value));
}
}  // namespace

bool lenientBool(const Json* value) {
  // A null pointer stands for a missing field and reads as false; lenientId reads it as 0.
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  // Compared as a double, so 1 and 1.0 are true, while 0 and 2 are false.
  if (value->is_number()) return value->get<double>() == 1.0;
  if (value->is_string()) {
    const QString text = json::toQString(value->get<std::string>()).trimmed().toLower();
    return text == u"true" || text == u"1" || text == u"yes" || text == u"y" || text == u"on";
  }
  return false;
}

qint64 lenientId(const Json* value) {
  if (!value) return 0;
  // Tested before the general integer case, which also accepts unsigned numbers; a value above the
  // signed maximum would otherwise wrap to a negative id.
  if (value->is_number_unsigned()) {
    const quint64 v = value->get<quint64>();
    return v > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(v);
  }
  if (value->is_number_integer()) return value->get<qint64>();
  if (value->is_number_float()) return saturate(value->get<double>());
  if (value->is_string()) {
    const QString text = json::toQString(value->get<std::string>()).trimmed();
    // The integer reading comes first because a double can't hold every whole number above 2^53,
    // and a long id could change. " 42 " gives 42, "3.9" goes through the double and gives 3, and
    // "abc" gives 0.
    if (const auto whole = json::parseDecimal(text)) return *whole;
    bool ok = false;
    const double real = text.toDouble(&ok);
    return ok ? saturate(real) : 0;
  }
  return 0;
}

}  // namespace notification_reading

namespace {

using notification_reading::lenientBool;
using notification_reading::lenientId;

QString plainText(const Json& object, std::string_view key) { return json::text(object, {key}); }

// Server times come as "2025-03-01 10:15:00"; the application keeps the "T" form.
QString cleanedDate(const Json& object, std::string_view key) {
  const Json* value = json::find(object, key);
  // A missing or null date becomes the current local time, so two reads of the same object can
  // differ. An empty text stays empty.
  if (!value || value->is_null()) return iso::local(appClock().now());
  QString text = json::textForm(*value).trimmed();
  if (!text.contains(QLatin1Char('T'))) {
    // Only the first blank is replaced, and a date without a time part has none and stays as it
    // is.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) text[blank] = QLatin1Char('T');
  }
  return text;
}

}  // namespace

NotificationData NotificationData::fromJson(const Json& value) {
  NotificationData data;
  const Json* object = &value;
  // Declared at function level because object points into it until the end.
  std::optional<Json> decoded;
  if (value.is_string()) {
    decoded = json::parse(json::toQString(value.get<std::string>()));
    if (!decoded) return data;
    object = &*decoded;
  }
  if (!object->is_object()) return data;
  data.action = plainText(*object, "action");
  data.clickAction = json::optText(*object, {"click_action"});
  for (auto it = object->begin(); it != object->end(); ++it) {
    if (it.key() == "action" || it.key() == "click_action") continue;
    // Every other key is kept with its JSON value unchanged, whatever its kind.
    data.parameters[it.key()] = it.value();
  }
  return data;
}

Json NotificationData::toJson() const {
  Json j = Json::object();
  j["action"] = json::str(action);
  // The parameters are nested under their own key here, whereas fromJson gathers them from the top
  // level of the object.
  j["parameters"] = parameters;
  j["click_action"] = json::orNull(clickAction);
  return j;
}

NotificationDataEntity NotificationData::toEntity() const {
  NotificationDataEntity entity;
  entity.action = action;
  entity.parameters = parameters;
  entity.clickAction = clickAction;
  return entity;
}

NotificationModel NotificationModel::fromJson(const Json& object) {
  NotificationModel model;
  model.id = lenientId(json::find(object, "id"));
  model.title = plainText(object, "title");
  model.body = plainText(object, "body");
  // With no data field the default empty data stays; a null or a list also ends as empty data
  // inside the reader.
  if (const Json* data = json::find(object, "data")) model.data = NotificationData::fromJson(*data);
  model.isSent = lenientBool(json::find(object, "is_sent"));
  model.isRead = lenientBool(json::find(object, "is_read"));
  model.createdAt = cleanedDate(object, "created_at");
  model.updatedAt = cleanedDate(object, "updated_at");
  return model;
}

Json NotificationModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["title"] = json::str(title);
  j["body"] = json::str(body);
  j["data"] = data.toJson();
  j["is_sent"] = isSent;
  j["is_read"] = isRead;
  j["created_at"] = json::str(createdAt);
  j["updated_at"] = json::str(updatedAt);
  return j;
}

NotificationEntity NotificationModel::toEntity() const {
  NotificationEntity entity;
  entity.id = id;
  entity.title = title;
  entity.body = body;
  entity.data = data.toEntity();
  entity.isSent = isSent;
  entity.isRead = isRead;
  entity.createdAt = createdAt;
  entity.updatedAt = updatedAt;
  return entity;
}

}  // namespace corvel
