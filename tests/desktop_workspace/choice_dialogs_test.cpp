/*
 * Plays the user of the date and time pickers and checks what they answer. A test opens a picker
 * over a shown parent window, finds the dialog among the parent's children by object name, works
 * its widgets and presses a button. Events run after each step, so one dialog has answered before
 * the next is opened. Answers arrive in a callback that appends them to a list, with an empty
 * optional for cancel, and that list is compared at the end, so a lost, doubled or misplaced
 * answer fails the test.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>

#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/time_dialog.h"

using namespace desktop_workspace;

namespace {

// The dialog a picker opened over parent; fails the test when there is none.
QDialog* openPickerDialog(QWidget& parent, const QString& name) {
  QCoreApplication::processEvents();
  // findChildren returns hidden dialogs too, so one that was closed but is still a child of parent
  // is passed over by the visibility check.
  for (QDialog* dialog : parent.findChildren<QDialog*>(name))
    if (dialog->isVisible()) return dialog;
  // ADD_FAILURE records the failure and lets the code run on, so callers must still check for null
  // and stop before they use the dialog.
  ADD_FAILURE() << "no open " << name.toStdString();
  return nullptr;
}

// What a calendar shows, read off its own parts: the month and year of its title, its first
// weekday column, how it writes day 14 and whether the previous-month arrow is at the
// right (the start of a right-to-left row).
struct CalendarLook {
  QString month, year, firstWeekday, day14;
  bool previousAtRight = false;
};

CalendarLook lookOf(QCalendarWidget* calendar) {
  CalendarLook look;
  // The qt_calendar_ names are those QCalendarWidget gives its inner widgets. It has no public
  // accessor for them, so the lookup depends on Qt keeping these names.
  look.month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text();
  look.year = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"))->text();
  auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  const QAbstractItemModel* cells = view->model();
  // Cell (0, 0) holds a weekday name as long as the calendar shows its header row and no column of
  // week numbers.
  look.firstWeekday = cells->index(0, 0).data().toString();
  // The cells hold day numbers, which the view's delegate writes in the view's locale.
  look.day14 = view->locale().toString(14);
  const QWidget* previous = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
  const QWidget* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
  // x() alone is relative to each button's own parent, so both corners are mapped to the calendar
  // first. The larger x is the one further right.
  look.previousAtRight = previous->mapTo(calendar, QPoint()).x() > next->mapTo(calendar, QPoint()).x();
  return look;
}

void answerWith(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>()->button(which)->click();
  QCoreApplication::processEvents();
}

}  // namespace

TEST(ChoiceDialogs, TheCalendarAnswersTheChosenDayOnConfirmOrActivationAndNothingOnCancel) {
  QWidget parent;
  parent.show();
  const QDate first(2026, 1, 1), initial(2026, 3, 10), last(2026, 12, 31);
  QList<std::optional<QDate>> answers;
  // The list is captured by reference, so it must outlive every dialog that may still answer.
  const auto record = [&answers](std::optional<QDate> day) { answers << day; };
  CalendarDateDialogs calendar;

  calendar.pickDate(&parent, first, initial, last, record);
  QDialog* dialog = openPickerDialog(parent, QStringLiteral("date-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("اختيار"));
  EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("إلغاء"));
  auto* days = dialog->findChild<QCalendarWidget*>(QStringLiteral("date-dialog-calendar"));
  EXPECT_EQ(days->selectedDate(), initial);
  EXPECT_EQ(days->minimumDate(), first);
  EXPECT_EQ(days->maximumDate(), last);
  days->setSelectedDate(QDate(2026, 5, 20));
  answerWith(dialog, QDialogButtonBox::Ok);

  calendar.pickDate(&parent, first, initial, last, record);
  dialog = openPickerDialog(parent, QStringLiteral("date-dialog"));
  ASSERT_NE(dialog, nullptr);
  days = dialog->findChild<QCalendarWidget*>();
  // Emitting the signal does not move the selection. Setting the day first leaves the calendar as
  // a real activation would, whichever of the two the dialog reads.
  days->setSelectedDate(QDate(2026, 4, 2));
  emit days->activated(QDate(2026, 4, 2));  // a double click or Enter on a day
  QCoreApplication::processEvents();

  calendar.pickDate(&parent, first, initial, last, record);
  dialog = openPickerDialog(parent, QStringLiteral("date-dialog"));
  ASSERT_NE(dialog, nullptr);
  answerWith(dialog, QDialogButtonBox::Cancel);

  // Three rounds must give exactly three entries; an activation that answered twice would make
  // four. The extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(answers, (QList<std::optional<QDate>>{QDate(2026, 5, 20), QDate(2026, 4, 2), std::nullopt}));
}

// Both ways of asking for a time show the same clock: 24 hours, Western digits, 10:00 without a start.
TEST(ChoiceDialogs, TheClockAnswersTheTimeAsSetAndNothingOnCancel) {
  QWidget parent;
  parent.show();
  QList<std::optional<QTime>> answers;
  const auto record = [&answers](std::optional<QTime> time) { answers << time; };
  ClockTimeDialogs clock;
  CalendarDateDialogs calendar;

  // A default QTime is null, which is not the same as midnight, QTime(0, 0).
  clock.pickTime(&parent, QTime(), record);
  QDialog* dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  auto* edit = dialog->findChild<QTimeEdit*>(QStringLiteral("time-dialog-edit"));
  EXPECT_EQ(edit->time(), QTime(10, 0));
  edit->setTime(QTime(14, 45));
  // The text is compared as well as the time, because a 12-hour format would hold the same value
  // but write it as 2:45.
  EXPECT_EQ(edit->text(), QStringLiteral("14:45"));
  answerWith(dialog, QDialogButtonBox::Ok);

  calendar.pickTime(&parent, QTime(9, 5), record);
  dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QTimeEdit*>()->text(), QStringLiteral("09:05"));
  // Confirming without an edit answers the start time itself, 9:05.
  answerWith(dialog, QDialogButtonBox::Ok);

  // The start of 8:00 must not come back as the answer once the dialog is cancelled.
  clock.pickTime(&parent, QTime(8, 0), record);
  dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  answerWith(dialog, QDialogButtonBox::Cancel);

  EXPECT_EQ(answers, (QList<std::optional<QTime>>{QTime(14, 45), QTime(9, 5), std::nullopt}));
}

TEST(ChoiceDialogs, ThePickersSpeakArabicRightToLeftWithWesternDigits) {
  QWidget parent;
  parent.show();
  CalendarDateDialogs calendar;
  // Opening on 14 December 2026 fixes the month and year the title must show. The answer is
  // ignored here.
  calendar.pickDate(&parent, QDate(2026, 1, 1), QDate(2026, 12, 14), QDate(2027, 12, 31), [](std::optional<QDate>) {});
  QDialog* dialog = openPickerDialog(parent, QStringLiteral("date-dialog"));
  ASSERT_NE(dialog, nullptr);
  auto* days = dialog->findChild<QCalendarWidget*>(QStringLiteral("date-dialog-calendar"));
  ASSERT_NE(days, nullptr);
  EXPECT_TRUE(days->isRightToLeft());
  const CalendarLook look = lookOf(days);
  EXPECT_EQ(look.month, QStringLiteral("ديسمبر"));
  EXPECT_EQ(look.year, QStringLiteral("2026"));
  EXPECT_EQ(look.firstWeekday, QStringLiteral("السبت")) << "weeks from Saturday, as the agenda";
  EXPECT_EQ(look.day14, QStringLiteral("14"));
  EXPECT_TRUE(look.previousAtRight) << "the arrows point the Arabic way";
  answerWith(dialog, QDialogButtonBox::Cancel);

  calendar.pickTime(&parent, QTime(9, 5), [](std::optional<QTime>) {});
  dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isRightToLeft());
  auto* clock = dialog->findChild<QTimeEdit*>(QStringLiteral("time-dialog-edit"));
  // The dialog runs right to left, yet the hours must still stand before the minutes.
  EXPECT_EQ(clock->text(), QStringLiteral("09:05")) << "hours first, in Western digits";
  answerWith(dialog, QDialogButtonBox::Cancel);
}
