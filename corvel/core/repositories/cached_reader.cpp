/*
 * Fetches JSON over HTTP, rejects answers whose body reports a refusal, and falls back to the
 * stored copy when no answer came. A read checks first and stores second, so a refusal never
 * replaces a good stored answer; both storing and reading back use the key built from path and
 * query. Sending goes through the same check but neither stores nor falls back.
 */
#include "corvel/core/repositories/cached_reader.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/response_cache_storage.h"

namespace corvel {

namespace {
void refuseUnaccepted(const Json& value) {
  if (!value.is_object()) throw ApiException(QStringLiteral("استجابة غير صالحة من الخادم"), 500);
  const Json* success = json::find(value, "success");
  const Json* status = json::find(value, "status");
  // Only the boolean false or the exact text "error" refuses; an object with neither key, or with
  // a numeric status such as 200, passes.
  const bool refused = (success && *success == Json(false)) || (status && *status == Json(false)) ||
                       (status && *status == Json("error"));
  if (refused) throw ApiException(QStringLiteral("تعذّر تنفيذ الطلب"), 422);
}
}  // namespace

Json CachedReader::checked(const Json& value) {
  refuseUnaccepted(value);
  return value;
}

Json CachedReader::checked(Json&& value) {
  refuseUnaccepted(value);
  return std::move(value);
}

QCoro::Task<Json> CachedReader::read(QString path, Json query, ApiMode mode) {
  const QString key = ResponseCacheStorage::keyFor(path, query);
  bool answered = true;
  // Kept past the handler because co_await is not allowed inside a catch block, and the stored
  // copy has to be awaited.
  std::exception_ptr failure;
  try {
    Json answer = checked(co_await ApiHelper::get(path, ApiOptions().withQuery(query).withMode(mode)));
    co_await ResponseCacheStorage::store(key, answer);
    co_return answer;
  } catch (const ApiException& error) {
    // The 422 and 500 raised by the check carry a status too, so they count as answers and are
    // rethrown.
    answered = error.statusCode().has_value();
    failure = std::current_exception();
  }
  if (!answered) {
    if (auto stored = co_await ResponseCacheStorage::read(key)) co_return std::move(*stored);
  }
  std::rethrow_exception(failure);
}

QCoro::Task<Json> CachedReader::saved(QString path, Json query) {
  if (auto stored = co_await ResponseCacheStorage::read(ResponseCacheStorage::keyFor(path, query))) co_return std::move(*stored);
  throw StateError(QStringLiteral("لا توجد نسخة محفوظة"));
}

QCoro::Task<Json> CachedReader::send(Json body, ApiMode mode) {
  co_return checked(co_await ApiHelper::post(QStringLiteral("/worksheets"), std::move(body), ApiOptions().withMode(mode)));
}

}  // namespace corvel
