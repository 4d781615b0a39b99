/*
 * Fetches or renews an account's credentials with the stored token. Both calls build the path
 * first, then await the token and the request, and reduce the answer to its "data" object;
 * exceptions derived from `std::exception` end as nullopt.
 */
#include "corvel/features/account_credentials/data/managed_credentials_repository.h"

#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace {
std::optional<Json> dataObject(const Json& answer) {
  const Json* data = json::find(answer, "data");
  if (data && data->is_object()) return *data;
  return std::nullopt;
}

ApiPath credentialsPath(qint64 id) { return std::move(ApiPath(u"/managed-credentials").id(id)); }
}  // namespace

QCoro::Task<std::optional<Json>> ManagedCredentialsRepository::reveal(qint64 id) {
  const std::optional<QString> path = credentialsPath(id).text();
  // A path that cannot be built ends the call before any token is read or request sent.
  if (!path) co_return std::nullopt;
  try {
    const auto token = co_await AuthStorageService::getToken();
    co_return dataObject(co_await ApiHelper::get(*path, ApiOptions().withToken(token)));
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

// Nullopt does not prove that the old password still holds: the answer can be lost after the
// server has made the change.
QCoro::Task<std::optional<Json>> ManagedCredentialsRepository::reset(qint64 id) {
  const std::optional<QString> path = credentialsPath(id).then(u"reset").text();
  if (!path) co_return std::nullopt;
  try {
    const auto token = co_await AuthStorageService::getToken();
    co_return dataObject(co_await ApiHelper::post(*path, Json::object(), ApiOptions().withToken(token)));
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

}  // namespace corvel
