#pragma once
// Whether the operator's server answered the last request. Only the API client reports it, from
// the outcome of real requests; the session shows the offline state from it and the outbox flushes
// when it turns back to reachable.

#include <QObject>

namespace corvel {

class ServerReachability final : public QObject {
  Q_OBJECT
 public:
  static ServerReachability& instance();

  // Stores the flag when it differs from the current one and announces the change; the same value
  // again announces nothing. Listeners hear of it after this call has returned, never inside it.
  // A request that got no answer also announces that, every time (see unanswered); `byWrite`
  // tells whether it was a write (any method but GET).
  void report(bool offline, bool byWrite = false);
  bool isOffline() const { return offline_; }
  // A write (any method but GET) was accepted with a 2xx answer: the way for writes is open, which
  // a read's answer does not prove. Announced after this call has returned, like a change, and only
  // while writeAnswered has a listener.
  void reportWriteAnswered();

  // Back to the optimistic start (tests only).
  void resetForTesting();

 signals:
  // True: the server could not be reached. Only changes made after connecting are delivered.
  void changes(bool offline);
  void writeAnswered();
  // A request got no answer, whether or not the flag changed: a read that gets none says more
  // than a write, which a server may drop while it answers every read. Announced after the
  // reporting call, before the change it made, and only while it has a listener.
  void unanswered(bool byWrite);

 private:
  ServerReachability() = default;
  bool offline_ = false;
};

}  // namespace corvel
