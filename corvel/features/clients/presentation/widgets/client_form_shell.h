#pragma once
// The frame both client form pages draw: the entry-form frame bound to the form holder's states.
// It is drawn again for every state and whenever the page asks (a row added or removed); after a
// save it shows the saved sentence and tells the owner to close the form.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "corvel/core/widgets/entry_form_shell.h"

namespace corvel {

class ClientFormCubit;

struct ClientFormShellConfig {
  EntryForm* form = nullptr;
  std::function<void(bool saved)> onClose;
  QString backLabel = QStringLiteral("رجوع إلى قائمة الموكلين");
  QString title;
  QString subtitle;
  QString saveLabel;
  QString icon;
  int requiredCount = 0;
  std::function<void()> onSave;
  std::function<QList<EntryFormSection>(bool busy)> sections;
};

class ClientFormShell : public QWidget {
  Q_OBJECT
 public:
  ClientFormShell(ClientFormCubit* holder, ClientFormShellConfig config, QWidget* parent = nullptr);

  // Draws the frame again from the current state.
  void redraw();
  bool busy() const;
  EntryFormShell* frame() const { return frame_; }

 private:
  void stateChanged();

  QPointer<ClientFormCubit> holder_;
  ClientFormShellConfig config_;
  QPointer<EntryFormShell> frame_;
};

}  // namespace corvel
