#include "corvel/features/auth/data/account_sync.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/outbox_injection.h"
#include "corvel/core/services/offline_sync_manager.h"

namespace corvel {

void OutboxAccountSync::start() {
  setupOfflineSync();
  OfflineSyncManager& manager = OfflineSyncManager::instance();
  manager.start();
  // The opened account's queued writes that are due go out on their own; the sign-in does not
  // wait for them, and it lifts no write's back-off.
  async::runDetached(manager.flush());
}

void OutboxAccountSync::stop() { OfflineSyncManager::instance().stop(); }

}  // namespace corvel
