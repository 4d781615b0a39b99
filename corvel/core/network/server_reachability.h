#pragma once
// Whether the operator's server answered the last request. Only the API client reports it, from
// the outcome of real requests; the session shows the offline state from it and the outbox flushes
// when it turns back to reachable.
//
// It also keeps the proof that the server is in reach: an answer, and no request without one since.
// That proof, not the platform's network report, is what makes the application online
// (ConnectivityService::isConnected): a platform that says "disconnected" on a machine whose
// requests are answered keeps no write from the server.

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
  // A request got an answer since the start and none has gone without one since. Unlike isOffline,
  // false at the start: nothing has proved the server in reach before the first answer.
  bool isAnswering() const { return answering_; }
  // A write (any method but GET) was accepted with a 2xx answer: the way for writes is open, which
  // a read's answer does not prove. Announced after this call has returned, like a change, and only
  // while writeAnswered has a listener.
  void reportWriteAnswered();

  // Back to the optimistic start, with nothing answered yet (tests only).
  void resetForTesting();

 signals:
  // True: the server could not be reached. Only changes made after connecting are delivered.
  void changes(bool offline);
  void writeAnswered();
  // The server answered while nothing proved it in reach (isAnswering turned true): after a request
  // that got none (`afterNoAnswer`, which `changes(false)` announces too), or for the first time
  // since the start. Announced after the reporting call, like a change.
  void answering(bool afterNoAnswer);
  // A request got no answer, whether or not the flag changed: a read that gets none says more
  // than a write, which a server may drop while it answers every read. Announced after the
  // reporting call, before the change it made, and only while it has a listener.
  void unanswered(bool byWrite);

 private:
  ServerReachability() = default;
  bool offline_ = false;
  bool answering_ = false;
};

}  // namespace corvel
