/*
 * Asks the server for a client's portal login and turns whatever happens into one outcome. An
 * answer from the server sets success, message and data together. An exception is only recorded in
 * its catch block, and the code after the blocks picks the sentence for the user.
 */
#include "corvel/features/clients/data/repositories/create_user_account_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/clients/data/client_write_checks.h"

namespace corvel {

QCoro::Task<ApiResponse> CreateUserAccountRepository::createUserAccount(CreateUserAccountModel model, QString userType) {
  ApiResponse outcome;
  std::optional<ApiException> apiError;
  std::optional<QString> otherError;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    // Thrown inside the `try`, so a missing token ends as an unsuccessful outcome like other
    // non-API errors.
    if (!token) throw std::runtime_error("no session token");
    Json body = Json::object();
    body["client_id"] = json::parseDecimal(model.clientId).value_or(0);
    // A blank phone leaves the key out of the body instead of sending an empty text.
    const QString phone = model.phone.trimmed();
    if (!phone.isEmpty()) body["phone"] = json::toStd(phone);
    body["user_type"] = json::toStd(userType);
    const Json answer = co_await ApiHelper::post(QStringLiteral("/createUserAccount"), std::move(body),
                                                 ApiOptions().withToken(token));
    // The answer carries the new password: only its outcome is written.
    client_writes::logOutcome(QStringLiteral("/createUserAccount"), answer);
    const Json* success = json::find(answer, "success");
    // Only the JSON boolean true counts; a 1 or the text "true" takes the failure branch.
    outcome.success = success && success->is_boolean() && success->get<bool>();
    if (outcome.success) {
      outcome.message = QStringLiteral("تم إنشاء حساب المستخدم بنجاح");
    } else {
      const Json* message = json::find(answer, "message");
      outcome.message = message && !message->is_null() ? json::textForm(*message) : QStringLiteral("فشل في إنشاء حساب المستخدم");
    }
    // Set for a refusal as well, so `data` is empty only when an exception ended the request.
    outcome.data = answer;
    co_return outcome;
  } catch (const ApiException& error) {
    apiError = error;
  } catch (...) {
    otherError = describe(std::current_exception()).message;
  }
  if (apiError) {
    // An error with a status code, or with the general unexpected-error opening, keeps its own
    // message. Any other API error is presented as a missing connection.
    if (apiError->statusCode() || apiError->message().startsWith(QStringLiteral("حدث خطأ غير متوقع")))
      outcome.message = apiError->message();
    else
      outcome.message = QStringLiteral("إنشاء حساب للموكل يحتاج اتصالاً بالإنترنت. تأكّد من الاتصال ثم حاول مرة أخرى.");
  } else {
    outcome.message = QStringLiteral("حدث خطأ غير متوقع: ") + otherError.value_or(QString());
  }
  co_return outcome;
}

}  // namespace corvel
