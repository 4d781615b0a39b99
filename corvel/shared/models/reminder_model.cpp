/*
 * Converts reminders between JSON and the struct, and gives them value equality and a matching
 * hash. Reading is strict about identity, texts and dates but lenient about status, which falls
 * back to pending. The status names link both directions: toJson writes them through
 * reminderStatusName, and statusFrom finds a status by comparing against the same function.
 */
#include "corvel/shared/models/reminder_model.h"

#include <QHash>

namespace corvel {

// These words are the stored form, so renaming one makes existing reminders with the old word read
// as pending. A new status needs a case here and an entry in the list in statusFrom.
QString reminderStatusName(ReminderStatus status) {
  switch (status) {
    case ReminderStatus::inProgress:
      return QStringLiteral("inProgress");
    case ReminderStatus::completed:
      return QStringLiteral("completed");
    case ReminderStatus::overdue:
      return QStringLiteral("overdue");
    default:
      return QStringLiteral("pending");
  }
}

namespace {
// The match is exact and case-sensitive: "completed" is recognised, while "Completed", a number or
// a missing value gives pending without an error.
ReminderStatus statusFrom(const Json* value) {
  if (!value || !value->is_string()) return ReminderStatus::pending;
  for (auto s : {ReminderStatus::pending, ReminderStatus::inProgress, ReminderStatus::completed, ReminderStatus::overdue})
    if (json::toStd(reminderStatusName(s)) == value->get_ref<const std::string&>()) return s;
  return ReminderStatus::pending;
}

// A missing or null list means no reminder times. Otherwise the order is kept, and one bad item
// fails the whole reminder instead of being skipped.
QList<QDateTime> readTimes(const Json& j) {
  QList<QDateTime> times;
  const Json* list = json::find(j, "reminderTimes");
  if (!list || list->is_null()) return times;
  if (!list->is_array()) throw JsonFormatError("field 'reminderTimes' is not a list");
  for (const Json& item : *list) {
    if (!item.is_string()) throw JsonFormatError("a reminder time is not a string");
    auto time = iso::parseKeepingZone(json::toQString(item.get_ref<const std::string&>()));
    if (!time) throw JsonFormatError("a reminder time is not a date: " + item.get<std::string>());
    times << *time;
  }
  return times;
}
}  // namespace

ReminderModel ReminderModel::fromJson(const Json& j) {
  ReminderModel m;
  m.id = json::required(json::strictText(j, "id"), "id");
  m.title = json::required(json::strictText(j, "title"), "title");
  m.description = json::required(json::strictText(j, "description"), "description");
  m.deadline = json::required(json::strictZonedDate(j, "deadline"), "deadline");
  m.startDate = json::strictZonedDate(j, "startDate");
  m.location = json::strictText(j, "location");
  m.requirements = json::strictText(j, "requirements");
  m.status = statusFrom(json::find(j, "status"));
  m.progress = json::strictInt(j, "progress").value_or(0);
  m.createdAt = json::required(json::strictZonedDate(j, "createdAt"), "createdAt");
  m.updatedAt = json::required(json::strictZonedDate(j, "updatedAt"), "updatedAt");
  // A reminder stored without this key has notifications on, as in a newly constructed one.
  m.notificationsEnabled = json::strictBool(j, "notificationsEnabled").value_or(true);
  m.reminderTimes = readTimes(j);
  return m;
}

Json ReminderModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["title"] = json::str(title);
  j["description"] = json::str(description);
  j["deadline"] = json::str(iso::write(deadline));
  j["startDate"] = startDate ? json::str(iso::write(*startDate)) : Json();
  j["location"] = json::orNull(location);
  j["requirements"] = json::orNull(requirements);
  j["status"] = json::str(reminderStatusName(status));
  j["progress"] = progress;
  j["createdAt"] = json::str(iso::write(createdAt));
  j["updatedAt"] = json::str(iso::write(updatedAt));
  j["notificationsEnabled"] = notificationsEnabled;
  Json times = Json::array();
  for (const QDateTime& t : reminderTimes) times.push_back(json::str(iso::write(t)));
  j["reminderTimes"] = std::move(times);
  return j;
}

// Leaves this reminder untouched and takes the update time from the caller; it does not read the
// clock.
ReminderModel ReminderModel::copyWith(qint64 newProgress, ReminderStatus newStatus, const QDateTime& newUpdatedAt) const {
  ReminderModel copy = *this;
  copy.progress = newProgress;
  copy.status = newStatus;
  copy.updatedAt = newUpdatedAt;
  return copy;
}

bool ReminderModel::operator==(const ReminderModel& o) const {
  return id == o.id && title == o.title && description == o.description && deadline == o.deadline &&
         startDate == o.startDate && location == o.location && requirements == o.requirements && status == o.status &&
         progress == o.progress && createdAt == o.createdAt && updatedAt == o.updatedAt &&
         notificationsEnabled == o.notificationsEnabled && reminderTimes == o.reminderTimes;
}

// Hashes dates as instants because QDateTime equality compares instants too: 12:00 at +02:00 and
// 10:00 UTC are equal and must hash alike. Unset and empty location share a hash, which is
// allowed, since operator== still separates them.
size_t qHash(const ReminderModel& r, size_t seed) {
  size_t hash = qHashMulti(seed, r.id, r.title, r.description, r.deadline.toMSecsSinceEpoch(),
                           r.startDate ? r.startDate->toMSecsSinceEpoch() : -1, r.location.value_or(QString()),
                           r.requirements.value_or(QString()), int(r.status), r.progress, r.createdAt.toMSecsSinceEpoch(),
                           r.updatedAt.toMSecsSinceEpoch(), r.notificationsEnabled);
  // Each step uses the previous hash as its seed, so the order of times counts, as it does when
  // the lists are compared.
  for (const QDateTime& t : r.reminderTimes) hash = qHashMulti(hash, t.toMSecsSinceEpoch());
  return hash;
}

}  // namespace corvel
