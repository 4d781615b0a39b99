/*
 * Shows the date and time pickers, the file and folder dialogs and the replace question as
 * coroutines, so a caller awaits an answer while the event loop keeps running. Each function in
 * system_dialogs opens its dialog and suspends on a signal of a watch object, which fires on an
 * answer and also when the dialog is destroyed; without an answer the result is empty or false.
 * SystemEntryDialogs only forwards to these functions. entryDialogs() gives the installed set,
 * which setEntryDialogs() replaces.
 */
#include "corvel/core/widgets/entry_dialogs.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "desktop_workspace/src/entry_form/date_time_picker.h"

namespace corvel {
namespace {

// Returned by reference to the shared pointer itself, so that setEntryDialogs() can exchange what
// it holds. The system's set is made on first use.
std::shared_ptr<EntryDialogs>& currentDialogs() {
  static std::shared_ptr<EntryDialogs> dialogs = std::make_shared<SystemEntryDialogs>();
  return dialogs;
}

QWidget* windowOf(const QPointer<QWidget>& parent) { return parent ? parent->window() : nullptr; }

}  // namespace

// Resumes the waiting coroutine once, whether the dialog finished or was destroyed with its parent.
class DialogWatch : public QObject {
  Q_OBJECT
 signals:
  // As a Q_OBJECT class inside a .cpp file, this one needs the include of entry_dialogs.moc at the
  // end to get its signal's code.
  void done(int result);
};

// The same for a picker, whose answer is kept aside before the wait ends.
class PickWatch : public QObject {
  Q_OBJECT
 signals:
  void done();
};

QCoro::Task<int> awaitDialog(QDialog* dialog) {
  // The watch lives in the coroutine and is the receiver of both connections. Once the wait is
  // over it goes, and the connections with it, so a caller's later deleteLater() on the dialog
  // reaches nothing here.
  auto watch = std::make_unique<DialogWatch>();
  DialogWatch* raw = watch.get();
  QObject::connect(dialog, &QDialog::finished, raw, &DialogWatch::done);
  // A dialog destroyed before it finished counts as rejected. Callers still have to test their
  // QPointer before they touch the dialog again.
  QObject::connect(dialog, &QObject::destroyed, raw, [raw] { emit raw->done(QDialog::Rejected); });
  dialog->open();
  const int result = co_await qCoro(raw, &DialogWatch::done);
  co_return result;
}

// Answers at once without showing anything, with the same empty result that SystemEntryDialogs
// gives for a cancelled choice.
QCoro::Task<std::optional<QString>> EntryDialogs::chooseFolder(QPointer<QWidget>, QString) {
  co_return std::nullopt;
}

// The system's dialogs hold nothing of the object that opened them: a set of dialogs swapped out
// while one is open leaves that one undisturbed.
namespace system_dialogs {

// The result is empty both when the picker hands back no day and when it is destroyed before
// answering.
QCoro::Task<std::optional<QDate>> pickDate(QPointer<QWidget> parent, QDate first, QDate initial, QDate last,
                                           DayTest selectable) {
  auto watch = std::make_unique<PickWatch>();
  PickWatch* raw = watch.get();
  std::optional<QDate> picked;
  desktop_workspace::DatePicker* picker = desktop_workspace::openDatePicker(
      parent, first, initial, last, std::move(selectable), [raw, &picked](std::optional<QDate> day) {
        // The answer is stored before the signal, since the emit can resume the coroutine on the
        // spot. The coroutine may then end and take picked and the watch with it, so nothing may
        // follow the emit.
        picked = day;
        emit raw->done();
      });
  // A picker that goes with its window gives no answer: the wait ends with nothing.
  QObject::connect(picker, &QObject::destroyed, raw, &PickWatch::done);
  co_await qCoro(raw, &PickWatch::done);
  co_return picked;
}

// Waits in the same way as pickDate(), with the same rule that the answer is stored before the
// emit.
QCoro::Task<std::optional<QTime>> pickTime(QPointer<QWidget> parent, QTime initial) {
  auto watch = std::make_unique<PickWatch>();
  PickWatch* raw = watch.get();
  std::optional<QTime> picked;
  desktop_workspace::TimePicker* picker =
      desktop_workspace::openTimePicker(parent, initial, [raw, &picked](std::optional<QTime> time) {
        picked = time;
        emit raw->done();
      });
  QObject::connect(picker, &QObject::destroyed, raw, &PickWatch::done);
  co_await qCoro(raw, &PickWatch::done);
  co_return picked;
}

QCoro::Task<QStringList> openFiles(QPointer<QWidget> parent, QString nameFilter, bool multiple) {
  QPointer<QFileDialog> dialog = new QFileDialog(windowOf(parent));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setNameFilter(nameFilter);
  const int result = co_await awaitDialog(dialog);
  QStringList paths;
  // The pointer is tested first because the dialog may have gone with its parent window. A
  // cancelled dialog gives an empty list.
  if (dialog && result == QDialog::Accepted) paths = dialog->selectedFiles();
  if (dialog) dialog->deleteLater();
  co_return paths;
}

QCoro::Task<std::optional<QString>> saveFile(QPointer<QWidget> parent, QString suggestedName, QString nameFilter) {
  QPointer<QFileDialog> dialog = new QFileDialog(windowOf(parent));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // Lets the user enter a name that does not exist yet, which the existing-file modes would
  // refuse.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(nameFilter);
  dialog->selectFile(suggestedName);
  const int result = co_await awaitDialog(dialog);
  std::optional<QString> path;
  if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) path = dialog->selectedFiles().first();
  if (dialog) dialog->deleteLater();
  co_return path;
}

QCoro::Task<std::optional<QString>> chooseFolder(QPointer<QWidget> parent, QString acceptLabel) {
  QPointer<QFileDialog> dialog = new QFileDialog(windowOf(parent));
  // The platform's own folder dialogs ignore a confirm label of ours.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Set after the non-native option above, without which the label might not be shown.
  dialog->setLabelText(QFileDialog::Accept, acceptLabel);
  const int result = co_await awaitDialog(dialog);
  std::optional<QString> path;
  if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) path = dialog->selectedFiles().first();
  if (dialog) dialog->deleteLater();
  co_return path;
}

QCoro::Task<bool> confirmReplace(QPointer<QWidget> parent, QString path) {
  QPointer<QMessageBox> box = new QMessageBox(windowOf(parent));
  box->setIcon(QMessageBox::Question);
  box->setWindowTitle(QStringLiteral("استبدال الملف"));
  box->setTextFormat(Qt::PlainText);  // a file's name is shown as it is, even one that looks like markup
  // Only the last part of the path is shown: "/a/b/report.pdf" appears as "report.pdf".
  box->setText(QStringLiteral("الملف «%1» موجود بالفعل. هل تريد استبداله؟").arg(QFileInfo(path).fileName()));
  QPushButton* replace = box->addButton(QStringLiteral("استبدال"), QMessageBox::YesRole);
  QPushButton* keep = box->addButton(QStringLiteral("إلغاء"), QMessageBox::NoRole);
  // Keeping the file is the answer to both Enter and Escape, so replacing takes a deliberate
  // choice of the other button.
  box->setDefaultButton(keep);
  box->setEscapeButton(keep);
  co_await awaitDialog(box);
  // The result of awaitDialog() is not used, because with custom buttons the clicked one tells the
  // answer. A box destroyed during the wait counts as no.
  const bool agreed = box && box->clickedButton() == replace;
  if (box) box->deleteLater();
  co_return agreed;
}

}  // namespace system_dialogs

// This and the forwarders below are plain functions that return the other function's task, so no
// coroutine keeps a pointer to this object. The system_dialogs:: prefix is needed: without it the
// name would find the member itself, which would call itself without end.
QCoro::Task<std::optional<QDate>> SystemEntryDialogs::pickDate(QPointer<QWidget> parent, QDate first, QDate initial,
                                                               QDate last, DayTest selectable) {
  return system_dialogs::pickDate(std::move(parent), first, initial, last, std::move(selectable));
}

QCoro::Task<std::optional<QTime>> SystemEntryDialogs::pickTime(QPointer<QWidget> parent, QTime initial) {
  return system_dialogs::pickTime(std::move(parent), initial);
}

QCoro::Task<QStringList> SystemEntryDialogs::openFiles(QPointer<QWidget> parent, QString nameFilter, bool multiple) {
  return system_dialogs::openFiles(std::move(parent), std::move(nameFilter), multiple);
}

QCoro::Task<std::optional<QString>> SystemEntryDialogs::saveFile(QPointer<QWidget> parent, QString suggestedName,
                                                                 QString nameFilter) {
  return system_dialogs::saveFile(std::move(parent), std::move(suggestedName), std::move(nameFilter));
}

QCoro::Task<std::optional<QString>> SystemEntryDialogs::chooseFolder(QPointer<QWidget> parent, QString acceptLabel) {
  return system_dialogs::chooseFolder(std::move(parent), std::move(acceptLabel));
}

QCoro::Task<bool> SystemEntryDialogs::confirmReplace(QPointer<QWidget> parent, QString path) {
  return system_dialogs::confirmReplace(std::move(parent), std::move(path));
}

// The reference is good only while the set stays installed or someone else holds it, so fetch it
// anew rather than keep it across a setEntryDialogs() call.
EntryDialogs& entryDialogs() { return *currentDialogs(); }

std::shared_ptr<EntryDialogs> setEntryDialogs(std::shared_ptr<EntryDialogs> dialogs) {
  if (!dialogs) dialogs = std::make_shared<SystemEntryDialogs>();
  // The caller receives the previous set and can install it again later; if the returned pointer
  // is dropped, that set may be destroyed.
  return std::exchange(currentDialogs(), std::move(dialogs));
}

}  // namespace corvel

#include "entry_dialogs.moc"
