#pragma once
// Adds one phone number or address to a client. The dialog stays open with the failure's message
// until a save succeeds or the user cancels; while saving it cannot be closed.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "corvel/core/network/api_result.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvel {

using ContactSave = std::function<QCoro::Task<ApiResult<void>>(QString value, QString type)>;

class AddContactDialog : public QDialog {
  Q_OBJECT
 public:
  AddContactDialog(const QString& title, const QString& label, const QStringList& types, bool phone, ContactSave save,
                   QWidget* parent = nullptr);

  bool saving() const { return saving_; }
  void reject() override;

 private:
  QCoro::Task<void> save();
  void setSaving(bool saving);

  ContactSave save_;
  bool saving_ = false;
  QLineEdit* value_;
  QComboBox* type_;
  QLabel* error_;
  QPushButton* cancel_;
  QPushButton* saveButton_;
};

// True when saved, false when cancelled.
QCoro::Task<bool> showAddContactDialog(QPointer<QWidget> context, bool phone, ContactSave save, QString title,
                                       QStringList types, QString label);

}  // namespace corvel
