/*
 * Fetches the opponents list and deletes single opponents, online or through the outbox. A failed
 * fetch is logged without personal data and replaced by one exception type that says whether the
 * account was refused. A delete first tries to cancel a create that has not been sent; otherwise
 * it works out the server id and lets OfflineWrite combine the local removal with the server call.
 * Temporary ids are settled once the delete has ended.
 */
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"

#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel {

namespace {
const char* const kFetchFailed = "فشل في جلب قائمة الخصوم";

// The failure without the answer's body: names and national ids stay out of the log.
QString loggable(std::exception_ptr error) {
  // Rethrowing is how the stored exception's type is recovered. Status 500 gives "HTTP 500 " and
  // the message, a failure without a status gives the message alone, and an unknown type gives
  // only its type name.
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    QString line = e.statusCode() ? QStringLiteral("HTTP %1 ").arg(*e.statusCode()) : QString();
    return line + e.message();
  } catch (const JsonFormatError&) {
    return QStringLiteral("an opponent in the list does not read");
  } catch (...) {
    return describe(std::current_exception()).typeName;
  }
}

// Strict by design: `status` must be the boolean true, and the text "success" is not enough here.
// An empty `data` array is a valid empty list, while one item that fromJson rejects fails the
// whole read.
QList<OpponentDetailsModel> readList(const Json& answer) {
  const Json* status = json::find(answer, "status");
  const Json* data = json::find(answer, "data");
  if (!answer.is_object() || !status || !status->is_boolean() || !status->get<bool>() || !data || !data->is_array())
    throw std::runtime_error("the answer holds no opponents list");
  QList<OpponentDetailsModel> opponents;
  opponents.reserve(qsizetype(data->size()));
  for (const Json& item : *data) opponents << OpponentDetailsModel::fromJson(item);
  return opponents;
}
}  // namespace

OpponentsListFetchError::OpponentsListFetchError(bool refused) : std::runtime_error(kFetchFailed), refused_(refused) {}

QString OpponentsListFetchError::text() const { return QStringLiteral("Exception: ") + QString::fromUtf8(what()); }

QCoro::Task<QList<OpponentDetailsModel>> OpponentsListRepository::getOpponents() {
  std::exception_ptr error;
  try {
    const std::optional<QString> token = co_await AuthStorageService::getToken();
    const Json answer = co_await ApiHelper::get(QStringLiteral("/opponents"), ApiOptions().withToken(token));
    QList<OpponentDetailsModel> opponents = readList(answer);
    co_return opponents;
  } catch (...) {
    error = std::current_exception();
  }
  // The original error goes no further than this log line; callers get only the fetch error and
  // its refused flag.
  consoleLine(QStringLiteral("Error fetching opponents: ") + loggable(error));
  throw OpponentsListFetchError(refusedToAccount(error));
}

namespace {
// A temporary id in the endpoint never gets here: the delete then waits in the outbox behind the
// opponent's create.
QCoro::Task<bool> deleteOnServer(QString endpoint, QString idempotencyKey) {
  const std::optional<QString> token = co_await AuthStorageService::getToken();
  // The key travels as a header, so a repeated delete can be recognised as the same one.
  const Json answer = co_await ApiHelper::del(
      endpoint, Json(), ApiOptions().withToken(token).withHeader(kIdempotencyKeyHeader, idempotencyKey.toUtf8()));
  const Json* status = json::find(answer, "status");
  // An answer without a boolean `status` true returns false, which the caller treats as a refusal;
  // network errors still leave as exceptions.
  co_return answer.is_object() && status && status->is_boolean() && status->get<bool>();
}
}  // namespace

QCoro::Task<bool> OpponentsListRepository::deleteOpponent(OpponentDetailsModel opponent) {
  const std::optional<QString> tempId = opponent.tempServerId;
  // Two keys are tracked because a row may be stored under its temporary id while the server knows
  // it by number. For a plain opponent 42 both are "42"; for a temporary id that resolved to 42
  // they differ.
  const QString localKey = tempId ? *tempId : QString::number(opponent.id);
  QString remoteId = QString::number(opponent.id);
  if (tempId) {
    // A count above zero means the create was still waiting, so only the local row, its cached
    // details and the temporary id need clearing.
    if (OutboxService::cancelByTempId(*tempId) > 0) {
      LocalOpponentsStorage::deleteById(*tempId);
      LocalKeyValueStorage::drop(LocalOpponentsStorage::detailsCacheKey(*tempId));
      OutboxService::settleTempId(*tempId);
      co_return true;
    }
    // Nothing was cancelled, so the create may already have a server id. Without one, the
    // temporary id itself goes into the endpoint.
    remoteId = OutboxService::resolve(*tempId).value_or(*tempId);
  }
  // A refused id throws here, before any local row is touched.
  const QString endpoint = ApiPath(u"/opponents").queuedId(remoteId).orRefuse(QString::fromUtf16(kOpponentNotOnServer));
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  std::function<void()> applyLocally = [localKey, remoteId] {
    LocalOpponentsStorage::deleteById(localKey);
    if (remoteId != localKey) LocalOpponentsStorage::deleteById(remoteId);
  };
  ServerCall<bool> serverCall = [endpoint](QString key) { return deleteOnServer(endpoint, std::move(key)); };
  QCoro::Task<bool> write = OfflineWrite::deleteAware(endpoint, QStringLiteral("opponent"), QStringLiteral("DELETE"),
                                                      std::move(applyLocally), std::move(serverCall));
  const bool deleted = co_await std::move(write);
  // Cached details go only after a successful or queued delete, under both keys; a refused delete
  // keeps them readable offline.
  if (deleted) {
    LocalKeyValueStorage::drop(LocalOpponentsStorage::detailsCacheKey(localKey));
    if (remoteId != localKey) LocalKeyValueStorage::drop(LocalOpponentsStorage::detailsCacheKey(remoteId));
  }
  if (tempId) OutboxService::settleTempId(*tempId);
  co_return deleted;
}

}  // namespace corvel
