/*
 * Shows a small modal form for one contact value and its type, and saves it through a callback
 * given by the caller. save() is a coroutine: it locks the dialog, awaits the callback, then
 * either accepts the dialog or unlocks it and shows the failure. saving_ is the shared state that
 * blocks a second save and any attempt to close. showAddContactDialog() wraps the dialog's whole
 * life and reduces its result to a bool.
 */
#include "corvel/features/clients/presentation/widgets/add_contact_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

AddContactDialog::AddContactDialog(const QString& title, const QString& label, const QStringList& types, bool phone,
                                   ContactSave save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
  setObjectName(QStringLiteral("add-contact-dialog"));
  setWindowTitle(title);
  setModal(true);
  setMinimumWidth(420);
  auto* layout = new QVBoxLayout(this);
  auto* heading = desktop_workspace::plainTextLabel(title, this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);

  layout->addWidget(desktop_workspace::plainTextLabel(label + QStringLiteral(" *"), this));
  value_ = new QLineEdit(this);
  value_->setObjectName(QStringLiteral("contact-value"));
  // A hint for input methods such as on-screen keyboards. It does not validate, so other
  // characters can still arrive from a hardware keyboard or by pasting.
  if (phone) value_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  layout->addWidget(value_);

  layout->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("النوع *"), this));
  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("contact-type"));
  type_->addItems(types);
  // With no types the index is -1 and save() passes an empty type string.
  type_->setCurrentIndex(types.isEmpty() ? -1 : 0);
  layout->addWidget(type_);

  error_ = desktop_workspace::plainTextLabel(QString(), this);
  error_->setObjectName(QStringLiteral("contact-error"));
  error_->setWordWrap(true);
  error_->setProperty("textStyle", QStringLiteral("error"));
  error_->hide();
  layout->addWidget(error_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel_->setObjectName(QStringLiteral("contact-cancel"));
  connect(cancel_, &QPushButton::clicked, this, &AddContactDialog::reject);
  buttons->addWidget(cancel_);
  saveButton_ = new QPushButton(QStringLiteral("حفظ"), this);
  saveButton_->setObjectName(QStringLiteral("contact-save"));
  saveButton_->setProperty("variant", QStringLiteral("filled"));
  // this-> is needed because the constructor's parameter save hides the method of the same name.
  connect(saveButton_, &QPushButton::clicked, this, [this] { async::runDetached(this->save()); });
  buttons->addWidget(saveButton_);
  layout->addLayout(buttons);
  value_->setFocus();
}

// Qt routes Escape and the window's close button through this virtual method too, so the check
// covers more than the cancel button.
void AddContactDialog::reject() {
  if (saving_) return;
  QDialog::reject();
}

void AddContactDialog::setSaving(bool saving) {
  saving_ = saving;
  cancel_->setEnabled(!saving);
  saveButton_->setEnabled(!saving);
  desktop_workspace::showBusySpinner(saveButton_, saving);
}

QCoro::Task<void> AddContactDialog::save() {
  if (saving_ || !save_) co_return;
  setSaving(true);
  error_->hide();
  // Taken before the wait, because the dialog may be destroyed while the save runs. After
  // resuming, the guard must be checked before any member is touched.
  const OwnerGuard owner(this);
  QCoro::Task<ApiResult<void>> pending = save_(value_->text(), type_->currentText());
  const ApiResult<void> result = co_await std::move(pending);
  if (!owner) co_return;
  if (result.isSuccess()) {
    // Only the flag is cleared; the buttons stay disabled while the dialog closes.
    saving_ = false;
    accept();
    co_return;
  }
  setSaving(false);
  const FailureRef failure = result.failure();
  // Prefers the mapped user message, then the failure's own text. The null check matters even when
  // a mapped message exists, since the argument of value_or() is evaluated regardless.
  error_->setText(userMessageFor(failure).value_or(failure ? failure->message() : QString()));
  error_->show();
}

QCoro::Task<bool> showAddContactDialog(QPointer<QWidget> context, bool phone, ContactSave save, QString title,
                                       QStringList types, QString label) {
  QPointer<AddContactDialog> dialog = new AddContactDialog(title, label, types, phone, std::move(save), context.data());
  const int result = co_await awaitDialog(dialog.data());
  // The dialog can be destroyed along with its parent during the wait; the QPointer is then null
  // and there is nothing to delete.
  if (dialog) dialog->deleteLater();
  co_return result == QDialog::Accepted;
}

}  // namespace corvel
