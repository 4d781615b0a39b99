#include "corvel/core/widgets/entry_dialogs.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <utility>

#include "desktop_workspace/src/entry_form/date_dialog.h"

namespace corvel {
namespace {

std::shared_ptr<EntryDialogs>& currentDialogs() {
  static std::shared_ptr<EntryDialogs> dialogs = std::make_shared<SystemEntryDialogs>();
  return dialogs;
}

QWidget* windowOf(const QPointer<QWidget>& parent) { return parent ? parent->window() : nullptr; }

void labelButtons(QDialogButtonBox* buttons) {
  if (auto* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("موافق"));
  if (auto* cancel = buttons->button(QDialogButtonBox::Cancel)) cancel->setText(QStringLiteral("إلغاء"));
}

}  // namespace

// Resumes the waiting coroutine once, whether the dialog finished or was destroyed with its parent.
class DialogWatch : public QObject {
  Q_OBJECT
 signals:
  void done(int result);
};

QCoro::Task<int> awaitDialog(QDialog* dialog) {
  auto watch = std::make_unique<DialogWatch>();
  DialogWatch* raw = watch.get();
  QObject::connect(dialog, &QDialog::finished, raw, &DialogWatch::done);
  QObject::connect(dialog, &QObject::destroyed, raw, [raw] { emit raw->done(QDialog::Rejected); });
  dialog->open();
  const int result = co_await qCoro(raw, &DialogWatch::done);
  co_return result;
}

DatePickerDialog::DatePickerDialog(QDate first, QDate initial, QDate last, DayTest selectable, QWidget* parent)
    : QDialog(parent), selectable_(std::move(selectable)) {
  setObjectName(QStringLiteral("date-picker"));
  setWindowTitle(QStringLiteral("اختيار التاريخ"));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  calendar_ = desktop_workspace::arabicCalendar(this);
  calendar_->setObjectName(QStringLiteral("date-picker-calendar"));
  calendar_->setDateRange(first, last);
  calendar_->setSelectedDate(initial);
  layout->addWidget(calendar_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  labelButtons(buttons_);
  layout->addWidget(buttons_);

  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (canConfirm()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(calendar_, &QCalendarWidget::selectionChanged, this, &DatePickerDialog::refresh);
  connect(calendar_, &QCalendarWidget::currentPageChanged, this, &DatePickerDialog::refresh);
  connect(calendar_, &QCalendarWidget::activated, this, [this] {
    if (canConfirm()) accept();
  });
  refresh();
}

QDate DatePickerDialog::selectedDate() const { return calendar_->selectedDate(); }

bool DatePickerDialog::canConfirm() const {
  const QDate day = calendar_->selectedDate();
  return day.isValid() && (!selectable_ || selectable_(day));
}

void DatePickerDialog::refresh() {
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(canConfirm());
  if (!selectable_) return;
  // Rejected days of the shown month (and the spill-over weeks) are drawn like disabled text.
  QTextCharFormat rejected;
  rejected.setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
  const QDate firstOfMonth(calendar_->yearShown(), calendar_->monthShown(), 1);
  calendar_->setDateTextFormat(QDate(), QTextCharFormat());
  for (QDate day = firstOfMonth.addDays(-7); day <= firstOfMonth.addDays(44); day = day.addDays(1)) {
    if (!selectable_(day)) calendar_->setDateTextFormat(day, rejected);
  }
}

TimePickerDialog::TimePickerDialog(QTime initial, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("time-picker"));
  setWindowTitle(QStringLiteral("اختيار الوقت"));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  edit_ = desktop_workspace::pickerClock(initial, this);
  edit_->setObjectName(QStringLiteral("time-picker-edit"));
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  labelButtons(buttons);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QTime TimePickerDialog::selectedTime() const { return edit_->time(); }

QCoro::Task<std::optional<QDate>> SystemEntryDialogs::pickDate(QPointer<QWidget> parent, QDate first, QDate initial,
                                                               QDate last, DayTest selectable) {
  QPointer<DatePickerDialog> dialog = new DatePickerDialog(first, initial, last, std::move(selectable), windowOf(parent));
  const int result = co_await awaitDialog(dialog);
  std::optional<QDate> picked;
  if (dialog && result == QDialog::Accepted) picked = dialog->selectedDate();
  if (dialog) dialog->deleteLater();
  co_return picked;
}

QCoro::Task<std::optional<QTime>> SystemEntryDialogs::pickTime(QPointer<QWidget> parent, QTime initial) {
  QPointer<TimePickerDialog> dialog = new TimePickerDialog(initial, windowOf(parent));
  const int result = co_await awaitDialog(dialog);
  std::optional<QTime> picked;
  if (dialog && result == QDialog::Accepted) picked = dialog->selectedTime();
  if (dialog) dialog->deleteLater();
  co_return picked;
}

QCoro::Task<QStringList> SystemEntryDialogs::openFiles(QPointer<QWidget> parent, QString nameFilter, bool multiple) {
  QPointer<QFileDialog> dialog = new QFileDialog(windowOf(parent));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setNameFilter(nameFilter);
  const int result = co_await awaitDialog(dialog);
  QStringList paths;
  if (dialog && result == QDialog::Accepted) paths = dialog->selectedFiles();
  if (dialog) dialog->deleteLater();
  co_return paths;
}

QCoro::Task<std::optional<QString>> SystemEntryDialogs::saveFile(QPointer<QWidget> parent, QString suggestedName,
                                                                 QString nameFilter) {
  QPointer<QFileDialog> dialog = new QFileDialog(windowOf(parent));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(nameFilter);
  dialog->selectFile(suggestedName);
  const int result = co_await awaitDialog(dialog);
  std::optional<QString> path;
  if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) path = dialog->selectedFiles().first();
  if (dialog) dialog->deleteLater();
  co_return path;
}

QCoro::Task<std::optional<QString>> EntryDialogs::chooseFolder(QPointer<QWidget>, QString) {
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SystemEntryDialogs::chooseFolder(QPointer<QWidget> parent, QString acceptLabel) {
  QPointer<QFileDialog> dialog = new QFileDialog(windowOf(parent));
  // The platform's own folder dialogs ignore a confirm label of ours.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setLabelText(QFileDialog::Accept, acceptLabel);
  const int result = co_await awaitDialog(dialog);
  std::optional<QString> path;
  if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) path = dialog->selectedFiles().first();
  if (dialog) dialog->deleteLater();
  co_return path;
}

QCoro::Task<bool> SystemEntryDialogs::confirmReplace(QPointer<QWidget> parent, QString path) {
  QPointer<QMessageBox> box = new QMessageBox(windowOf(parent));
  box->setIcon(QMessageBox::Question);
  box->setWindowTitle(QStringLiteral("استبدال الملف"));
  box->setTextFormat(Qt::PlainText);  // a file's name is shown as it is, even one that looks like markup
  box->setText(QStringLiteral("الملف «%1» موجود بالفعل. هل تريد استبداله؟").arg(QFileInfo(path).fileName()));
  QPushButton* replace = box->addButton(QStringLiteral("استبدال"), QMessageBox::YesRole);
  QPushButton* keep = box->addButton(QStringLiteral("إلغاء"), QMessageBox::NoRole);
  box->setDefaultButton(keep);
  box->setEscapeButton(keep);
  co_await awaitDialog(box);
  const bool agreed = box && box->clickedButton() == replace;
  if (box) box->deleteLater();
  co_return agreed;
}

EntryDialogs& entryDialogs() { return *currentDialogs(); }

std::shared_ptr<EntryDialogs> setEntryDialogs(std::shared_ptr<EntryDialogs> dialogs) {
  if (!dialogs) dialogs = std::make_shared<SystemEntryDialogs>();
  return std::exchange(currentDialogs(), std::move(dialogs));
}

}  // namespace corvel

#include "entry_dialogs.moc"
