/*
 * Turns the answers of `ManagedCredentialsRepository` into login pairs: both calls await the raw
 * data there and pass it through `fromServer`. A failed call and an incomplete pair therefore look
 * the same to the caller, which gets nullopt and no reason for it.
 */
#include "corvel/features/account_credentials/data/managed_accounts_repository.h"

#include "corvel/features/account_credentials/data/managed_credentials_repository.h"

namespace corvel {

std::optional<ManagedLogin> ManagedAccountsRepository::fromServer(const std::optional<Json>& data) {
  if (!data) return std::nullopt;
  const auto login = json::optText(*data, {"login_email"});
  const auto password = json::optText(*data, {"password"});
  if (!login || login->isEmpty() || !password || password->isEmpty()) return std::nullopt;
  return ManagedLogin{*login, *password};
}

QCoro::Task<std::optional<ManagedLogin>> ManagedAccountsRepository::reveal(qint64 id) const {
  co_return fromServer(co_await ManagedCredentialsRepository::reveal(id));
}

QCoro::Task<std::optional<ManagedLogin>> ManagedAccountsRepository::reset(qint64 id) const {
  co_return fromServer(co_await ManagedCredentialsRepository::reset(id));
}

}  // namespace corvel
