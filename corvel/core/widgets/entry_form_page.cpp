/*
 * Keeps the save state of a form page and redraws the form from it. A save passes canSave, then
 * startSaving, and ends in saveFailed or leave. The flags are set before the subclass's rebuild is
 * called, because present copies them into the new shell. The EntryForm belongs to the page and
 * passes from shell to shell.
 */
#include "corvel/core/widgets/entry_form_page.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "corvel/core/network/failure_messages.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"

namespace corvel {

namespace dw = desktop_workspace;

EntryFormPage::EntryFormPage(const QString& objectName, std::function<void(bool)> onDone, QWidget* parent)
    : QWidget(parent), form_(new EntryForm(this)), onDone_(std::move(onDone)) {
  setObjectName(objectName);
  // The form scrolls on its own: as tall as the frame gives, or its save bar would sit in a box
  // that stops short of the window's bottom.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_);
}

// The order matters: validate runs the fields' checks and may open sections, so it is called only
// when a save could start.
bool EntryFormPage::canSave() { return !done_ && !saving_ && form_->validate(); }

void EntryFormPage::startSaving() {
  saving_ = true;
  error_.reset();
  rebuild();
}

void EntryFormPage::saveFailed(const FailureRef& failure) {
  saving_ = false;
  error_ = userMessageFor(failure).value_or(failure->message());
  rebuild();
}

void EntryFormPage::leave(bool saved) {
  done_ = true;
  if (onDone_) onDone_(saved);
}

void EntryFormPage::present(EntryFormShellConfig config) {
  const QPointer<EntryFormPage> self(this);
  config.form = form_;
  config.onSave = [self] {
    if (self) self->submit();
  };
  config.onBack = [self] {
    if (self) self->back();
  };
  config.saving = saving_;
  config.error = error_;
  auto* shell = new EntryFormShell(std::move(config), this);
  // Taking the old shell out keeps setWidget from deleting it at once. A redraw can begin in a
  // click on the old shell's own button, which must outlive its signal.
  if (QWidget* previous = scroll_->takeWidget()) {
    previous->hide();
    previous->deleteLater();
  }
  scroll_->setWidget(shell);
  QPalette ground = shell->palette();
  ground.setColor(QPalette::Window, dw::rgba(dw::tokensFor(this).pageBackground));
  shell->setPalette(ground);
}

}  // namespace corvel
