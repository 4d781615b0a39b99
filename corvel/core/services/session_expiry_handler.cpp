#include "corvel/core/services/session_expiry_handler.h"

namespace corvel {

SessionExpiryHandler& SessionExpiryHandler::instance() {
  static SessionExpiryHandler* handler = new SessionExpiryHandler;  // lives until the process ends
  return *handler;
}

void SessionExpiryHandler::trigger() {
  // Queued: the refresh that noticed the expiry finishes before sign-out starts tearing down.
  QMetaObject::invokeMethod(this, [this] { emit expired(); }, Qt::QueuedConnection);
}

}  // namespace corvel
