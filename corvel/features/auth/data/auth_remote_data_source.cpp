/*
 * Sends the sign-in, account and sign-out requests and turns a refusal carried inside an ordinary
 * answer into an ApiException, so callers handle one kind of error path. login and userInfo pass
 * their answers through envelope, while logout does not look at its answer.
 */
#include "corvel/features/auth/data/auth_remote_data_source.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/home/data/home_service.h"

namespace corvel {

Json AuthRemoteDataSource::envelope(const Json& answer) {
  if (!answer.is_object()) throw ApiException(QStringLiteral("استجابة غير صالحة من الخادم"), 500);
  // Only a boolean false is a refusal. A missing key or a text such as the status "choose_account"
  // passes, and the repository's account choice depends on that.
  const auto refused = [&answer](const char* key) {
    const auto it = answer.find(key);
    return it != answer.end() && it->is_boolean() && !it->get<bool>();
  };
  if (refused("success") || refused("status")) {
    const auto message = json::optText(answer, {"message"});
    throw ApiException(message ? *message : QStringLiteral("تعذّر تنفيذ الطلب"), 422);
  }
  return answer;
}

QCoro::Task<Json> AuthRemoteDataSource::login(QString loginName, QString password) {
  Json body = Json::object();
  body["login"] = loginName.toStdString();
  body["password"] = password.toStdString();
  const Json answer = co_await ApiHelper::post(QStringLiteral("/login"), std::move(body));
  co_return envelope(answer);
}

QCoro::Task<Json> AuthRemoteDataSource::userInfo() {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  const Json answer = co_await ApiHelper::get(QStringLiteral("/user/info"), ApiOptions().withToken(token));
  // Handed over before the envelope check, together with the token the request was made with, so a
  // refused answer is offered too.
  if (token) HomeService::offerUserInfo(answer, *token);
  const Json checked = envelope(answer);
  const auto data = checked.find("data");
  if (data == checked.end() || !data->is_object())
    throw ApiException(QStringLiteral("تعذّر التحقق من بيانات الحساب"), 422);
  co_return Json(*data);
}

QCoro::Task<void> AuthRemoteDataSource::logout() { co_await ApiHelper::post(QStringLiteral("/logout")); }

}  // namespace corvel
