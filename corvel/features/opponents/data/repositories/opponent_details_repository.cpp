/*
 * Reads one opponent from the server and stores the answer, turning to the stored copy only when
 * the request failed without a status code. Deletion is handed to the shared list repository, so
 * both screens follow one path for it. A save splits on the id: an update calls the server
 * directly, while a create goes through OfflineWrite with its JSON, its image files and a local
 * copy under a temporary id. Refusals leave as ApiException 422, whereas the deletion impact
 * reports every failure as null.
 */
#include "corvel/features/opponents/data/repositories/opponent_details_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/cases/data/repositories/add_opponent_repository.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"

namespace corvel {

namespace {
// Only a JSON boolean counts: a missing key, the number 1 or the text "true" all give false.
bool isTrue(const Json& answer, const char* key) {
  const Json* value = json::find(answer, key);
  return value && value->is_boolean() && value->get<bool>();
}

// Three forms pass: `status` true, `status` "success", or `success` true. {"status": 1} fails all
// three.
bool accepted(const Json& answer) {
  if (!answer.is_object()) return false;
  const Json* status = json::find(answer, "status");
  return isTrue(answer, "status") || (status && *status == "success") || isTrue(answer, "success");
}

// An integer is taken as it is; any other value is parsed from its text form, and what does not
// parse counts as 0 instead of failing the whole answer.
qint64 count(const Json& data, const char* key) {
  const Json* value = json::find(data, key);
  if (value && value->is_number_integer()) return value->get<qint64>();
  return json::parseDecimal(value && !value->is_null() ? json::textForm(*value) : QString()).value_or(0);
}

// Turns a false result into an exception, so a refused create reaches OfflineWrite as a failed
// call and not as a finished one.
QCoro::Task<bool> addOrRefuse(AddOpponentModel payload, QString key) {
  const bool added = co_await AddOpponentRepository::addOpponent(std::move(payload), std::move(key));
  if (!added) throw ApiException(QStringLiteral("فشل في إضافة الخصم"), 422);
  co_return true;
}
}  // namespace

OpponentDetailsRepository::OpponentDetailsRepository(std::shared_ptr<OpponentsListRepository> list)
    : list_(std::move(list)) {}

QCoro::Task<Json> OpponentDetailsRepository::details(qint64 id) const {
  // Taken before the first await, so the save and the drop below are tied to the session the
  // request began in, even if the account changes meanwhile.
  const SessionTicket ticket = SessionTicket::current();
  const QString key = LocalOpponentsStorage::detailsCacheKey(QString::number(id));
  // Outside the try on purpose: an id that is refused here goes straight to the caller and never
  // falls back to the stored copy.
  const QString path = ApiPath(u"/opponents").id(id).orRefuse(QString::fromUtf16(kOpponentNotOnServer));
  std::optional<ApiException> unanswered;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    const Json answer = co_await ApiHelper::get(path, ApiOptions().withToken(token));
    const Json* data = accepted(answer) ? json::find(answer, "data") : nullptr;
    // This exception carries a status code, so the handler below raises it again. A malformed
    // answer is therefore reported and not hidden behind older stored data.
    if (!data || !data->is_object()) throw ApiException(QStringLiteral("حدث خطأ في جلب البيانات"), 422);
    Json shown = LocalOpponentsStorage::saveDetails(ticket, QString::number(id), *data);
    co_return shown;
  } catch (const ApiException& e) {
    // Gone from the server (a colleague deleted it): its stored copy goes with it.
    if (e.statusCode() == 404) LocalKeyValueStorage::dropRead(ticket, key);
    if (e.statusCode()) throw;
    unanswered = e;
  }
  // Reached only after a failure without a status code, as the other paths have returned or
  // thrown; `unanswered` therefore holds a value here.
  const Json stored = LocalKeyValueStorage::get(key);
  if (stored.is_object()) co_return stored;
  throw *unanswered;
}

// Reads storage alone, with no request. A storage or parse failure looks the same to the caller as
// having no copy.
std::optional<Json> OpponentDetailsRepository::savedDetails(qint64 id) {
  try {
    const Json stored = LocalKeyValueStorage::get(LocalOpponentsStorage::detailsCacheKey(QString::number(id)));
    if (stored.is_object()) return stored;
  } catch (...) {
  }
  return std::nullopt;
}

QCoro::Task<bool> OpponentDetailsRepository::remove(OpponentDetailsModel opponent) const {
  // The local pointer lives in the coroutine frame and keeps the list repository alive if this
  // object is destroyed during the await.
  std::shared_ptr<OpponentsListRepository> list = list_;
  const bool deleted = co_await list->deleteOpponent(std::move(opponent));
  co_return deleted;
}

QCoro::Task<std::optional<OpponentDeletionImpact>> OpponentDetailsRepository::deletionImpact(qint64 id) {
  const std::optional<QString> path = ApiPath(u"/opponents").id(id).then(u"deletion-impact").text();
  if (!path) co_return std::nullopt;
  Json answer;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    answer = co_await ApiHelper::get(*path, ApiOptions().withToken(token));
  } catch (...) {
    co_return std::nullopt;
  }
  const Json* data = json::find(answer, "data");
  if (!answer.is_object() || !data || !data->is_object()) co_return std::nullopt;
  OpponentDeletionImpact impact;
  // A missing key is still inserted, with 0: {"cases": 3} gives 3 for cases and 0 for the other
  // two.
  for (const char* key : {"cases", "admin_works", "officer_reports"}) impact.insert(QString::fromLatin1(key), count(*data, key));
  co_return impact;
}

QCoro::Task<bool> OpponentDetailsRepository::save(AddOpponentModel payload, std::optional<qint64> editId) {
  if (editId) {
    const bool updated = co_await AddOpponentRepository::updateOpponent(*editId, payload);
    if (!updated) throw ApiException(QStringLiteral("فشل في تعديل بيانات الخصم"), 422);
    co_return true;
  }
  Json queued = payload.toJson();
  QList<OutboxFile> files;
  for (const char* key : {"nationalIdFrontImage", "nationalIdBackImage", "passportImage"}) {
    // Copied before the erase, which destroys the original value. Image paths leave the queued
    // JSON and travel as OutboxFile entries, each named after its field.
    const Json path = queued[key];
    queued.erase(key);
    if (!path.is_string() || path.get<std::string>().empty()) continue;
    OutboxFile file;
    file.field = QString::fromLatin1(key);
    file.path = json::toQString(path.get<std::string>());
    files << file;
  }
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  ServerCall<bool> serverCall = [payload](QString key) { return addOrRefuse(payload, std::move(key)); };
  // Captures the whole payload, image paths included, so the local row keeps what the queued JSON
  // has just lost.
  std::function<void(const QString&)> keepLocally = [payload](const QString& tempId) {
    LocalOpponentsStorage::savePendingCreate(tempId, payload);
  };
  QCoro::Task<OfflineWriteResult<bool>> write =
      OfflineWrite::run<bool>(QStringLiteral("/opponents"), QStringLiteral("opponent"), std::move(serverCall),
                              std::move(queued), std::move(keepLocally), {}, std::move(files));
  const OfflineWriteResult<bool> result = co_await std::move(write);
  co_return result.synced;
}

}  // namespace corvel
