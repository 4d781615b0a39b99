#pragma once
// The dialogs through which entry fields and file helpers ask the user something: day, time,
// files to open, a place to save, and whether to replace a file. One replaceable object, so
// that tests answer in place of a person and no test runs a modal dialog.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

namespace corvel {

using DayTest = std::function<bool(const QDate&)>;

class EntryDialogs {
 public:
  virtual ~EntryDialogs() = default;

  // A day between first and last, starting on initial; a day the test rejects cannot be
  // chosen. Nothing when cancelled. The day and time pickers open next to parent, the field
  // they are for.
  virtual QCoro::Task<std::optional<QDate>> pickDate(QPointer<QWidget> parent, QDate first, QDate initial, QDate last,
                                                     DayTest selectable) = 0;
  virtual QCoro::Task<std::optional<QTime>> pickTime(QPointer<QWidget> parent, QTime initial) = 0;
  // The chosen paths in the dialog's order; empty when cancelled. nameFilter is a file-dialog
  // filter such as "الملفات المسموح بها (*.[pP][dD][fF])".
  virtual QCoro::Task<QStringList> openFiles(QPointer<QWidget> parent, QString nameFilter, bool multiple) = 0;
  virtual QCoro::Task<std::optional<QString>> saveFile(QPointer<QWidget> parent, QString suggestedName,
                                                       QString nameFilter) = 0;
  // True only when the user agreed to replace the existing file.
  virtual QCoro::Task<bool> confirmReplace(QPointer<QWidget> parent, QString path) = 0;
  // A folder, confirmed by a button of the given label; nothing when cancelled. Dialogs that do
  // not offer one answer nothing.
  virtual QCoro::Task<std::optional<QString>> chooseFolder(QPointer<QWidget> parent, QString acceptLabel);
};

// The design kit's day and time pickers and Qt's own file and message dialogs, shown
// window-modal; none runs a nested event loop.
class SystemEntryDialogs final : public EntryDialogs {
 public:
  QCoro::Task<std::optional<QDate>> pickDate(QPointer<QWidget> parent, QDate first, QDate initial, QDate last,
                                             DayTest selectable) override;
  QCoro::Task<std::optional<QTime>> pickTime(QPointer<QWidget> parent, QTime initial) override;
  QCoro::Task<QStringList> openFiles(QPointer<QWidget> parent, QString nameFilter, bool multiple) override;
  QCoro::Task<std::optional<QString>> saveFile(QPointer<QWidget> parent, QString suggestedName,
                                               QString nameFilter) override;
  QCoro::Task<bool> confirmReplace(QPointer<QWidget> parent, QString path) override;
  QCoro::Task<std::optional<QString>> chooseFolder(QPointer<QWidget> parent, QString acceptLabel) override;
};

// The process-wide instance (the system's dialogs unless replaced). Setting nullptr restores them;
// the previous instance is returned.
EntryDialogs& entryDialogs();
std::shared_ptr<EntryDialogs> setEntryDialogs(std::shared_ptr<EntryDialogs> dialogs);

// Waits until the dialog is finished (its result) or destroyed (rejected).
QCoro::Task<int> awaitDialog(QDialog* dialog);

}  // namespace corvel
