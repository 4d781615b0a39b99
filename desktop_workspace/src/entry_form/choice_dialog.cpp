/*
 * Builds a window-modal dialog around a given widget and turns its closing into one callback.
 * openTimeDialog() uses that frame for a time edit and reads the edit when the dialog finishes.
 * Nothing waits for the person: open() returns at once and the answer arrives later through the
 * finished signal.
 */
#include "desktop_workspace/src/entry_form/choice_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "desktop_workspace/src/entry_form/date_dialog.h"

namespace desktop_workspace {

QDialog* choiceDialog(QWidget* parent, const QString& objectName, QWidget* body,
                      std::function<void(bool accepted)> onFinished) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(objectName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(body);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("اختيار"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("إلغاء"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QPointer<QWidget> owner(parent);
  QObject::connect(dialog, &QDialog::finished, dialog, [owner, onFinished = std::move(onFinished)](int result) {
    // The callback may use the parent's view, so it is dropped once the parent is destroyed. A
    // null parent counts as gone too, so a caller that needs the answer has to pass one.
    if (!owner) return;
    onFinished(result == QDialog::Accepted);
  });
  return dialog;
}

void openTimeDialog(QWidget* parent, QTime initial, std::function<void(std::optional<QTime> time)> answer) {
  QTimeEdit* edit = pickerClock(initial.isValid() ? initial : QTime(10, 0));
  edit->setObjectName(QStringLiteral("time-dialog-edit"));
  // The dialog's layout takes over the edit, so it still exists when finished is emitted.
  QDialog* dialog =
      choiceDialog(parent, QStringLiteral("time-dialog"), edit, [edit, answer = std::move(answer)](bool accepted) {
        answer(accepted ? std::optional<QTime>(edit->time()) : std::nullopt);
      });
  dialog->open();
}

}  // namespace desktop_workspace
