/*
 * Fetches the signed-in user's account information and reduces every outcome, good or bad, to one
 * object with "success" and either "data" or "message". A sign-in can leave its raw answer in a
 * single process-wide slot; the next fetch empties that slot and, if the token matches and the
 * answer is recent enough, skips the request. Offered and requested answers then go through the
 * same processing, so a caller sees the same shape from both.
 */
#include "corvel/features/home/data/home_service.h"

#include <QElapsedTimer>
#include <optional>
#include <stdexcept>
#include <utility>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace {

const QString kUserInfoPath = QStringLiteral("/user/info");

// A sign-in reads the account's information and the phone-number check that follows it reads it
// again: the second read takes the first one's answer, so a sign-in asks for it once.
struct OfferedUserInfo {
  Json answer;
  QString token;
  QElapsedTimer age;
};
constexpr qint64 kOfferedForMs = 60'000;

// One slot for the whole process, without a lock: offering and taking must happen on the same
// thread. A new offer replaces one not yet taken.
std::optional<OfferedUserInfo>& offered() {
  static std::optional<OfferedUserInfo> slot;
  return slot;
}

std::optional<Json> takeOffered(const std::optional<QString>& token) {
  // The slot is emptied before the checks, so an answer serves at most once, and one that is
  // refused for its token or age is dropped, not kept for a later fetch. An age of 60000 ms still
  // passes; 60001 ms does not.
  std::optional<OfferedUserInfo> taken = std::exchange(offered(), std::nullopt);
  if (!taken || !token || taken->token != *token || taken->age.elapsed() > kOfferedForMs) return std::nullopt;
  return std::move(taken->answer);
}

// Adds the newer spelling of a key beside the older one; the older key stays.
void alias(Json& data, const char* older, const char* newer) {
  if (data.contains(older) && !data.contains(newer)) data[newer] = data[older];
}

Json normalizeUserData(const Json& given) {
  Json data = given;
  // Only an array of statistics is rewritten, element by element; any other form stays as it came.
  // An element that already has the newer key keeps its own value.
  if (auto it = data.find("statistics"); it != data.end() && it->is_array()) {
    Json list = Json::array();
    for (const Json& element : *it) {
      if (element.is_object() && element.contains("expert_session_count") && !element.contains("expert_sessions_count")) {
        Json copy = element;
        copy["expert_sessions_count"] = element["expert_session_count"];
        list.push_back(std::move(copy));
      } else {
        list.push_back(element);
      }
    }
    *it = std::move(list);
  }
  alias(data, "court_officer_reportsCount", "court_officer_reports_count");
  alias(data, "expert_session", "expert_sessions");
  alias(data, "expert_session_count", "expert_sessions_count");
  return data;
}

Json processUserInfo(const Json& answer) {
  if (!answer.is_object()) return Json{{"success", false}, {"message", "رد غير متوقع من السيرفر"}};
  const auto success = answer.find("success");
  bool succeeded = false;
  // A missing or null "success" counts as failure. Any other non-boolean throws, which
  // fetchUserInfo turns into its general failure result.
  if (success != answer.end() && !success->is_null()) {
    if (!success->is_boolean()) throw std::runtime_error("\"success\" is not a boolean");
    succeeded = success->get<bool>();
  }
  if (!succeeded) {
    const auto message = answer.find("message");
    return Json{{"success", false},
                {"message", message != answer.end() && !message->is_null() ? *message : Json("حدث خطأ غير معروف")}};
  }
  const auto data = answer.find("data");
  // Success without data still gives an empty object, so a reader of "data" finds one. Data that
  // is not an object passes through unchanged.
  if (data == answer.end() || data->is_null()) return Json{{"success", true}, {"data", Json::object()}};
  return Json{{"success", true}, {"data", data->is_object() ? normalizeUserData(*data) : *data}};
}

}  // namespace

void HomeService::offerUserInfo(const Json& answer, const QString& token) {
  if (token.isEmpty()) return;
  OfferedUserInfo offer{answer, token, {}};
  // The age counts from the offer, not from when the request was sent.
  offer.age.start();
  offered() = std::move(offer);
}

QCoro::Task<Json> HomeService::fetchUserInfo() {
  std::exception_ptr error;
  try {
    // The token is read inside the try, so a failure to read it also ends as a result object.
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    // No co_await inside a conditional expression: GCC 12 builds such a coroutine wrongly.
    Json answer;
    if (std::optional<Json> fresh = takeOffered(token)) {
      answer = std::move(*fresh);
    } else {
      answer = co_await ApiHelper::get(kUserInfoPath, ApiOptions().withToken(token));
    }
    // The answer names the user, their phone, e-mail and office: only whether it succeeded is printed.
    const Json* success = answer.is_object() ? json::find(answer, "success") : nullptr;
    consoleLine(QStringLiteral("✅ معلومات المستخدم: success=") + (success ? json::textForm(*success) : QStringLiteral("null")));
    co_return processUserInfo(answer);
  } catch (...) {
    error = std::current_exception();
  }
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    consoleLine(QStringLiteral("❌ خطأ API في ") + kUserInfoPath + QStringLiteral(": ") + e.message());
    // "statusCode" is present for every API error, and null when the error carries no status.
    co_return Json{{"success", false}, {"message", e.message().toStdString()}, {"statusCode", json::orNull(e.statusCode() ? std::optional<qint64>(*e.statusCode()) : std::nullopt)}};
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("❌ خطأ غير متوقع في ") + kUserInfoPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  } catch (...) {
    consoleLine(QStringLiteral("❌ خطأ غير متوقع في ") + kUserInfoPath);
  }
  // Reached after the last two handlers: the details go to the console only, and the caller gets a
  // general message without "statusCode".
  co_return Json{{"success", false}, {"message", "حدث خطأ غير متوقع"}};
}

}  // namespace corvel
