/*
 * Checks what the form collected and builds the complete reminder from it, with alert times worked
 * out from the deadline and the app clock. toModel does no checking of its own, so problem should
 * have returned nothing before it is called.
 */
#include "corvel/features/reminders/domain/reminder_draft.h"

#include "corvel/core/utils/clock.h"

namespace corvel {

std::optional<QString> ReminderDraft::problem() const {
  if (title.trimmed().isEmpty()) return QStringLiteral("اكتب عنوان التذكير");
  if (!deadline) return QStringLiteral("يرجى اختيار الموعد النهائي");
  return std::nullopt;
}

QList<QDateTime> ReminderDraft::reminderTimesFor(const QDateTime& deadline, const QDateTime& now) {
  QList<QDateTime> times;
  // With a deadline on Friday at 18:00 and now Friday 09:00, the alert a day before has passed and
  // only the one at 16:00 is kept.
  for (const qint64 before : {qint64(86400), qint64(7200)}) {
    const QDateTime candidate = deadline.addSecs(-before);
    if (candidate > now) times << candidate;
  }
  return times;
}

ReminderModel ReminderDraft::toModel(const std::optional<ReminderModel>& editing, const QString& newId) const {
  const QDateTime now = appClock().now();
  ReminderModel model;
  model.id = editing ? editing->id : newId;
  model.title = title.trimmed();
  model.description = description.trimmed();
  model.deadline = deadline.value_or(QDateTime());
  model.status = status;
  // Progress survives an edit only while the status stays the same; reopening a completed reminder
  // takes it from 100 to 0.
  if (status == ReminderStatus::completed)
    model.progress = 100;
  else if (editing && editing->status == status)
    model.progress = editing->progress;
  else
    model.progress = 0;
  model.createdAt = editing ? editing->createdAt : now;
  model.updatedAt = now;
  model.notificationsEnabled = editing ? editing->notificationsEnabled : true;
  // Recomputed on each save, so a moved deadline moves its alerts.
  if (model.notificationsEnabled) model.reminderTimes = reminderTimesFor(model.deadline, now);
  if (editing) {
    // The whole reminder is sent on every save: leaving these out would erase them on the server.
    model.startDate = editing->startDate;
    model.location = editing->location;
    model.requirements = editing->requirements;
  }
  return model;
}

}  // namespace corvel
