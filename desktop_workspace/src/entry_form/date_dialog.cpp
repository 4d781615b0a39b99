#include "desktop_workspace/src/entry_form/date_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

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
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("time-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(dialog);
  auto* edit = new QTimeEdit(initial.isValid() ? initial : QTime(10, 0));
  edit->setObjectName(QStringLiteral("time-dialog-edit"));
  // Western digits and 24 hours, whatever the interface's locale would print.
  edit->setLocale(QLocale::c());
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  edit->setLayoutDirection(Qt::LeftToRight);
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("اختيار"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("إلغاء"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QPointer<QWidget> owner(parent);
  QObject::connect(dialog, &QDialog::finished, dialog, [owner, edit, answer = std::move(answer)](int result) {
    if (!owner) return;
    answer(result == QDialog::Accepted ? std::optional<QTime>(edit->time()) : std::nullopt);
  });
  dialog->open();
}

void CalendarDateDialogs::pickDate(QWidget* parent, QDate first, QDate initial, QDate last, Answer answer) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("date-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(dialog);
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName(QStringLiteral("date-dialog-calendar"));
  calendar->setDateRange(first, last);
  calendar->setSelectedDate(initial.isValid() ? initial : uiToday());
  calendar->setGridVisible(true);
  layout->addWidget(calendar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("اختيار"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("إلغاء"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
  QPointer<QWidget> owner(parent);
  QObject::connect(dialog, &QDialog::finished, dialog, [owner, calendar, answer = std::move(answer)](int result) {
    if (!owner) return;
    answer(result == QDialog::Accepted ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
  });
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
