/*
 * Combines two sources of truth about being online and relays changes of the platform's report.
 * Qt's network signals make the platform source read its state afresh and emit the kinds; the
 * service reduces them to one bool and emits that from the event loop. The source is created on
 * first use and shared by the queries and the signal.
 */
#include "corvel/core/services/connectivity_service.h"

#include <QNetworkInformation>

#include "corvel/core/network/server_reachability.h"

namespace corvel {

namespace {

// Unknown and unlisted media end as `other`, which still counts as connected; `none` never comes
// from here.
ConnectionKind kindOfMedium(QNetworkInformation::TransportMedium medium) {
  switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
      return ConnectionKind::ethernet;
    case QNetworkInformation::TransportMedium::Cellular:
      return ConnectionKind::mobile;
    case QNetworkInformation::TransportMedium::WiFi:
      return ConnectionKind::wifi;
    case QNetworkInformation::TransportMedium::Bluetooth:
      return ConnectionKind::bluetooth;
    default:
      return ConnectionKind::other;
  }
}

// The lambda runs on the first call only, so a null result is kept too and loading is not tried
// again.
QNetworkInformation* platformInformation() {
  // Loading the backend talks to the system once; without one the instance stays null.
  static QNetworkInformation* information = [] {
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return QNetworkInformation::instance();
  }();
  return information;
}

}  // namespace

PlatformConnectivitySource::PlatformConnectivitySource() {
  QNetworkInformation* information = platformInformation();
  if (!information) return;
  // Takes no arguments, so it fits both signals and reads the whole state again: a move from WiFi
  // to Ethernet emits {ethernet}.
  auto announce = [this] { emit kindsChanged(currentKinds()); };
  connect(information, &QNetworkInformation::reachabilityChanged, this, announce);
  connect(information, &QNetworkInformation::transportMediumChanged, this, announce);
}

QList<ConnectionKind> PlatformConnectivitySource::currentKinds() {
  QNetworkInformation* information = platformInformation();
  if (!information) return {ConnectionKind::other};
  // Must come before the medium, since every medium maps to a kind that counts as connected.
  if (information->reachability() == QNetworkInformation::Reachability::Disconnected) return {ConnectionKind::none};
  return {kindOfMedium(information->transportMedium())};
}

ConnectivityService& ConnectivityService::instance() {
  // Lives until the process ends; its source exists from the start so that listeners hear of
  // changes even before anyone asked whether the device is connected.
  static ConnectivityService* service = [] {
    auto* created = new ConnectivityService;
    created->source();
    return created;
  }();
  return *service;
}

bool ConnectivityService::hasValidConnection(const QList<ConnectionKind>& kinds) {
  for (ConnectionKind kind : kinds)
    if (kind != ConnectionKind::none) return true;
  return false;
}

QCoro::Task<bool> ConnectivityService::isConnected() {
  // The platform is asked only when the left side is false.
  co_return ServerReachability::instance().isAnswering() || platformReportsConnection();
}

bool ConnectivityService::platformReportsConnection() { return hasValidConnection(source().currentKinds()); }

ConnectivitySource& ConnectivityService::source() {
  // Going through the setter gives the default source the same signal wiring as a replaced one.
  if (!source_) setSourceForTesting(std::make_shared<PlatformConnectivitySource>());
  return *source_;
}

void ConnectivityService::setSourceForTesting(std::shared_ptr<ConnectivitySource> source) {
  // Another owner may keep the old source alive; without this its reports would still be relayed.
  if (source_) disconnect(source_.get(), nullptr, this, nullptr);
  source_ = source ? std::move(source) : std::make_shared<PlatformConnectivitySource>();
  connect(source_.get(), &ConnectivitySource::kindsChanged, this, [this](const QList<ConnectionKind>& kinds) {
    // Worked out now and captured, so the queued emit carries this report's value even if the
    // source changes first.
    const bool connected = hasValidConnection(kinds);
    QMetaObject::invokeMethod(this, [this, connected] { emit onConnectivityChanged(connected); }, Qt::QueuedConnection);
  });
}

}  // namespace corvel
