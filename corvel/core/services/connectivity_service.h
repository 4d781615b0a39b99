#pragma once
// Whether the device has any network connection at all, as the platform reports it. Writes ask it
// before they try the server; the outbox flushes when it comes back.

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

  QCoro::Task<bool> isConnected();

  // Replaces the platform source (nullptr: back to the platform's).
  void setSourceForTesting(std::shared_ptr<ConnectivitySource> source);

 signals:
  // Every report of the platform, mapped to connected or not; the same value may come twice in a
  // row (one kind of connection replaced by another). Delivered after the report, queued.
  void onConnectivityChanged(bool connected);

 private:
  ConnectivityService() = default;
  ConnectivitySource& source();
  // False for an empty list; otherwise whether some kind is not `none`.
  static bool hasValidConnection(const QList<ConnectionKind>& kinds);

  std::shared_ptr<ConnectivitySource> source_;
};

}  // namespace corvel
