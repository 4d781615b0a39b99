#pragma once
// What the reminder form collected, its first validation message, the reminder it becomes and the
// times at which it alerts.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/shared/models/reminder_model.h"

namespace corvel {

struct ReminderDraft {
  QString title;        // as typed
  QString description;  // as typed
  std::optional<QDateTime> deadline;
  ReminderStatus status = ReminderStatus::pending;

  // The first Arabic validation message, or nothing.
  std::optional<QString> problem() const;
  // The reminder to store: the edited one's identity and history kept (its start date, location
  // and requirements too, which the form cannot show), or a new one under newId.
  ReminderModel toModel(const std::optional<ReminderModel>& editing, const QString& newId) const;

  // A day and two hours before the deadline, each only while it is still ahead of now.
  static QList<QDateTime> reminderTimesFor(const QDateTime& deadline, const QDateTime& now);
};

}  // namespace corvel
