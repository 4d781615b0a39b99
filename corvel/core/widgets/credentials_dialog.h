#pragma once
// The dialog that shows a newly made login (user name and password) with copy buttons and a
// WhatsApp share.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

namespace corvel {

class CredentialsDialog : public QDialog {
  Q_OBJECT
 public:
  CredentialsDialog(const QString& userName, const QString& password, const QString& title, QWidget* parent = nullptr);

  // "بيانات الدخول:" and the two lines, as handed to WhatsApp.
  static QString shareText(const QString& userName, const QString& password);
};

namespace credentials_dialog {
// Shows the dialog over the context's window; completes when it is closed.
QCoro::Task<void> showCredentialsDialog(QPointer<QWidget> context, QString userName, QString password, QString title);
}  // namespace credentials_dialog

}  // namespace corvel
