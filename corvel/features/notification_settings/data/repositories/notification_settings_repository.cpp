/*
 * Sends the settings requests and turns each outcome into a success or a failure result. Both
 * fetch and update go through exchange, which has send read the token and make the call, then has
 * checked judge the answer. An exception on the way is mapped to a failure, so callers handle one
 * kind of result.
 */
#include "corvel/features/notification_settings/data/repositories/notification_settings_repository.h"

#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/services/auth_storage_service.h"

namespace corvel {

namespace notification_settings_data {

const QString kPath = QStringLiteral("/notification-settings");
const QString kLoadFailed = QStringLiteral("تعذّر تحميل إعدادات الإشعارات");

// Strict on purpose of the type: the number 1 or the text "true" does not count.
bool isTrue(const Json& answer, std::string_view key) {
  const Json* value = json::find(answer, key);
  return value && value->is_boolean() && value->get<bool>();
}

// Either flag is enough, but "data" must also be an object. Otherwise the answer becomes a server
// failure carrying its own message, or the fixed text when that is missing or null.
ApiResult<NotificationSettingsModel> checked(const Json& answer) {
  const Json* data = json::find(answer, "data");
  if ((isTrue(answer, "status") || isTrue(answer, "success")) && data && data->is_object()) {
    return Success(NotificationSettingsModel::fromJson(*data));
  }
  const Json* message = json::find(answer, "message");
  ResultFailure failure;
  failure.failure =
      makeFailure<ServerFailure>(message && !message->is_null() ? json::textForm(*message) : kLoadFailed);
  return failure;
}

QCoro::Task<Json> send(QString method, Json body, ApiMode mode) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  // A PUT uses neither the mode nor a stored copy; a GET ignores the body.
  if (method == u"PUT") co_return co_await ApiHelper::put(kPath, std::move(body), ApiOptions().withToken(token));
  co_return co_await ApiHelper::get(kPath, ApiOptions().withToken(token).withMode(mode));
}

QCoro::Task<ApiResult<NotificationSettingsModel>> exchange(QString method, Json body, ApiMode mode) {
  std::exception_ptr error;
  try {
    const Json answer = co_await send(std::move(method), std::move(body), mode);
    co_return checked(answer);
  } catch (...) {
    // The exception is kept so that it can be mapped once the handler has ended.
    error = std::current_exception();
  }
  ResultFailure failure;
  failure.failure = mapExceptionToFailure(error);
  co_return ApiResult<NotificationSettingsModel>(std::move(failure));
}

}  // namespace notification_settings_data

using namespace notification_settings_data;

Json NotificationSettingsRepository::body(const NotificationSettingsChange& change) {
  Json body = Json::object();
  if (change.enabled) body["enabled"] = *change.enabled;
  // An absent map leaves the key out, while an empty one is sent as an empty object.
  if (change.categories) {
    Json categories = Json::object();
    for (auto it = change.categories->cbegin(); it != change.categories->cend(); ++it)
      categories[json::toStd(it.key())] = it.value();
    body["categories"] = categories;
  }
  if (change.agendaTime) body["agenda_time"] = json::str(*change.agendaTime);
  if (change.agendaDay) body["agenda_day"] = json::str(*change.agendaDay);
  return body;
}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsRepository::fetch(ApiMode mode) {
  co_return co_await exchange(QStringLiteral("GET"), Json(), mode);
}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsRepository::update(NotificationSettingsChange change) {
  co_return co_await exchange(QStringLiteral("PUT"), body(change), ApiMode::live);
}

}  // namespace corvel
