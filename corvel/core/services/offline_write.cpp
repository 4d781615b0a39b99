/*
 * Carries out the yes-or-no update and delete, and holds the helpers that the header's templates
 * share with them. Each write takes its session ticket and key first, asks maySend whether it may
 * go out now, and if so lets ask turn the server's answer or exception into an Asked. A final
 * answer ends the write there. A transient failure, or no attempt at all, leads through queue,
 * then the local change, then startFlush. The ticket is checked again after a suspension, before
 * anything is applied or queued, because the account may have changed meanwhile.
 */
#include "corvel/core/services/offline_write.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/open_changes.h"

namespace corvel {

namespace offline_write_detail {

QCoro::Task<bool> isConnected() { return ConnectivityService::instance().isConnected(); }

void startFlush() { async::runDetached(OfflineSyncManager::instance().flush()); }

bool waitsForRecord(const QString& entityType, const QString& op, const QString& endpoint, const Json& payload,
                    const QList<ParentRef>& parentRefs) {
  for (const ParentRef& ref : parentRefs)
    if (OutboxService::isGeneratedTempId(ref.parentTempId)) return true;
  if (OutboxService::textHoldsTempId(endpoint) || OutboxService::holdsTempId(payload)) return true;
  // Empty for a create or for a change that names no record, so neither waits behind an older
  // change.
  const QString record = open_changes::recordOf(entityType, op, endpoint, payload);
  if (record.isEmpty()) return false;
  // Drops changes that have since left the outbox or been parked; otherwise a finished one would
  // still hold this write back.
  open_changes::reconcile();
  return open_changes::isOpen(record);
}

QCoro::Task<bool> maySend(QString entityType, QString op, QString endpoint, Json payload, QList<ParentRef> parentRefs) {
  if (waitsForRecord(entityType, op, endpoint, payload, parentRefs)) co_return false;
  co_return co_await isConnected();
}

QString queue(const SessionTicket& ticket, const QString& endpoint, const QString& entityType, const Json& payload,
              EnqueueOptions options, const std::optional<QString>& failedAttempt, bool answered) {
  ticket.require();
  // Copied now because options is moved from below, while noteNoAnswer still needs the key.
  const QString key = options.localUuid;
  if (failedAttempt)
    options = std::move(options).withFailedAttempt(*failedAttempt, OfflineSyncManager::backoffUntil(0));
  const QString tempId = OutboxService::enqueue(endpoint, entityType, payload, std::move(options));
  if (failedAttempt && !answered) OfflineSyncManager::instance().noteNoAnswer(key);
  return tempId;
}

// The outcome of an online attempt that answers yes or no; for a transient failure, its error
// and whether the server answered at all.
class Asked {
 public:
  // A 404 is kept apart from a refusal: deleteAware takes it as done, updateAware as a failure.
  enum Answer { accepted, refused, gone, transient };
  explicit Asked(Answer value) : answer(value) {}
  Answer answer;
  QString error;
  bool answered = false;
};

// Failures come back as values, so callers need no catch. The exception is kept to be rethrown for
// its status and then judged by isTransient.
QCoro::Task<Asked> ask(ServerCall<bool> serverCall, QString key) {
  std::exception_ptr failure;
  try {
    QCoro::Task<bool> call = serverCall(std::move(key));
    const bool accepted = co_await std::move(call);
    co_return Asked(accepted ? Asked::accepted : Asked::refused);
  } catch (...) {
    failure = std::current_exception();
  }
  // Stays empty when the failure is no ApiException or carries no status.
  std::optional<int> status;
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    if (error.statusCode() == 404) co_return Asked(Asked::gone);
    status = error.statusCode();
  } catch (...) {
  }
  if (!OfflineSyncManager::isTransient(failure)) co_return Asked(Asked::refused);
  Asked transient(Asked::transient);
  transient.error = OfflineSyncManager::errorText(failure);
  // A transient 503 counts as answered; a 499 or a missing status does not, and queue then reports
  // it through noteNoAnswer.
  transient.answered = status && *status != 499;
  co_return transient;
}

}  // namespace offline_write_detail

using namespace offline_write_detail;

QCoro::Task<bool> OfflineWrite::updateAware(QString endpoint, QString entityType, std::function<void()> applyLocally,
                                            ServerCall<bool> serverCall, Json payload) {
  const SessionTicket ticket = SessionTicket::current();
  const QString key = OutboxService::newLocalUuid();
  std::optional<Asked> asked;
  const bool online = co_await maySend(entityType, QStringLiteral("update"), endpoint, payload);
  ticket.require();
  if (online) {
    QCoro::Task<Asked> attempt = ask(std::move(serverCall), key);
    asked = co_await std::move(attempt);
    ticket.require();
    if (asked->answer == Asked::accepted) {
      applyLocally();
      co_return true;
    }
    // A refusal is the caller's to show; only a missing answer or a passing server trouble waits.
    if (asked->answer != Asked::transient) co_return false;
  }
  // If nothing was tried, asked is empty and the entry is queued without a failed attempt, so no
  // back-off applies.
  queue(ticket, endpoint, entityType, payload, EnqueueOptions().withOp(QStringLiteral("update")).withLocalUuid(key),
        asked ? std::optional<QString>(asked->error) : std::nullopt, asked && asked->answered);
  applyLocally();
  startFlush();
  co_return true;
}

QCoro::Task<bool> OfflineWrite::deleteAware(QString endpoint, QString entityType, QString httpMethod,
                                            std::function<void()> applyLocally, ServerCall<bool> serverCall,
                                            Json payload, std::optional<QString> tempId) {
  const SessionTicket ticket = SessionTicket::current();
  const QString key = OutboxService::newLocalUuid();
  std::optional<Asked> asked;
  if (OutboxService::isTempId(tempId)) {
    // Never reached the server: cancelling its queued create (and what depends on it) is the delete.
    if (OutboxService::cancelByTempId(*tempId) > 0) {
      applyLocally();
      OutboxService::settleTempId(*tempId);
      co_return true;
    }
    // Its create is being replayed or done: the delete waits until the id can be resolved.
  } else if (co_await maySend(entityType, QStringLiteral("delete"), endpoint, payload)) {
    // When maySend says no, this check is skipped and the one at the start of queue does the work.
    ticket.require();
    QCoro::Task<Asked> attempt = ask(std::move(serverCall), key);
    asked = co_await std::move(attempt);
    ticket.require();
    if (asked->answer == Asked::refused) co_return false;
    if (asked->answer != Asked::transient) {
      applyLocally();
      co_return true;
    }
  }
  // Queued before the local delete, since open_changes reads a session's case from the very row
  // that the delete may remove.
  queue(ticket, endpoint, entityType, payload,
        EnqueueOptions().withOp(QStringLiteral("delete")).withMethod(httpMethod).withLocalUuid(key),
        asked ? std::optional<QString>(asked->error) : std::nullopt, asked && asked->answered);
  applyLocally();
  startFlush();
  co_return true;
}

}  // namespace corvel
