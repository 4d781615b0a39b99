/*
 * Deletes a client's portal login through the endpoint for its kind, and marks the client's record
 * as changed once the server has confirmed.
 */
#include "corvel/features/clients/data/client_accounts_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

QCoro::Task<void> ClientAccountsRepository::deleteAccount(QString clientId, bool company) const {
  const QString path = company ? QStringLiteral("/company/delete-user") : QStringLiteral("/client/delete-user-account");
  Json body = Json::object();
  body["id"] = json::toStd(clientId);
  const Json answer = co_await ApiHelper::del(path, std::move(body));
  client_writes::logOutcome(path, answer);
  const Json* success = json::find(answer, "success");
  // Only the boolean true passes; a missing value or the text "true" counts as a failure.
  if (!success || !success->is_boolean() || !success->get<bool>())
    throw ApiException(QStringLiteral("فشل في حذف حساب المستخدم"), 422);
  // A failed delete never gets here, so it leaves the record unmarked.
  ClientRecordsRepository::noteChanged(company ? ClientKind::company : ClientKind::individual, clientId);
}

}  // namespace corvel
