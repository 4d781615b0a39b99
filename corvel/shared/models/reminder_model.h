/*
 * Declares the reminder as a plain value that is copied and compared by content.
 */
#pragma once
// A reminder, kept on the device and synced. Its keys are camelCase, unlike the other models.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

enum class ReminderStatus { pending, inProgress, completed, overdue };

QString reminderStatusName(ReminderStatus status);

struct ReminderModel {
  QString id;
  QString title;
  QString description;
  QDateTime deadline;
  std::optional<QDateTime> startDate;
  std::optional<QString> location;
  std::optional<QString> requirements;
  ReminderStatus status = ReminderStatus::pending;
  // Taken as it comes by fromJson and copyWith, with no range applied.
  qint64 progress = 0;
  QDateTime createdAt;
  QDateTime updatedAt;
  bool notificationsEnabled = true;
  QList<QDateTime> reminderTimes;

  static ReminderModel fromJson(const Json& json);
  Json toJson() const;
  ReminderModel copyWith(qint64 progress, ReminderStatus status, const QDateTime& updatedAt) const;

  bool operator==(const ReminderModel& other) const;
  bool operator!=(const ReminderModel& other) const { return !(*this == other); }
};

// Must follow operator==: equal reminders have to give equal hashes, or lookups in a QHash or QSet
// miss them. A field added to the comparison may be left out here, but not the reverse.
size_t qHash(const ReminderModel& reminder, size_t seed = 0);

}  // namespace corvel
