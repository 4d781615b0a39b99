#include "corvel/core/services/offline_write.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/offline_sync_manager.h"

namespace corvel {

namespace offline_write_detail {

QCoro::Task<bool> isConnected() { return ConnectivityService::instance().isConnected(); }

void startFlush() { async::runDetached(OfflineSyncManager::instance().flush()); }

// The outcome of an online attempt that answers yes or no.
enum class Answer { accepted, refused, gone, transient };

QCoro::Task<Answer> ask(ServerCall<bool> serverCall, QString key) {
  std::exception_ptr failure;
  try {
    QCoro::Task<bool> call = serverCall(std::move(key));
    const bool accepted = co_await std::move(call);
    co_return accepted ? Answer::accepted : Answer::refused;
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    if (error.statusCode() == 404) co_return Answer::gone;
  } catch (...) {
  }
  co_return OfflineSyncManager::isTransient(failure) ? Answer::transient : Answer::refused;
}

}  // namespace offline_write_detail

using namespace offline_write_detail;

QCoro::Task<bool> OfflineWrite::updateAware(QString endpoint, QString entityType, std::function<void()> applyLocally,
                                            ServerCall<bool> serverCall, Json payload) {
  const QString key = OutboxService::newLocalUuid();
  if (co_await isConnected()) {
    const Answer answer = co_await ask(std::move(serverCall), key);
    if (answer == Answer::accepted) {
      applyLocally();
      co_return true;
    }
    // A refusal is the caller's to show; only a missing answer or a passing server trouble waits.
    if (answer != Answer::transient) co_return false;
  }
  OutboxService::enqueue(endpoint, entityType, payload,
                         EnqueueOptions().withOp(QStringLiteral("update")).withLocalUuid(key));
  applyLocally();
  startFlush();
  co_return true;
}

QCoro::Task<bool> OfflineWrite::deleteAware(QString endpoint, QString entityType, QString httpMethod,
                                            std::function<void()> applyLocally, ServerCall<bool> serverCall,
                                            Json payload, std::optional<QString> tempId) {
  const QString key = OutboxService::newLocalUuid();
  if (OutboxService::isTempId(tempId)) {
    // Never reached the server: cancelling its queued create (and what depends on it) is the delete.
    if (OutboxService::cancelByTempId(*tempId) > 0) {
      applyLocally();
      co_return true;
    }
    // Its create is being replayed or done: the delete waits until the id can be resolved.
  } else if (co_await isConnected()) {
    const Answer answer = co_await ask(std::move(serverCall), key);
    if (answer == Answer::refused) co_return false;
    if (answer != Answer::transient) {
      applyLocally();
      co_return true;
    }
  }
  OutboxService::enqueue(endpoint, entityType, payload,
                         EnqueueOptions().withOp(QStringLiteral("delete")).withMethod(httpMethod).withLocalUuid(key));
  applyLocally();
  startFlush();
  co_return true;
}

}  // namespace corvel
