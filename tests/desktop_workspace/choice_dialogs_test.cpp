#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>

#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/time_dialog.h"

using namespace desktop_workspace;

namespace {

// The dialog a picker opened over parent; fails the test when there is none.
QDialog* openPickerDialog(QWidget& parent, const QString& name) {
  QCoreApplication::processEvents();
  for (QDialog* dialog : parent.findChildren<QDialog*>(name))
    if (dialog->isVisible()) return dialog;
  ADD_FAILURE() << "no open " << name.toStdString();
  return nullptr;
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
  days->setSelectedDate(QDate(2026, 4, 2));
  emit days->activated(QDate(2026, 4, 2));  // a double click or Enter on a day
  QCoreApplication::processEvents();

  calendar.pickDate(&parent, first, initial, last, record);
  dialog = openPickerDialog(parent, QStringLiteral("date-dialog"));
  ASSERT_NE(dialog, nullptr);
  answerWith(dialog, QDialogButtonBox::Cancel);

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

  clock.pickTime(&parent, QTime(), record);
  QDialog* dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  auto* edit = dialog->findChild<QTimeEdit*>(QStringLiteral("time-dialog-edit"));
  EXPECT_EQ(edit->time(), QTime(10, 0));
  edit->setTime(QTime(14, 45));
  EXPECT_EQ(edit->text(), QStringLiteral("14:45"));
  answerWith(dialog, QDialogButtonBox::Ok);

  calendar.pickTime(&parent, QTime(9, 5), record);
  dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QTimeEdit*>()->text(), QStringLiteral("09:05"));
  answerWith(dialog, QDialogButtonBox::Ok);

  clock.pickTime(&parent, QTime(8, 0), record);
  dialog = openPickerDialog(parent, QStringLiteral("time-dialog"));
  ASSERT_NE(dialog, nullptr);
  answerWith(dialog, QDialogButtonBox::Cancel);

  EXPECT_EQ(answers, (QList<std::optional<QTime>>{QTime(14, 45), QTime(9, 5), std::nullopt}));
}
