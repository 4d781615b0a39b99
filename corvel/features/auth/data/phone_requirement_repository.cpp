/*
 * Reads the account's phone number from the device or the server and stores a new one. The two
 * sides are separate: save only posts to the server and remember only updates the stored user, so
 * a caller that wants both must call both. Errors of the server calls come back as failures, while
 * remember does nothing when no user or token is stored.
 */
#include "corvel/features/auth/data/phone_requirement_repository.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/home/data/home_service.h"

namespace corvel {

namespace {
const QString kFetchFailedText = QStringLiteral("تعذّر جلب بيانات الحساب");
const QString kSaveFailedText = QStringLiteral("تعذّر حفظ رقم الهاتف");

// Only a boolean true counts; a 1 or the text "true" does not.
bool isTrue(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}
}  // namespace

QString PhoneRequirementRepository::storedPhone() {
  const auto user = AuthStorageService::getUserData();
  return user ? user->phoneNumber.trimmed() : QString();
}

QCoro::Task<ApiResult<std::optional<QString>>> PhoneRequirementRepository::serverPhone() {
  using Result = ApiResult<std::optional<QString>>;
  std::exception_ptr error;
  try {
    const Json info = co_await HomeService::fetchUserInfo();
    if (!isTrue(info, "success")) co_return Result(ResultFailure{makeFailure<NetworkFailure>(kFetchFailedText)});
    const auto data = info.find("data");
    // The result has three forms: nullopt when the answer does not mention the number, an empty
    // text when it is null, and the trimmed number otherwise. Callers can thus tell an unknown
    // number from a missing one.
    if (data == info.end() || !data->is_object() || !data->contains("phone_number"))
      co_return Result(Success<std::optional<QString>>{std::nullopt});
    const Json& phone = (*data)["phone_number"];
    std::optional<QString> number = phone.is_null() ? QString() : json::textForm(phone).trimmed();
    co_return Result(Success<std::optional<QString>>{std::move(number)});
  } catch (...) {
    error = std::current_exception();
  }
  co_return Result(ResultFailure{mapExceptionToFailure(error)});
}

QCoro::Task<void> PhoneRequirementRepository::remember(QString phone) {
  const auto user = AuthStorageService::getUserData();
  if (!user) co_return;
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  if (!token) co_return;
  // The user is saved together with a token, so the current one is read and passed back.
  co_await AuthStorageService::saveUserData(user->copyWith(std::nullopt, phone), *token);
}

QCoro::Task<ApiResult<void>> PhoneRequirementRepository::save(QString phone) {
  std::exception_ptr error;
  try {
    Json body = Json::object();
    body["phone_number"] = phone.toStdString();
    const Json answer = co_await ApiHelper::post(QStringLiteral("/user/phone"), std::move(body));
    // One true flag is enough. An answer with neither flag is a failure here, whereas envelope in
    // the sign-in calls lets it pass.
    if (answer.is_object() && (isTrue(answer, "success") || isTrue(answer, "status")))
      co_return ApiResult<void>(Success<std::monostate>{});
    co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(kSaveFailedText)});
  } catch (...) {
    error = std::current_exception();
  }
  co_return ApiResult<void>(ResultFailure{mapExceptionToFailure(error)});
}

}  // namespace corvel
