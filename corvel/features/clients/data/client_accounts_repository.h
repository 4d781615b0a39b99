#pragma once
// Removes a client's portal login.

#include <QCoro/QCoroTask>
#include <QString>

namespace corvel {

class ClientAccountsRepository {
 public:
  // Raises ApiException "فشل في حذف حساب المستخدم" (422) unless the server confirms.
  QCoro::Task<void> deleteAccount(QString clientId, bool company) const;
};

}  // namespace corvel
