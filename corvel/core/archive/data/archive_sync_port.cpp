#include "corvel/core/archive/data/archive_repository.h"

namespace corvel {

namespace {

// Until the outbox is part of the application, a write is sent online only: without an answer it
// fails like any other request instead of being queued.
QCoro::Task<bool> sendOnline(QString, QString, Json, QString, ArchiveSyncPort::OnlineCall online) {
  co_await online(QString());
  co_return true;
}

}  // namespace

ArchiveSyncPort archiveSyncPort() {
  ArchiveSyncPort port;
  port.updateOfflineAware = sendOnline;
  return port;
}

}  // namespace corvel
