#pragma once
// The login-account card of a client or an employee: creates, shows, regenerates and shares the
// login through the host's account actions. Its body comes with the employee screens; until then
// it stands as a state panel and keeps its inputs.

#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace desktop_workspace {

class AccountCredentialsCard : public QWidget {
  Q_OBJECT
 public:
  AccountCredentialsCard(std::optional<AccountActions> actions, QString title, QString name, QString phone,
                         const Metrics& metrics = {}, QWidget* parent = nullptr);
  const std::optional<AccountActions>& actions() const { return actions_; }
  const QString& title() const { return title_; }
  const QString& name() const { return name_; }
  const QString& phone() const { return phone_; }

 private:
  std::optional<AccountActions> actions_;
  QString title_;
  QString name_;
  QString phone_;
};

}  // namespace desktop_workspace
