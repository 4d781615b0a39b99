#pragma once
// Archiving, restoring and listing archived office records. Archive and restore go through the
// offline write path, so both work without a connection and reach the server later; archiving
// also removes the record and its links from the account database at once.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/archive/domain/archived_item.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// What the archive needs of the outbox and of the refresh bus; the registry binds the
// application's (archiveSyncPort()), tests may bind their own.
struct ArchiveSyncPort {
  // Sends a write with the given idempotency key (empty: none).
  using OnlineCall = std::function<QCoro::Task<void>(QString idempotencyKey)>;
  // Runs `online` now when it can; when no answer can be had (an ApiException without a status),
  // queues the write (endpoint, entity, body, method) instead. True when the server took it now,
  // false when it was queued; a refusal by the server is raised as it came.
  std::function<QCoro::Task<bool>(QString endpoint, QString entityType, Json body, QString method, OnlineCall online)>
      updateOfflineAware;
  // Tells the open lists of an entity type ("case", "client", ...) that their data changed.
  std::function<void(const QString& entityType)> notifyRelatedEntities;
  // Tells the open opponent lists that their data changed.
  std::function<void()> notifyOpponents;
};

// The application's binding of the port.
ArchiveSyncPort archiveSyncPort();

class ArchiveRepository {
 public:
  explicit ArchiveRepository(ArchiveSyncPort port);

  // Success carries whether the write reached the server now (true) or was queued (false).
  QCoro::Task<ApiResult<bool>> archive(ArchiveKind kind, QString id);
  QCoro::Task<ApiResult<bool>> unarchive(ArchiveKind kind, QString id);
  // The archived records of the kind, in the server's order.
  QCoro::Task<ApiResult<QList<ArchivedItem>>> fetchArchived(ArchiveKind kind);

  // The online archive or restore call: refuses a path with a temporary id as not yet answered,
  // and counts the server's answer as accepted only with a true "success" or "status".
  static QCoro::Task<void> post(QString path, QString idempotencyKey);

 private:
  QCoro::Task<ApiResult<bool>> send(QString path);
  // Removes the archived record's local rows on the account's worker, behind its other writes;
  // nothing when the session of `ticket`, taken when the archive began, has ended.
  static QCoro::Task<void> dropLocal(SessionTicket ticket, ArchiveKind kind, QString id);
  void notify(ArchiveKind kind) const;

  ArchiveSyncPort port_;
};

}  // namespace corvel
