// The outbox on a bad network rather than on none: a server that answers reads but drops the
// connection of every write, on an injected clock; a write lifted early by another that gets
// through; the way back after an outage; and a write that names a record still waiting in the
// outbox.

#include "corvel/features/clients/data/client_write_repository.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

const QString kClientCreate = QStringLiteral("/api/createClientIndividual");

class DegradedNetworkTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    server_.onJson("GET", "/api/notifications", 200, Json{{"status", true}, {"data", Json::array()}});
    // The real minute timer and the flush at a back-off's end never fire here: the test stands in
    // for them on its own clock.
    manager().setFlushPeriodForTesting(24 * 3600 * 1000);
    manager().holdDueFlushForTesting(true);
    manager().start();
  }
  void TearDown() override {
    manager().holdDueFlushForTesting(false);
    SyncTest::TearDown();
  }

  // A client created by the user while the device is connected.
  static ClientSaveResult createClient() {
    IndividualClientDraft draft;
    draft.name = QStringLiteral("أحمد علي");
    return runSync(ClientWriteRepository().addIndividual(draft));
  }
  // The notification check: a read that the server answers.
  void checkNotifications() {
    runSync(ApiHelper::get(QStringLiteral("/notifications")));
    QCoreApplication::processEvents();  // a reachability change starts its flush now
    settle();
  }
  size_t clientCreatesSent() const { return server_.requestsTo(kClientCreate).size(); }
  // The flush set for the end of the earliest back-off, when the clock has reached it.
  void flushIfDue() {
    if (const auto at = manager().dueFlushAt(); at && *at <= clock_.now()) flush();
  }
  // The server is gone (nothing listens where the client sends) or back.
  void serverGone() { pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort())); }
  void serverBack() { pointAt(server_.baseUrl() + QStringLiteral("/api")); }
  // Moves the clock in 5 s steps up to `seconds` after `start`: a notification check every 30 s
  // and the minute timer's flush every 60 s. Stops early when `until` holds.
  void runFor(const QDateTime& start, int fromSeconds, int seconds, const std::function<bool()>& until = nullptr) {
    for (int t = fromSeconds + 5; t <= seconds; t += 5) {
      clock_.set(start.addSecs(t));
      if (t % 30 == 0) checkNotifications();
      if (t % 60 == 0) flush();
      if (until && until()) return;
    }
  }
};

// Qt's HTTP stack sends a request again by itself, once, when the connection drops before any
// answer: the outbox's tries are therefore counted by the moments at which the create arrived.
TEST_F(DegradedNetworkTest, AQueuedCreateKeepsItsBackoffWhileReadsAnswerAndGoesOutOnceWhenWritesDo) {
  bool writesAnswered = false;
  QList<QDateTime> tries;
  RecordServer records(server_, true);
  records.before = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == kClientCreate && (tries.isEmpty() || tries.last() != clock_.now())) tries << clock_.now();
    if (writesAnswered) return std::nullopt;
    return CannedAnswer::dropped();
  };
  const QDateTime start = clock_.now();

  EXPECT_FALSE(createClient().synced);
  settle();
  ASSERT_EQ(tries.size(), 1);
  // The online attempt was the write's first: the queued write waits out its first back-off.
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(entries().front(), "status"), "failed");
  EXPECT_EQ(entries().front()["attempts"], 1);
  EXPECT_EQ(text(entries().front(), "next_attempt_at"), OutboxService::timestamp(start.addSecs(5)));

  runFor(start, 0, 600);
  const qsizetype queuedTries = tries.size() - 1;
  EXPECT_LE(queuedTries, 6);
  EXPECT_GE(queuedTries, 4);  // it is still tried, ever more rarely
  EXPECT_EQ(entries().front()["attempts"], queuedTries + 1);
  EXPECT_EQ(records.appliedTotal(), 0);

  // Writes are answered again: the create goes out when its back-off ends, once.
  writesAnswered = true;
  const int interval = OfflineSyncManager::backoffSeconds(entries().front()["attempts"].get<int>() - 1);
  const size_t before = clientCreatesSent();
  runFor(start, 600, 600 + 2 * 3600, [] { return entries().empty(); });
  ASSERT_TRUE(entries().empty());
  EXPECT_LE(start.addSecs(600).secsTo(clock_.now()), interval);
  EXPECT_EQ(clientCreatesSent(), before + 1);
  EXPECT_EQ(records.appliedTotal(), 1);
  EXPECT_EQ(serverIds("clients"), (QStringList{"100"}));
}

TEST_F(DegradedNetworkTest, AnotherWriteThatReachesTheServerLiftsTheBackoffOfOneThatGotNoAnswer) {
  bool dropCreates = true;
  RecordServer records(server_, true);
  records.before = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (dropCreates && request.path == kClientCreate) return CannedAnswer::dropped();
    return std::nullopt;
  };
  EXPECT_FALSE(createClient().synced);
  settle();
  dropCreates = false;
  flush();  // neither the way back nor a flush lifts the back-off
  const size_t online = clientCreatesSent();
  EXPECT_EQ(text(entries().front(), "status"), "failed");

  ApiBody body(Json{{"name", "خصم"}});
  runSync(ApiHelper::post(QStringLiteral("/opponents"), std::move(body)));
  waitUntil([] { return entries().empty(); });
  EXPECT_EQ(clientCreatesSent(), online + 1);
  EXPECT_EQ(serverIds("clients"), (QStringList{"101"}));  // the opponent took 100
}

// Reads answered every 5 s, each a way back after the write's dropped connection, and a flush at
// the end of every back-off: the write gets the tries its back-off schedule gives, and one more at
// most for the first way back.
TEST_F(DegradedNetworkTest, WritesDroppedWhileEveryReadIsAnsweredGetNoMoreTriesThanTheirBackoffGives) {
  QList<QDateTime> tries;
  RecordServer records(server_, true);
  records.before = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == kClientCreate && (tries.isEmpty() || tries.last() != clock_.now())) tries << clock_.now();
    return CannedAnswer::dropped();
  };
  const QDateTime start = clock_.now();
  const int window = 900;
  int scheduled = 1;  // the online attempt
  for (int at = 0, attempts = 0; (at += OfflineSyncManager::backoffSeconds(attempts++)) <= window;) ++scheduled;

  EXPECT_FALSE(createClient().synced);
  for (int t = 5; t <= window; t += 5) {
    clock_.set(start.addSecs(t));
    checkNotifications();
    flushIfDue();
  }
  EXPECT_LE(tries.size(), scheduled + 1);
  EXPECT_GE(tries.size(), scheduled);  // each back-off's end is kept, not the next minute
  EXPECT_EQ(records.appliedTotal(), 0);
}

// A write that got no answer while the server was gone, retried meanwhile until its back-off has
// grown: it goes out within seconds of the way back, however the outage showed and ended.
struct Outage {
  const char* name;
  bool readsGetNoAnswer;  // the notification check fails as well while the server is gone
  bool connectionLost;    // the connection drops at 90 s and its return is the way back
};

class OutageRecovery : public DegradedNetworkTest, public ::testing::WithParamInterface<Outage> {};

TEST_P(OutageRecovery, AWriteQueuedDuringTheOutageGoesOutWithinSecondsOfTheWayBack) {
  RecordServer records(server_, true);
  const Outage outage = GetParam();
  const QDateTime start = clock_.now();
  serverGone();
  EXPECT_FALSE(createClient().synced);
  for (int t = 5; t <= 120; t += 5) {
    clock_.set(start.addSecs(t));
    if (outage.connectionLost && t == 90) connectivity_->change({ConnectionKind::none});
    if (outage.readsGetNoAnswer && t % 30 == 0) testing::apiErrorOf(ApiHelper::get(QStringLiteral("/notifications")));
    QCoreApplication::processEvents();
    flushIfDue();
  }
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_GE(entries().front()["attempts"].get<int>(), 3);  // it was retried meanwhile
  EXPECT_GT(clock_.now().secsTo(*iso::parse(text(entries().front(), "next_attempt_at"))), 5);

  serverBack();
  if (outage.connectionLost)
    connectivity_->change({ConnectionKind::wifi});
  else
    checkNotifications();
  // The clock stands still: the write may not wait for its back-off, nor for the next minute.
  testing::waitUntil([] { return entries().empty(); }, 5000);
  EXPECT_EQ(records.appliedTotal(), 1);
  EXPECT_EQ(serverIds("clients"), (QStringList{"100"}));
}

INSTANTIATE_TEST_SUITE_P(Outages, OutageRecovery,
                         ::testing::Values(Outage{"serverBackAfterReadsGotNoAnswer", true, false},
                                           Outage{"serverBackWhenOnlyTheWriteGotNoAnswer", false, false},
                                           Outage{"connectionBack", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user's retry lifts every back-off that is not a parking and counts the attempts afresh.
TEST_F(DegradedNetworkTest, TheUsersRetryStartsTheAttemptsAfresh) {
  RecordServer records(server_, true);
  records.before = [](const RecordedRequest&) -> std::optional<CannedAnswer> { return CannedAnswer::dropped(); };
  EXPECT_FALSE(createClient().synced);
  settle();
  sql::run(db(), QStringLiteral("UPDATE pending_mutations SET attempts = 9"));
  records.before = nullptr;
  runSync(manager().flushNow());
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(records.appliedTotal(), 1);
}

}  // namespace
}  // namespace corvel::testing
