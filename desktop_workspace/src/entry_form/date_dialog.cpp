/*
 * Keeps two process-wide settings, the object that asks for days and times and the function that
 * tells today's date, and forwards the default requests to the card pickers. Each setter returns
 * the previous value, so a caller can put it back afterwards.
 */
#include "desktop_workspace/src/entry_form/date_dialog.h"

#include "desktop_workspace/src/entry_form/date_time_picker.h"

namespace desktop_workspace {
namespace {

std::shared_ptr<DateDialogs>& currentDateDialogs() {
  static std::shared_ptr<DateDialogs> current = std::make_shared<CalendarDateDialogs>();
  return current;
}

std::function<QDate()>& todayFunction() {
  static std::function<QDate()> today;
  return today;
}

}  // namespace

void DateDialogs::pickTime(QWidget* field, QTime initial, TimeAnswer answer) {
  openTimePicker(field, initial, std::move(answer));
}

void CalendarDateDialogs::pickDate(QWidget* field, QDate first, QDate initial, QDate last, Answer answer) {
  openDatePicker(field, first, initial, last, {}, std::move(answer));
}

DateDialogs& dateDialogs() { return *currentDateDialogs(); }

std::shared_ptr<DateDialogs> setDateDialogs(std::shared_ptr<DateDialogs> dialogs) {
  // This copy keeps the old object alive past the replacement. References from dateDialogs() stay
  // valid only while somebody still holds that object.
  auto previous = currentDateDialogs();
  currentDateDialogs() = dialogs ? std::move(dialogs) : std::make_shared<CalendarDateDialogs>();
  return previous;
}

QDate uiToday() {
  const std::function<QDate()>& today = todayFunction();
  return today ? today() : QDate::currentDate();
}

std::function<QDate()> setUiToday(std::function<QDate()> today) {
  std::function<QDate()> previous = std::move(todayFunction());
  // Needed even for an empty function, since the slot was just moved from.
  todayFunction() = std::move(today);
  return previous;
}

}  // namespace desktop_workspace
