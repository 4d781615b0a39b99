#pragma once
// The dialog that adds a judicial agenda through the host: a name and a link, checked, then handed
// to the host's add callback. It answers true after a successful save, false on "إلغاء" and none
// when dismissed otherwise; an answer that arrives after it closed changes nothing. A failed save
// keeps the texts and shows the failure's sentence.

#include <QDialog>
#include <QFuture>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace desktop_workspace {

class AddAgendaDialog : public QDialog {
  Q_OBJECT

 public:
  using AddCallback = std::function<QFuture<void>(const QString& name, const QString& link)>;
  using ClosedCallback = std::function<void(std::optional<bool> answer)>;

  // Deletes itself when it closes; `onClosed` hears the answer first.
  AddAgendaDialog(AddCallback add, ClosedCallback onClosed, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QLineEdit* linkField() const { return link_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* errorLabel() const { return error_; }
  bool busy() const { return busy_; }

  // The sentence of a failed save: a WorkspaceActionException's message, else the error's text with
  // its first "Exception: " removed.
  static QString failureText(std::exception_ptr error);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void submit();
  void setBusy(bool busy);
  void setError(const QString& text);

  AddCallback add_;
  ClosedCallback onClosed_;
  Metrics metrics_;
  std::optional<bool> answer_;
  bool busy_ = false;
  QLineEdit* name_;
  QLineEdit* link_;
  QLabel* error_;
  QPushButton* cancel_;
  QPushButton* save_;
};

}  // namespace desktop_workspace
