#pragma once
// The one way feature repositories write to the server so that a write survives a missing
// connection: the server is tried first when it may be (ConnectivityService::isConnected: it has
// answered, or else the platform reports a connection); when no answer can be had, the same write
// is queued in the outbox, the caller updates its local copy at once, and a flush starts without
// being waited for.
//
// Every operation makes the write's idempotency key before its online attempt and hands it to
// `serverCall`, which sends it in the "Idempotency-Key" header (kIdempotencyKeyHeader); a queued
// write keeps that key, so its replay carries the same one.
//
// A write that names a record still waiting in the outbox (a temporary id in its endpoint, its
// payload at any depth, or its parent references) is never tried online: the server does not
// know that id. It goes straight to the outbox behind that record, and its replay carries the
// record's server id. So does a change of a record that has an older change still open in the
// outbox (queued, backing off or on its way): a record's changes reach the server in the order
// they were made.
//
// An online attempt that got no answer counts as the write's first failed attempt: the queued
// write waits out its first back-off instead of going out again at once.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "corvel/core/database/account_session.h"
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
// Whether the write has to wait behind a record that is still in the outbox, or behind an older
// open change of the record it changes (an "update" or a "delete" of `entityType`).
bool waitsForRecord(const QString& entityType, const QString& op, const QString& endpoint, const Json& payload,
                    const QList<ParentRef>& parentRefs = {});
// Whether the write may be tried online now: it waits for nothing and the server may be tried.
QCoro::Task<bool> maySend(QString entityType, QString op, QString endpoint, Json payload,
                          QList<ParentRef> parentRefs = {});
// Queues the write. A failed online attempt (its error given) is stored as the write's first
// failed attempt, due after the first back-off; one that got no answer at all (not `answered`
// with a passing server error) is lifted early by any later write that reaches the server.
// Returns the temporary id. `ticket` was taken when the write began: a write whose session has
// ended since raises SessionEnded and is queued in no other account's outbox.
QString queue(const SessionTicket& ticket, const QString& endpoint, const QString& entityType, const Json& payload,
              EnqueueOptions options, const std::optional<QString>& failedAttempt, bool answered = false);

// The online attempt of a write: the server's answer, or why none came. A class, not an
// aggregate: GCC 12 destroys an aggregate built inside a co_await expression twice.
template <typename T>
class OnlineAttempt {
 public:
  OnlineAttempt() {}
  std::optional<T> answer;
  std::optional<QString> noAnswer;
};

// Tries the server unless the write waits for a record or there is no connection. The answer is
// handed to `accepted` inside the attempt, so that a missing answer there also queues the write;
// any refusal (an ApiException with a status, or another error) reaches the caller. A write whose
// session ended meanwhile raises SessionEnded: nothing of it may be stored or queued in the next.
template <typename T>
QCoro::Task<OnlineAttempt<T>> tryOnline(SessionTicket ticket, QString entityType, QString op, QString endpoint,
                                        Json payload, QList<ParentRef> parentRefs, ServerCall<T> serverCall,
                                        QString key, std::function<void(const T&)> accepted) {
  OnlineAttempt<T> attempt;
  const bool online = co_await maySend(std::move(entityType), std::move(op), std::move(endpoint), std::move(payload),
                                       std::move(parentRefs));
  ticket.require();
  if (!online) co_return attempt;
  try {
    QCoro::Task<T> call = serverCall(std::move(key));
    T answer = co_await std::move(call);
    ticket.require();
    if (accepted) accepted(answer);
    attempt.answer = std::move(answer);
  } catch (const ApiException& error) {
    if (error.statusCode()) throw;
    attempt.noAnswer = error.message();
  }
  ticket.require();
  co_return attempt;
}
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
    const SessionTicket ticket = SessionTicket::current();
    const QString key = OutboxService::newLocalUuid();
    QCoro::Task<offline_write_detail::OnlineAttempt<T>> online = offline_write_detail::tryOnline<T>(
        ticket, entityType, QStringLiteral("create"), endpoint, payload, parentRefs, std::move(serverCall), key,
        std::move(onSynced));
    offline_write_detail::OnlineAttempt<T> attempt = co_await std::move(online);
    if (attempt.answer) co_return OfflineWriteResult<T>::syncedResult(std::move(*attempt.answer));
    const QString tempId = offline_write_detail::queue(
        ticket, endpoint, entityType, payload,
        EnqueueOptions().withFiles(std::move(files)).withParentRefs(std::move(parentRefs)).withLocalUuid(key),
        attempt.noAnswer);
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
    const SessionTicket ticket = SessionTicket::current();
    const QString key = OutboxService::newLocalUuid();
    QCoro::Task<offline_write_detail::OnlineAttempt<T>> online = offline_write_detail::tryOnline<T>(
        ticket, entityType, QStringLiteral("update"), endpoint, payload, {}, std::move(serverCall), key,
        std::move(onSynced));
    offline_write_detail::OnlineAttempt<T> attempt = co_await std::move(online);
    if (attempt.answer) co_return OfflineWriteResult<T>::syncedResult(std::move(*attempt.answer));
    offline_write_detail::queue(ticket, endpoint, entityType, payload,
                                EnqueueOptions()
                                    .withFiles(std::move(files))
                                    .withMethod(std::move(httpMethod))
                                    .withOp(QStringLiteral("update"))
                                    .withLocalUuid(key),
                                attempt.noAnswer);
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
    const SessionTicket ticket = SessionTicket::current();
    const QString key = OutboxService::newLocalUuid();
    const QString endpoint = QStringLiteral("/employee/delete");
    std::function<void(const T&)> accepted = [applyLocally](const T&) {
      if (applyLocally) applyLocally();
    };
    QCoro::Task<offline_write_detail::OnlineAttempt<T>> online = offline_write_detail::tryOnline<T>(
        ticket, QStringLiteral("employee"), QStringLiteral("delete"), endpoint, payload, {}, std::move(serverCall), key,
        std::move(accepted));
    offline_write_detail::OnlineAttempt<T> attempt = co_await std::move(online);
    if (attempt.answer) co_return OfflineWriteResult<T>::syncedResult(std::move(*attempt.answer));
    offline_write_detail::queue(
        ticket, endpoint, QStringLiteral("employee"), payload,
        EnqueueOptions().withMethod(QStringLiteral("DELETE")).withOp(QStringLiteral("delete")).withLocalUuid(key),
        attempt.noAnswer);
    if (applyLocally) applyLocally();
    offline_write_detail::startFlush();
    co_return OfflineWriteResult<T>::queuedResult();
  }

  OfflineWrite() = delete;
};

}  // namespace corvel
