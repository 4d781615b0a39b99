#include "corvel/core/network/server_reachability.h"

#include <QMetaMethod>

#include "corvel/core/async/turn_end.h"

namespace corvel {

ServerReachability& ServerReachability::instance() {
  static ServerReachability* reachability = new ServerReachability;  // lives until the process ends
  return *reachability;
}

void ServerReachability::report(bool offline, bool byWrite) {
  static const QMetaMethod unansweredSignal = QMetaMethod::fromSignal(&ServerReachability::unanswered);
  if (offline && isSignalConnected(unansweredSignal))
    QMetaObject::invokeMethod(this, [this, byWrite] { emit unanswered(byWrite); }, Qt::QueuedConnection);
  const bool nowAnswering = !offline && !answering_;
  answering_ = !offline;
  const bool wasOffline = offline_;
  if (offline != offline_) {
    offline_ = offline;
    // Queued, so a listener (the outbox flush, the session holder) never runs inside the request
    // path that reported the change.
    QMetaObject::invokeMethod(this, [this, offline] { emit changes(offline); }, Qt::QueuedConnection);
  }
  if (nowAnswering)
    QMetaObject::invokeMethod(this, [this, wasOffline] { emit answering(wasOffline); }, Qt::QueuedConnection);
}

void ServerReachability::reportWriteAnswered() {
  // Nobody waits for it (no write waits out a back-off for want of an answer): no event at all, in a
  // flush that answers a write every half millisecond.
  static const QMetaMethod announced = QMetaMethod::fromSignal(&ServerReachability::writeAnswered);
  if (!isSignalConnected(announced)) return;
  // One announcement per turn of the event loop, in the event that carries the turn's other notices.
  async::atTurnEnd(this, [this] { emit writeAnswered(); });
}

void ServerReachability::resetForTesting() {
  offline_ = false;
  answering_ = false;
}

}  // namespace corvel
