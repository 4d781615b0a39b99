/*
 * Binds an entry-form frame to the form holder by rebuilding the whole frame from config_ and the
 * holder's current state at each change. The constructor draws once, so there is a frame even
 * without a holder. After that, stateChanged redraws first and only then looks for a saved state,
 * so the message and onClose come after the new frame is in place.
 */
#include "corvel/features/clients/presentation/widgets/client_form_shell.h"

#include <QVBoxLayout>

#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"

namespace corvel {

ClientFormShell::ClientFormShell(ClientFormCubit* holder, ClientFormShellConfig config, QWidget* parent)
    : QWidget(parent), holder_(holder), config_(std::move(config)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (holder_) connect(holder_, &StateHolder::stateChanged, this, &ClientFormShell::stateChanged);
  redraw();
}

bool ClientFormShell::busy() const {
  if (!holder_) return false;
  // Anything but editing counts as busy, so a form that has just been saved is still drawn as
  // saving.
  return !std::holds_alternative<ClientFormEditing>(holder_->state());
}

void ClientFormShell::redraw() {
  EntryFormShellConfig frame;
  frame.form = config_.form;
  frame.title = config_.title;
  frame.subtitle = config_.subtitle;
  frame.icon = config_.icon;
  frame.requiredCount = config_.requiredCount;
  frame.saveLabel = config_.saveLabel;
  frame.backLabel = config_.backLabel;
  const bool isBusy = busy();
  frame.saving = isBusy;
  // The builder runs at every drawing, so it receives the current busy flag each time.
  if (config_.sections) frame.sections = config_.sections(isBusy);
  frame.onSave = config_.onSave;
  // Leaving by the back button reports false; only a saved state reports true.
  frame.onBack = [close = config_.onClose] {
    if (close) close(false);
  };
  if (holder_) {
    if (const auto* editing = std::get_if<ClientFormEditing>(&holder_->state())) frame.error = editing->error;
  }
  frame.showAllSections = true;
  // The button that asked for this drawing may be inside the old frame: it goes after the turn.
  if (frame_) {
    frame_->hide();
    frame_->deleteLater();
  }
  frame_ = new EntryFormShell(std::move(frame), this);
  layout()->addWidget(frame_);
}

void ClientFormShell::stateChanged() {
  redraw();
  if (!holder_) return;
  if (const auto* saved = std::get_if<ClientFormSaved>(&holder_->state())) {
    entry_form_shell::showSavedMessage(this, saved->message());
    if (config_.onClose) config_.onClose(true);
  }
}

}  // namespace corvel
