/*
 * Deletes the login behind an account row: it reads the client id and the kind of client from the
 * row's JSON, then calls the accounts repository under `guardApi`.
 */
#include "corvel/features/clients/domain/usecases/client_accounts_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"
#include "corvel/features/clients/data/client_accounts_repository.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"

namespace corvel {

QCoro::Task<ApiResult<void>> ClientAccountsUseCases::deleteAccount(Json row) const {
  const Json* id = json::find(row, "client_id");
  // The number 42 becomes the text "42"; a missing, null, object or array id becomes empty and is
  // refused below.
  const QString clientId = id && !id->is_null() && !id->is_structured() ? json::textForm(*id) : QString();
  // Reporting success here would tell the user a login is gone that was never touched.
  if (clientId.isEmpty()) return refusedInput<void>(QStringLiteral("فشل في حذف حساب المستخدم"));
  const Json* type = json::find(row, "user_type");
  // The match is exact, so a missing type or any other value counts as not a company.
  const bool company = type && type->is_string() && type->get<std::string>() == "ClientCorporate";
  return guardApi([clientId, company] { return ClientAccountsRepository().deleteAccount(clientId, company); });
}

}  // namespace corvel
