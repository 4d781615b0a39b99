#include "desktop_workspace/src/employees_page/account_credentials_card.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

AccountCredentialsCard::AccountCredentialsCard(std::optional<AccountActions> actions, QString title, QString name,
                                               QString phone, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      title_(std::move(title)),
      name_(std::move(name)),
      phone_(std::move(phone)) {
  setObjectName(QStringLiteral("account-credentials-card"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new StatePanel(title_, QStringLiteral("يُنشأ هنا حساب الدخول ويُعرض ويُشارك."), {}, icons::lock,
                                   metrics));
}

}  // namespace desktop_workspace
