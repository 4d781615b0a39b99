#include "corvel/features/account_credentials/data/managed_credentials_repository.h"

#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"

namespace corvel {

namespace {
std::optional<Json> dataObject(const Json& answer) {
  const Json* data = json::find(answer, "data");
  if (data && data->is_object()) return *data;
  return std::nullopt;
}

QString credentialsPath(qint64 id) { return QStringLiteral("/managed-credentials/") + QString::number(id); }
}  // namespace

QCoro::Task<std::optional<Json>> ManagedCredentialsRepository::reveal(qint64 id) {
  try {
    const auto token = co_await AuthStorageService::getToken();
    co_return dataObject(co_await ApiHelper::get(credentialsPath(id), ApiOptions().withToken(token)));
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> ManagedCredentialsRepository::reset(qint64 id) {
  try {
    const auto token = co_await AuthStorageService::getToken();
    co_return dataObject(co_await ApiHelper::post(credentialsPath(id) + QStringLiteral("/reset"), Json::object(),
                                                  ApiOptions().withToken(token)));
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

}  // namespace corvel
