/*
 * Checks how the app tells that its server is unreachable and that the device has a connection.
 * Both services are shared instances that announce changes by signal after the triggering call has
 * returned, so the tests act first, run the event loop once and then read what a signal spy
 * recorded. Reachability announces just the flips, whereas connectivity announces each platform
 * report, even one that repeats the flag.
 */
#include <gtest/gtest.h>

#include "corvel/core/services/connectivity_service.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::apiErrorOf;
using testing::closedPort;
using testing::LoopbackManager;
using testing::NetworkTest;

// Keeps the order of emission, so a test can compare the whole sequence at once.
QList<bool> flags(const QSignalSpy& spy) {
  QList<bool> out;
  for (const auto& call : spy) out << call.at(0).toBool();
  return out;
}

class ReachabilityTest : public NetworkTest {
 protected:
  // Connected while the fixture is being built, before the test body makes its first report.
  QSignalSpy changes_{&ServerReachability::instance(), &ServerReachability::changes};
};

TEST_F(ReachabilityTest, EachFlipIsAnnouncedOnceAfterTheReportingCall) {
  auto& reachability = ServerReachability::instance();
  reachability.report(true);
  reachability.report(true);
  EXPECT_TRUE(changes_.isEmpty());  // never inside the reporting call
  reachability.report(false);
  reachability.report(false);
  QCoreApplication::processEvents();
  // True means offline. Four reports, true, true, false, false, shrink to two announcements.
  EXPECT_EQ(flags(changes_), (QList<bool>{true, false}));
}

TEST_F(ReachabilityTest, RequestsReportWhetherTheServerAnswered) {
  server_.onJson("GET", "/api/broken", 500, {{"message", "boom"}});
  // Kept so the working address can be restored after the closed port; two failures there must
  // yield a single true.
  const QString online = ApiHelper::baseUrl();
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  apiErrorOf(ApiHelper::get(QStringLiteral("/a")));
  apiErrorOf(ApiHelper::get(QStringLiteral("/b")));
  pointAt(online);
  apiErrorOf(ApiHelper::get(QStringLiteral("/broken")));  // an error answer still proves the server is there
  QCoreApplication::processEvents();
  EXPECT_EQ(flags(changes_), (QList<bool>{true, false}));
}

TEST_F(ReachabilityTest, PlatformAddressesNeverChangeIt) {
  LoopbackManager manager(closedPort());
  ApiHelper::setNetworkManagerForTesting(&manager);
  apiErrorOf(ApiHelper::get(testing::kPlatformCourts));
  // Proves the request was really attempted; otherwise the silence checked below would mean
  // nothing.
  EXPECT_EQ(manager.originalUrls.size(), 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ServerReachability::instance().isOffline());
  EXPECT_TRUE(changes_.isEmpty());
}

struct KindsRow {
  const char* name;
  QList<ConnectionKind> kinds;
  bool connected;
};
// Lets a failing row be shown by name instead of as raw bytes.
void PrintTo(const KindsRow& row, std::ostream* os) { *os << row.name; }

class FedSource final : public ConnectivitySource {
 public:
  QList<ConnectionKind> kinds;
  QList<ConnectionKind> currentKinds() override { return kinds; }
  void change(QList<ConnectionKind> next) {
    // The list is updated before the signal goes out, so a listener that asks currentKinds gets
    // the new state.
    kinds = std::move(next);
    emit kindsChanged(kinds);
  }
};

class ConnectionKindsTest : public ::testing::TestWithParam<KindsRow> {};

TEST_P(ConnectionKindsTest, AnyKindButNoneIsAConnection) {
  auto source = std::make_shared<FedSource>();
  source->kinds = GetParam().kinds;
  auto& service = ConnectivityService::instance();
  service.setSourceForTesting(source);
  EXPECT_EQ(service.platformReportsConnection(), GetParam().connected);
  // The service outlives the test, so the fed source must be taken out again.
  service.setSourceForTesting(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConnectionKindsTest,
    ::testing::Values(KindsRow{"empty", {}, false}, KindsRow{"none", {ConnectionKind::none}, false},
                      KindsRow{"wired", {ConnectionKind::ethernet}, true},
                      KindsRow{"wiredAndVpn", {ConnectionKind::ethernet, ConnectionKind::vpn}, true},
                      KindsRow{"noneAndWifi", {ConnectionKind::none, ConnectionKind::wifi}, true}));

TEST(ConnectivityService, EveryPlatformReportIsAnnouncedAfterwards) {
  auto source = std::make_shared<FedSource>();
  auto& service = ConnectivityService::instance();
  service.setSourceForTesting(source);
  QSignalSpy spy(&service, &ConnectivityService::onConnectivityChanged);
  source->change({ConnectionKind::wifi});
  source->change({ConnectionKind::ethernet});  // another kind: the same flag again
  source->change({ConnectionKind::none});
  EXPECT_TRUE(spy.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(flags(spy), (QList<bool>{true, true, false}));
  service.setSourceForTesting(nullptr);
}

}  // namespace
}  // namespace corvel
