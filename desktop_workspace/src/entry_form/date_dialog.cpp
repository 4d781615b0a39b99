#include "desktop_workspace/src/entry_form/date_dialog.h"

#include <QCalendarWidget>
#include <QDialog>

#include "desktop_workspace/src/entry_form/choice_dialog.h"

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

void DateDialogs::pickTime(QWidget* parent, QTime initial, TimeAnswer answer) {
  openTimeDialog(parent, initial, std::move(answer));
}

void CalendarDateDialogs::pickDate(QWidget* parent, QDate first, QDate initial, QDate last, Answer answer) {
  auto* calendar = new QCalendarWidget;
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
