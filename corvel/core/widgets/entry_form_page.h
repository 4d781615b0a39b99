#pragma once
// A page that is one entry form on a scroll area: it keeps the save's progress and last error, and
// draws the whole form again (a new shell in place of the old) whenever either changes.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/network/failures.h"
#include "corvel/core/widgets/entry_form_shell.h"

class QScrollArea;

namespace corvel {

class EntryFormPage : public QWidget {
  Q_OBJECT
 public:
  bool saving() const { return saving_; }
  const std::optional<QString>& error() const { return error_; }
  virtual void submit() = 0;
  virtual void back() = 0;

 protected:
  // onDone: true after a save, false when the user goes back.
  EntryFormPage(const QString& objectName, std::function<void(bool saved)> onDone, QWidget* parent);

  virtual void rebuild() = 0;

  // Whether a save may start now: nothing ends or sends yet and every field passes its check.
  bool canSave();
  // Marks the save as running and draws the form without the last error.
  void startSaving();
  // The save failed: the form comes back with the failure's message.
  void saveFailed(const FailureRef& failure);
  // Ends the page and tells the opener whether it saved.
  void leave(bool saved);

  // Draws the form from the page's config; the page's form, save, back, progress and error are
  // filled in here.
  void present(EntryFormShellConfig config);

  EntryForm* form_;
  std::function<void(bool)> onDone_;
  bool saving_ = false;
  bool done_ = false;
  std::optional<QString> error_;

 private:
  QScrollArea* scroll_;
};

}  // namespace corvel
