#pragma once
// Whether the server may be tried now. Online means the server answers: once a request got an
// answer, writes try the server and the outbox flushes, until a request gets no answer (no network,
// a closed port, a time-out). The platform's network report is only a hint, asked while nothing
// proves the server in reach (before the first answer, and after a request that got none): it is
// known to say "disconnected" on desktops that are online (a network manager that manages no
// device), and such a report never keeps a write from a server that answers. The outbox flushes
// when the server starts answering and when the platform reports a connection again.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <memory>

namespace corvel {

// The kinds of connection the platform can report; `none` is its kind for "no connection".
enum class ConnectionKind { none, wifi, ethernet, mobile, bluetooth, vpn, other };

// Where the connection kinds come from: the platform in the application, a fed list in tests.
class ConnectivitySource : public QObject {
  Q_OBJECT
 public:
  virtual QList<ConnectionKind> currentKinds() = 0;

 signals:
  void kindsChanged(const QList<ConnectionKind>& kinds);
};

// Reads the platform's network information. Disconnected is no connection; any other state, and a
// platform without a network-information backend (a headless machine), counts as connected, so
// that a missing backend never keeps writes from reaching the server.
class PlatformConnectivitySource final : public ConnectivitySource {
  Q_OBJECT
 public:
  PlatformConnectivitySource();
  QList<ConnectionKind> currentKinds() override;
};

class ConnectivityService final : public QObject {
  Q_OBJECT
 public:
  static ConnectivityService& instance();

  // The server answered and no request has gone without an answer since
  // (ServerReachability::isAnswering); otherwise whether the platform reports a connection.
  QCoro::Task<bool> isConnected();
  // The platform's report alone: the hint isConnected falls back on.
  bool platformReportsConnection();

  // Replaces the platform source (nullptr: back to the platform's).
  void setSourceForTesting(std::shared_ptr<ConnectivitySource> source);

 signals:
  // Every report of the platform, mapped to connected or not (the hint alone); the same value may
  // come twice in a row (one kind of connection replaced by another). Delivered after the report,
  // queued.
  void onConnectivityChanged(bool connected);

 private:
  ConnectivityService() = default;
  ConnectivitySource& source();
  // False for an empty list; otherwise whether some kind is not `none`.
  static bool hasValidConnection(const QList<ConnectionKind>& kinds);

  std::shared_ptr<ConnectivitySource> source_;
};

}  // namespace corvel
