#pragma once
// The one way feature repositories write to the server so that a write survives a missing
// connection: the server is tried first when the device is connected; when no answer can be had,
// the same write is queued in the outbox, the caller updates its local copy at once, and a flush
// starts without being waited for.
//
// Every operation makes the write's idempotency key before its online attempt and hands it to
// `serverCall`, which sends it in the "Idempotency-Key" header (kIdempotencyKeyHeader); a queued
// write keeps that key, so its replay carries the same one.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// Whether the server took the write now (with its answer) or it was queued.
template <typename T>
class OfflineWriteResult {
 public:
  static OfflineWriteResult syncedResult(T answer) {
    OfflineWriteResult result;
    result.synced = true;
    result.data = std::move(answer);
    return result;
  }
  static OfflineWriteResult queuedResult() { return OfflineWriteResult(); }

  bool synced = false;
  std::optional<T> data;

 private:
  OfflineWriteResult() {}
};

// Performs the request with the write's idempotency key.
template <typename T>
using ServerCall = std::function<QCoro::Task<T>(QString idempotencyKey)>;

namespace offline_write_detail {
QCoro::Task<bool> isConnected();
void startFlush();
}  // namespace offline_write_detail

class OfflineWrite {
 public:
  // A create. Without a connection, or when the server call gets no answer, the write is queued
  // and `onQueued` receives the temporary id under which the caller keeps its optimistic row. A
  // refusal by the server (any status) reaches the caller and queues nothing.
  template <typename T>
  static QCoro::Task<OfflineWriteResult<T>> run(QString endpoint, QString entityType, ServerCall<T> serverCall,
                                                Json payload, std::function<void(const QString& tempId)> onQueued,
                                                std::function<void(const T& answer)> onSynced,
                                                QList<OutboxFile> files = {}, QList<ParentRef> parentRefs = {}) {
    const QString key = OutboxService::newLocalUuid();
    if (co_await offline_write_detail::isConnected()) {
      try {
        QCoro::Task<T> call = serverCall(key);
        T answer = co_await std::move(call);
        if (onSynced) onSynced(answer);
        co_return OfflineWriteResult<T>::syncedResult(std::move(answer));
      } catch (const ApiException& error) {
        if (error.statusCode()) throw;
      }
    }
    const QString tempId = OutboxService::enqueue(
        endpoint, entityType, payload,
        EnqueueOptions().withFiles(std::move(files)).withParentRefs(std::move(parentRefs)).withLocalUuid(key));
    if (onQueued) onQueued(tempId);
    offline_write_detail::startFlush();
    co_return OfflineWriteResult<T>::queuedResult();
  }

  // A change: as run, queued as an "update" with the given method, and `onQueued` takes nothing.
  template <typename T>
  static QCoro::Task<OfflineWriteResult<T>> update(QString endpoint, QString entityType, ServerCall<T> serverCall,
                                                   Json payload, std::function<void()> onQueued,
                                                   std::function<void(const T& answer)> onSynced,
                                                   QList<OutboxFile> files = {},
                                                   QString httpMethod = QStringLiteral("POST")) {
    const QString key = OutboxService::newLocalUuid();
    if (co_await offline_write_detail::isConnected()) {
      try {
        QCoro::Task<T> call = serverCall(key);
        T answer = co_await std::move(call);
        if (onSynced) onSynced(answer);
        co_return OfflineWriteResult<T>::syncedResult(std::move(answer));
      } catch (const ApiException& error) {
        if (error.statusCode()) throw;
      }
    }
    OutboxService::enqueue(endpoint, entityType, payload,
                           EnqueueOptions()
                               .withFiles(std::move(files))
                               .withMethod(std::move(httpMethod))
                               .withOp(QStringLiteral("update"))
                               .withLocalUuid(key));
    if (onQueued) onQueued();
    offline_write_detail::startFlush();
    co_return OfflineWriteResult<T>::queuedResult();
  }

  // A change that the caller applies locally once it is accepted or queued. False, with nothing
  // applied and nothing queued, when the server refuses it (a false answer, or a status that is not
  // transient); queued, applied and true when there is no connection or the failure is transient.
  static QCoro::Task<bool> updateAware(QString endpoint, QString entityType, std::function<void()> applyLocally,
                                       ServerCall<bool> serverCall, Json payload);

  // A deletion. A record whose create still waits in the outbox is only cancelled there (nothing
  // is sent); a 404 counts as deleted; a transient failure or no connection queues it; any other
  // refusal returns false and leaves the local copy as it was.
  static QCoro::Task<bool> deleteAware(QString endpoint, QString entityType, QString httpMethod,
                                       std::function<void()> applyLocally, ServerCall<bool> serverCall,
                                       Json payload = Json::object(), std::optional<QString> tempId = std::nullopt);

  // The employee deletion: queued as "/employee/delete", "employee", DELETE.
  template <typename T>
  static QCoro::Task<OfflineWriteResult<T>> remove(ServerCall<T> serverCall, Json payload,
                                                   std::function<void()> applyLocally) {
    const QString key = OutboxService::newLocalUuid();
    if (co_await offline_write_detail::isConnected()) {
      try {
        QCoro::Task<T> call = serverCall(key);
        T answer = co_await std::move(call);
        if (applyLocally) applyLocally();
        co_return OfflineWriteResult<T>::syncedResult(std::move(answer));
      } catch (const ApiException& error) {
        if (error.statusCode()) throw;
      }
    }
    OutboxService::enqueue(QStringLiteral("/employee/delete"), QStringLiteral("employee"), payload,
                           EnqueueOptions()
                               .withMethod(QStringLiteral("DELETE"))
                               .withOp(QStringLiteral("delete"))
                               .withLocalUuid(key));
    if (applyLocally) applyLocally();
    offline_write_detail::startFlush();
    co_return OfflineWriteResult<T>::queuedResult();
  }

  OfflineWrite() = delete;
};

}  // namespace corvel
