#include "corvel/core/network/server_reachability.h"

namespace corvel {

ServerReachability& ServerReachability::instance() {
  static ServerReachability* reachability = new ServerReachability;  // lives until the process ends
  return *reachability;
}

void ServerReachability::report(bool offline) {
  if (offline == offline_) return;
  offline_ = offline;
  // Queued, so a listener (the outbox flush, the session holder) never runs inside the request
  // path that reported the change.
  QMetaObject::invokeMethod(this, [this, offline] { emit changes(offline); }, Qt::QueuedConnection);
}

void ServerReachability::reportWriteAnswered() {
  if (writeAnnounced_) return;
  writeAnnounced_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        writeAnnounced_ = false;
        emit writeAnswered();
      },
      Qt::QueuedConnection);
}

void ServerReachability::resetForTesting() { offline_ = false; }

}  // namespace corvel
