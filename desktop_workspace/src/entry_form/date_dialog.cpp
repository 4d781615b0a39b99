#include "desktop_workspace/src/entry_form/date_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QTextCharFormat>
#include <QTimeEdit>

#include "desktop_workspace/src/entry_form/choice_dialog.h"

namespace desktop_workspace {
namespace {

// Egypt's Arabic prints Arabic-Indic digits; Libya's has the same month and weekday names with
// Western ones, which is how the application writes every day and time.
QLocale pickerLocale() { return QLocale(QLocale::Arabic, QLocale::Libya); }

std::shared_ptr<DateDialogs>& currentDateDialogs() {
  static std::shared_ptr<DateDialogs> current = std::make_shared<CalendarDateDialogs>();
  return current;
}

std::function<QDate()>& todayFunction() {
  static std::function<QDate()> today;
  return today;
}

}  // namespace

void DateDialogs::pickTime(QWidget* parent, QTime initial, TimeAnswer answer) {
  openTimeDialog(parent, initial, std::move(answer));
}

QCalendarWidget* arabicCalendar(QWidget* parent) {
  auto* calendar = new QCalendarWidget(parent);
  calendar->setLayoutDirection(Qt::RightToLeft);
  calendar->setLocale(pickerLocale());
  calendar->setFirstDayOfWeek(Qt::Saturday);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setWeekdayTextFormat(Qt::Friday, calendar->weekdayTextFormat(Qt::Saturday));
  calendar->setWeekdayTextFormat(Qt::Sunday, calendar->weekdayTextFormat(Qt::Monday));
  return calendar;
}

QTimeEdit* pickerClock(QTime initial, QWidget* parent) {
  auto* edit = new QTimeEdit(initial, parent);
  // Right to left, the editor would put the minutes before the hours: a time reads left to right
  // inside the right-to-left dialog.
  edit->setLayoutDirection(Qt::LeftToRight);
  edit->setLocale(pickerLocale());
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  return edit;
}

void CalendarDateDialogs::pickDate(QWidget* parent, QDate first, QDate initial, QDate last, Answer answer) {
  QCalendarWidget* calendar = arabicCalendar();
  calendar->setObjectName(QStringLiteral("date-dialog-calendar"));
  calendar->setDateRange(first, last);
  calendar->setSelectedDate(initial.isValid() ? initial : uiToday());
  calendar->setGridVisible(true);
  QDialog* dialog = choiceDialog(parent, QStringLiteral("date-dialog"), calendar,
                                 [calendar, answer = std::move(answer)](bool accepted) {
                                   answer(accepted ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
                                 });
  QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
  dialog->open();
}

DateDialogs& dateDialogs() { return *currentDateDialogs(); }

std::shared_ptr<DateDialogs> setDateDialogs(std::shared_ptr<DateDialogs> dialogs) {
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
  todayFunction() = std::move(today);
  return previous;
}

}  // namespace desktop_workspace
