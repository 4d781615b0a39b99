/*
 * Base behind the request forms: it keeps the current shell, swaps in a new one and reports the
 * end of the form through done_. A derived form builds a config and hands it to showShell, which
 * puts the new shell in place of the old. File picks and removals edit a list in place and then
 * call rebuild, so the screen is drawn again from that list. finished_ is set before done_ runs,
 * which keeps the back action from reporting a second time.
 */
#include <QBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_forms.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"

namespace corvel {

CooperationRequestForm::CooperationRequestForm(const QString& objectName, CooperationFormDone done,
                                               const desktop_workspace::Metrics& metrics, QWidget* parent)
    : QWidget(parent), done_(std::move(done)), metrics_(metrics), form_(new EntryForm(this)) {
  setObjectName(objectName);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
}

std::function<void()> CooperationRequestForm::backAction() {
  // The callback holds a weak pointer, so pressing back after the form is gone does nothing, and
  // neither does pressing it while a request is being sent.
  return [self = QPointer<CooperationRequestForm>(this)] {
    if (self && !self->busy() && !self->finished_) {
      self->finished_ = true;
      self->done_(std::nullopt);
    }
  };
}

QSet<int> CooperationRequestForm::openSections(bool sameStep) const {
  // Before the first shell, or on another step, only section 0 is open.
  return shell_ && sameStep ? shell_->layout()->openSections() : QSet<int>{0};
}

void CooperationRequestForm::showShell(EntryFormShellConfig config, const std::optional<QSet<int>>& open) {
  auto* shell = new EntryFormShell(std::move(config), this);
  if (open) {
    for (int index : *open) {
      // Toggling flips a section, so one that the new shell already has open is skipped; a toggle
      // would close it.
      if (!shell->layout()->openSections().contains(index)) shell->layout()->toggleSection(index);
    }
  }
  if (shell_) {
    shell_->hide();
    // Deletion waits for the event loop because a redraw can start from a signal of a widget
    // inside this old shell.
    shell_->deleteLater();
  }
  shell_ = shell;
  layout()->addWidget(shell);
}

QWidget* CooperationRequestForm::filesTile(const QString& label, QStringList* paths, bool imagesOnly) {
  const QPointer<CooperationRequestForm> self(this);
  return cooperationFilesTile(
      label, *paths,
      [self, paths, imagesOnly] {
        if (self) async::runDetached(self->addFiles(paths, imagesOnly));
      },
      [self, paths](int index) {
        // The index is checked against the list as it stands at the click, not as it was drawn.
        if (!self || index < 0 || index >= paths->size()) return;
        paths->removeAt(index);
        self->rebuild();
      },
      metrics_);
}

// `paths` is one of the form's own lists: it lives as long as the form.
QCoro::Task<void> CooperationRequestForm::addFiles(QStringList* paths, bool imagesOnly) {
  const OwnerGuard owner(this);
  const QStringList picked = co_await pickCooperationFiles(this, imagesOnly);
  // The form may have been destroyed while the picker was open, so the guard is read before any
  // member is touched.
  if (!owner || picked.isEmpty()) co_return;
  *paths << picked;
  rebuild();
}

void CooperationRequestForm::digitsOnly(desktop_workspace::DecoratedField* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field->input())) {
    // Accepts ASCII, Arabic-Indic and Persian digits, and also an empty field.
    static const QRegularExpression digits(QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
  }
}

void CooperationRequestForm::sent(const QString& reference, qint64 id) {
  finished_ = true;
  entry_form_shell::showSavedMessage(this, QStringLiteral("تم إرسال الطلب ") + reference);
  done_(id);
}

}  // namespace corvel
