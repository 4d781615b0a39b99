#include "corvel/features/auth/data/account_sync.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/outbox_injection.h"
#include "corvel/core/services/offline_sync_manager.h"

namespace corvel {

void OutboxAccountSync::start() {
  setupOfflineSync();
  OfflineSyncManager& manager = OfflineSyncManager::instance();
  manager.start();
  // The opened account's queued writes go out on their own; the sign-in does not wait for them.
  async::runDetached(manager.flushNow());
}

void OutboxAccountSync::stop() { OfflineSyncManager::instance().stop(); }

}  // namespace corvel
