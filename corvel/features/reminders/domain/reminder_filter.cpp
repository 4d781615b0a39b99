/*
 * Names each filter for display and for code, and selects and orders the reminders it shows at a
 * given moment.
 */
#include "corvel/features/reminders/domain/reminder_filter.h"

#include <algorithm>

namespace corvel {

QString reminderFilterLabel(ReminderFilter filter) {
  switch (filter) {
    case ReminderFilter::upcoming:
      return QStringLiteral("القادمة");
    case ReminderFilter::overdue:
      return QStringLiteral("المتأخرة");
    default:
      return QStringLiteral("الكل");
  }
}

QString reminderFilterName(ReminderFilter filter) {
  switch (filter) {
    case ReminderFilter::upcoming:
      return QStringLiteral("upcoming");
    case ReminderFilter::overdue:
      return QStringLiteral("overdue");
    default:
      return QStringLiteral("all");
  }
}

namespace reminder_filter {

QList<ReminderModel> remindersFor(ReminderFilter filter, const QList<ReminderModel>& reminders, const QDateTime& now) {
  // This filter keeps the given order and includes completed reminders, which the other two leave
  // out.
  if (filter == ReminderFilter::all) return reminders;
  QList<ReminderModel> chosen;
  for (const ReminderModel& reminder : reminders) {
    if (reminder.status == ReminderStatus::completed) continue;
    // A deadline exactly at now is not past, so it still counts as upcoming.
    const bool past = reminder.deadline < now;
    if (past == (filter == ReminderFilter::overdue)) chosen << reminder;
  }
  const bool latestFirst = filter == ReminderFilter::overdue;
  // Overdue runs from the most recently missed deadline back, upcoming from the nearest one on.
  // Equal deadlines keep their given order, and swapping the operands rather than negating the
  // result keeps the comparison strict, as the sort requires.
  std::stable_sort(chosen.begin(), chosen.end(), [latestFirst](const ReminderModel& a, const ReminderModel& b) {
    return latestFirst ? b.deadline < a.deadline : a.deadline < b.deadline;
  });
  return chosen;
}

}  // namespace reminder_filter
}  // namespace corvel
