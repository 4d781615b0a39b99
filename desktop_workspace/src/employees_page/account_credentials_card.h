#pragma once
// The login-account card of a client or an employee: creates the account from a mobile number,
// then shows, copies, renews and shares its user name and password, all through the host's
// account actions. Without actions it is a local preview that creates nothing.
//
// The password shown is the managed person's own, as the server issued it: handing it over is
// what the card is for.

#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QLineEdit;
class QVBoxLayout;

namespace desktop_workspace {

class AccountCredentialsCard : public QWidget {
  Q_OBJECT
 public:
  // An empty name or phone counts as none. `created` and `phone` are read once, here.
  AccountCredentialsCard(std::optional<AccountActions> actions, QString title, QString name, QString phone,
                         const Metrics& metrics = {}, QWidget* parent = nullptr);
  const std::optional<AccountActions>& actions() const { return actions_; }
  const QString& title() const { return title_; }
  const QString& name() const { return name_; }
  const QString& phone() const { return phone_; }

  bool created() const { return created_; }
  bool editing() const { return editing_; }
  bool busy() const { return busy_; }
  const std::optional<AccountCredentials>& current() const { return current_; }

  // The three lines shared through WhatsApp.
  static QString shareText(const AccountCredentials& credentials);

 private:
  void rebuild();
  QWidget* credentialsView();
  QWidget* form();
  QWidget* credentialRow(const QString& label, const QString& key, const std::optional<QString>& value);
  void load(bool regenerate);
  void create();
  void note(const QString& text);

  std::optional<AccountActions> actions_;
  QString title_;
  QString name_;
  QString phone_;
  Metrics metrics_;

  bool created_ = false;
  bool editing_ = false;
  bool busy_ = false;
  QString typedPhone_;
  std::optional<AccountCredentials> current_;

  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
};

}  // namespace desktop_workspace
