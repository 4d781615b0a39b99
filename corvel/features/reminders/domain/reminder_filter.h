#pragma once
// The three views of the reminders list and the reminders each one shows.

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

#include "corvel/shared/models/reminder_model.h"

namespace corvel {

enum class ReminderFilter { all, upcoming, overdue };

inline constexpr std::array kReminderFilters{ReminderFilter::all, ReminderFilter::upcoming, ReminderFilter::overdue};

// The chip's label: "الكل", "القادمة", "المتأخرة".
QString reminderFilterLabel(ReminderFilter filter);
// The kind's name: "all", "upcoming", "overdue".
QString reminderFilterName(ReminderFilter filter);

namespace reminder_filter {

// all: every reminder as given; upcoming: open ones due now or later, earliest first; overdue:
// open ones due before now, latest first. Completed reminders show only under all.
QList<ReminderModel> remindersFor(ReminderFilter filter, const QList<ReminderModel>& reminders, const QDateTime& now);

}  // namespace reminder_filter
}  // namespace corvel
