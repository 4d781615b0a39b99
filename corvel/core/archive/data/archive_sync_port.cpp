/*
 * Binds the archive's port to the application: writes go through OfflineWrite::update, and the two
 * notifications go to SmartSyncService and RefreshService. The port's online call returns nothing
 * while the update works with a bool, so a small coroutine adapts one to the other. What travels
 * back to the repository is the `synced` flag of the write.
 */
#include "corvel/core/archive/data/archive_repository.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/services/smart_sync_service.h"

namespace corvel {

namespace {

QCoro::Task<bool> sendAccepted(ArchiveSyncPort::OnlineCall online, QString idempotencyKey) {
  co_await online(std::move(idempotencyKey));
  co_return true;
}

QCoro::Task<bool> sendThroughOutbox(QString endpoint, QString entityType, Json body, QString method,
                                    ArchiveSyncPort::OnlineCall online) {
  // `online` is copied into the lambda and again into each coroutine, so no call depends on the
  // caller's object while it is suspended.
  const ServerCall<bool> serverCall = [online](QString key) { return sendAccepted(online, std::move(key)); };
  const std::function<void()> nothingOnQueue;
  const std::function<void(const bool&)> nothingOnSync;
  const QList<OutboxFile> noFiles;
  QCoro::Task<OfflineWriteResult<bool>> write = OfflineWrite::update<bool>(
      std::move(endpoint), std::move(entityType), serverCall, std::move(body), nothingOnQueue, nothingOnSync, noFiles,
      std::move(method));
  const OfflineWriteResult<bool> result = co_await std::move(write);
  co_return result.synced;
}

}  // namespace

ArchiveSyncPort archiveSyncPort() {
  ArchiveSyncPort port;
  port.updateOfflineAware = sendThroughOutbox;
  port.notifyRelatedEntities = [](const QString& entityType) { SmartSyncService::notifyRelatedEntities(entityType); };
  port.notifyOpponents = [] { RefreshService::instance().notify(RefreshType::opponent); };
  return port;
}

}  // namespace corvel
