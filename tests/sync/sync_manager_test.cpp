#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/sql.h"
#include "tests/database/account_store_fixture.h"
#include "tests/sync/sync_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::RecordedRequest;
using testing::RecordServer;
using testing::runSync;
using testing::SyncTest;
using testing::with;

class SyncManagerTest : public SyncTest {
 protected:
  static QString queue(const QString& endpoint, const char* type, const Json& payload,
                       EnqueueOptions options = EnqueueOptions()) {
    return OutboxService::enqueue(endpoint, QLatin1String(type), payload, std::move(options));
  }
  static EnqueueOptions update() { return EnqueueOptions().withOp(QStringLiteral("update")); }
  QStringList paths() const {
    QStringList list;
    for (const auto& request : server_.requests()) list << request.method + QLatin1Char(' ') + request.path;
    return list;
  }
  static QString nextAttemptIn(const Json& row) { return text(row, "next_attempt_at"); }
  QString secondsAhead(int seconds) const { return OutboxService::timestamp(clock_.now().addSecs(seconds)); }
  QString daysAhead(int days) const { return OutboxService::timestamp(clock_.now().addDays(days)); }
};

TEST_F(SyncManagerTest, ACaseAndItsSessionCreatedOfflineReachTheServerInOnePassUnderServerIds) {
  RecordServer records(server_, true);
  const QString caseTemp = queue(QStringLiteral("/cases"), "case", Json{{"title", "ق"}});
  const QString sessionTemp = queue(QStringLiteral("/add/session"), "session",
                                    Json{{"case_id", caseTemp.toStdString()},
                                         {"parts", Json::array({Json{{"of", caseTemp.toStdString()}}})},
                                         {"note", "tmp_note"}});
  sql::insert(db(), QStringLiteral("cases"), with(testing::seedCase(caseTemp), Json{{"sync_status", "pending"}}));
  sql::insert(db(), QStringLiteral("sessions"),
              with(testing::seedSession(sessionTemp), Json{{"case_id", caseTemp.toStdString()}}));
  QSignalSpy states(&manager(), &OfflineSyncManager::syncState);

  flush();
  EXPECT_EQ(paths(), (QStringList{"POST /api/cases", "POST /api/add/session"}));
  const Json sent = server_.requests().back().json();
  EXPECT_EQ(sent["case_id"], "100");
  EXPECT_EQ(sent["parts"][0]["of"], "100");  // at every depth
  EXPECT_EQ(sent["note"], "tmp_note");        // a user's text goes as typed
  EXPECT_EQ(server_.requests().front().header("Authorization"), "Bearer sync-token");
  EXPECT_EQ(serverIds("cases"), (QStringList{"100"}));
  EXPECT_EQ(serverIds("sessions"), (QStringList{"101"}));
  EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT case_id FROM sessions"))->toString(), QStringLiteral("100"));
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(OutboxService::resolve(sessionTemp), QStringLiteral("101"));
  EXPECT_EQ(refreshes_, (QList<RefreshType>{RefreshType::caseEntity, RefreshType::session}));
  EXPECT_EQ(states.size(), 2);  // work began, flush ended
  // Each write carried its own key.
  EXPECT_EQ(records.keys().size(), 2);
}

// The remap follows where temporary ids sit from one replayed create to the next; a reference
// that the user's own work writes while a create is on its way is found all the same.
TEST_F(SyncManagerTest, AReferenceWrittenWhileACreateIsOnItsWayStillMoves) {
  RecordServer records(server_, true);
  queue(QStringLiteral("/opponents"), "opponent", Json::object());
  const QString caseTemp = queue(QStringLiteral("/cases"), "case", Json{{"title", "ق"}});
  sql::insert(db(), QStringLiteral("cases"), with(testing::seedCase(caseTemp), Json{{"sync_status", "pending"}}));
  records.afterApply = [&](const RecordedRequest& request) {
    if (request.path != QLatin1String("/api/cases")) return;
    sql::insert(db(), QStringLiteral("sessions"), with(testing::seedSession(QStringLiteral("s9")), Json{{"case_id", caseTemp.toStdString()}}));
    sql::insert(db(), QStringLiteral("case_details"),
                Json{{"case_id", "c7"}, {"user_id", "7"}, {"cached_at", "x"},
                     {"details_json", json::dump(Json{{"degrees", Json::array({Json{{"id", caseTemp.toStdString()}}})}}).toStdString()}});
  };
  flush();
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT case_id FROM sessions WHERE server_id = 's9'"))->toString(),
            QStringLiteral("101"));
  EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT details_json FROM case_details"))->toString(),
            QStringLiteral(R"({"degrees":[{"id":"101"}]})"));
}

TEST_F(SyncManagerTest, AChildQueuedBeforeItsParentWaitsForTheNextPass) {
  RecordServer records(server_, true);
  const QDateTime start = clock_.now();
  clock_.set(start.addSecs(60));
  const QString caseTemp = OutboxService::newTempServerId();
  queue(QStringLiteral("/add/court_officer_reports"), "court_officer_report", Json::object(),
        EnqueueOptions().withParentRefs({ParentRef{"case_id", caseTemp}}));
  clock_.set(start);  // the clock was set back before the parent was queued
  const QString realCase = queue(QStringLiteral("/cases"), "case", Json::object());
  sql::run(db(), QStringLiteral("UPDATE pending_mutations SET temp_server_id = ? WHERE temp_server_id = ?"),
           {caseTemp, realCase});
  // Make the report sort first.
  sql::run(db(), QStringLiteral("UPDATE pending_mutations SET created_at = ? WHERE entity_type = 'court_officer_report'"),
           {OutboxService::timestamp(start.addSecs(-60))});

  flush();
  EXPECT_EQ(paths(), (QStringList{"POST /api/cases", "POST /api/add/court_officer_reports"}));
  EXPECT_EQ(server_.requests().back().json()["case_id"], "100");
  EXPECT_TRUE(entries().empty());
}

// One failing write ahead of one that would succeed; what the failure does to both.
TEST_F(SyncManagerTest, FailuresBackOffOrParkAndOnlyAMissingAnswerEndsTheFlush) {
  struct Case {
    const char* name;
    std::optional<CannedAnswer> answer;  // none: the server never answers in time
    int attemptsBefore;
    std::optional<int> backoffSeconds;  // none: parked
    bool secondSent;
    const char* error;
  };
  const Case cases[] = {
      {"server error", CannedAnswer::json(500, Json{{"message", "خطأ"}}), 0, 5, true, "خطأ"},
      {"rate limited, third try", CannedAnswer::json(429, Json{{"message", "مهلاً"}}), 2, 20, true, "مهلاً"},
      {"unavailable, eighth try", CannedAnswer::json(503, Json::object()), 7, 640, true, nullptr},
      {"validation", CannedAnswer::json(422, Json{{"message", "بيانات"}, {"errors", {{"name", {"أ", "ب"}}, {"n", 5}}}}),
       0, std::nullopt, true, "بيانات\nأ\nب\n5"},
      {"forbidden", CannedAnswer::json(403, Json{{"message", "ممنوع"}}), 0, std::nullopt, true, "ممنوع"},
      {"refused answer", CannedAnswer::json(200, Json{{"success", false}, {"message", "مرفوض"}}), 0, std::nullopt, true,
       "مرفوض"},
      {"refused without message", CannedAnswer::json(200, Json::array()), 0, std::nullopt, true, "فشل المزامنة"},
      {"created without id", CannedAnswer::json(200, Json{{"success", "success"}}), 0, std::nullopt, true,
       "لم يُرجع الخادم معرّفاً"},
      {"no answer, fourth try", std::nullopt, 3, 40, false, nullptr},
  };
  ApiHelper::setTimeoutsForTesting(std::pair{2000, 1000});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql::run(db(), QStringLiteral("DELETE FROM pending_mutations"));
    server_.clearRequests();
    RecordServer records(server_, true);
    const QString first = queue(QStringLiteral("/opponents"), "opponent", Json::object());
    queue(QStringLiteral("/cases"), "case", Json::object());
    sql::run(db(), QStringLiteral("UPDATE pending_mutations SET attempts = ? WHERE temp_server_id = ?"),
             {c.attemptsBefore, first});
    records.before = [&c](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path != QLatin1String("/api/opponents")) return std::nullopt;
      if (c.answer) return c.answer;
      return CannedAnswer::json(200, Json{{"status", true}, {"data", {{"id", 1}}}}, 2500);
    };

    flush();
    const Json failed = entry(idOfTemp(first));
    EXPECT_EQ(text(failed, "status"), "failed");
    EXPECT_EQ(failed["attempts"], c.attemptsBefore + 1);
    EXPECT_EQ(nextAttemptIn(failed), c.backoffSeconds ? secondsAhead(*c.backoffSeconds) : daysAhead(3650));
    if (c.error) EXPECT_EQ(text(failed, "last_error"), QString::fromUtf8(c.error));
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases")).size(), c.secondSent ? 1u : 0u);
    // A parked write is listed among the rejected ones, and so is one that failed five times.
    EXPECT_EQ(OutboxService::rejected().size(), !c.backoffSeconds || c.attemptsBefore + 1 >= 5 ? 1 : 0);
    server_.handler = nullptr;
    settle();
  }
}

TEST_F(SyncManagerTest, BackOffDoublesFromFiveSecondsUpToAnHour) {
  const int expected[] = {5, 10, 20, 40, 80, 160, 320, 640, 1280, 2560, 3600, 3600};
  for (int attempts = 0; attempts < 12; ++attempts)
    EXPECT_EQ(OfflineSyncManager::backoffSeconds(attempts), expected[attempts]) << attempts;
  EXPECT_EQ(OfflineSyncManager::backoffSeconds(-1), 5);
}

TEST_F(SyncManagerTest, NoAnswerAtTheSecondOfFiveLeavesTheRestAndKeepsTheDoneEntryUntilAFlushCompletes) {
  RecordServer records(server_, true);
  ApiHelper::setTimeoutsForTesting(std::pair{2000, 1000});
  QList<qint64> ids;
  for (int i = 0; i < 5; ++i) ids << idOfTemp(queue(QStringLiteral("/opponents"), "opponent", Json{{"n", i}}));
  sql::run(db(), QStringLiteral("UPDATE pending_mutations SET attempts = 2 WHERE id = ?"), {ids[1]});
  records.before = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.json()["n"] != 1) return std::nullopt;
    return CannedAnswer::json(200, Json{{"status", true}}, 2500);
  };
  flush();
  EXPECT_EQ(text(entry(ids[0]), "status"), "done");
  EXPECT_EQ(nextAttemptIn(entry(ids[1])), secondsAhead(20));
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(text(entry(ids[i]), "status"), "pending");
    EXPECT_EQ(entry(ids[i])["attempts"], 0);
  }
  records.before = nullptr;
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  runSync(manager().flushNow());  // the connection came back: the back-off is lifted
  EXPECT_TRUE(entries().empty());
}

TEST_F(SyncManagerTest, AKindWithoutAReplayerIsParked) {
  queue(QStringLiteral("/polls/3/vote"), "poll", Json::object(), update());
  flush();
  const Json row = entries().front();
  EXPECT_EQ(text(row, "last_error"), "no replay handler for poll");
  EXPECT_EQ(nextAttemptIn(row), daysAhead(3650));
  EXPECT_TRUE(server_.requests().empty());
}

// The write after a replayed one is claimed in the commit of that one's success; what changed
// while the request was out decides.
TEST_F(SyncManagerTest, WhatHappensToTheNextWriteWhileOneIsOutIsHeldByTheCommitThatClaimsIt) {
  RecordServer records(server_, true);
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 0}});
  const qint64 discarded = idOfTemp(queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 1}}));
  queue(QStringLiteral("/polls/3/vote"), "poll", Json::object(), update());
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 3}});
  records.afterApply = [&](const RecordedRequest& request) {
    if (request.json()["n"] == 0) EXPECT_EQ(OutboxService::discard(discarded).size(), 1);
  };

  flush();
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(server_.requests().back().json()["n"], 3);
  const std::vector<Json> left = entries();
  ASSERT_EQ(left.size(), 1u);  // the poll vote, parked; the discarded write was never sent
  EXPECT_EQ(text(left.front(), "last_error"), "no replay handler for poll");
}

// The next write goes out before the commit step of the one before it unless it holds that one's
// temporary id (in its payload, endpoint or parent references): then it waits for the commit,
// which gives it the server's id. Either way the server gets the writes in the queue's order.
struct NextWrite {
  const char* name;
  const char* firstPath;
  const char* firstType;
  const char* firstOp;
  const char* secondPath;  // "{first}" stands for the first write's temporary id
  const char* secondType;
  const char* secondOp;
  const char* secondField;  // a payload field holding the first write's temporary id, or ""
  bool parentRef;           // the second names the first in its parent references
  bool sentFirst;
};

void PrintTo(const NextWrite& write, std::ostream* out) { *out << write.name; }

class NextWriteTest : public SyncManagerTest, public ::testing::WithParamInterface<NextWrite> {};

TEST_P(NextWriteTest, GoesOutBeforeTheCommitStepOfTheOneBeforeItUnlessItNeedsIt) {
  const NextWrite& write = GetParam();
  RecordServer records(server_, true);
  const QString firstTemp = queue(QLatin1String(write.firstPath), write.firstType, Json{{"n", 0}},
                                  EnqueueOptions().withOp(QLatin1String(write.firstOp)));
  const qint64 first = entries().front()["id"].get<qint64>();
  Json payload{{"n", 1}};
  if (*write.secondField) payload[write.secondField] = firstTemp.toStdString();
  EnqueueOptions options = EnqueueOptions().withOp(QLatin1String(write.secondOp));
  if (write.parentRef) options = std::move(options).withParentRefs({ParentRef{QStringLiteral("case_id"), firstTemp}});
  queue(QString::fromLatin1(write.secondPath).replace(QLatin1String("{first}"), firstTemp), write.secondType, payload,
        std::move(options));
  const qint64 second = entries().back()["id"].get<qint64>();
  QList<std::pair<SyncStep, qint64>> steps;
  manager().setStepObserver([&](SyncStep step, qint64 id) { steps.append({step, id}); });

  flush();
  const qsizetype sent = steps.indexOf(std::pair{SyncStep::claimed, second});
  const qsizetype committing = steps.indexOf(std::pair{SyncStep::beforeCommit, first});
  ASSERT_GE(sent, 0);
  ASSERT_GE(committing, 0);
  EXPECT_EQ(sent < committing, write.sentFirst);
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(server_.requests()[0].json()["n"], 0);
  const RecordedRequest& later = server_.requests()[1];
  EXPECT_EQ(later.json()["n"], 1);
  EXPECT_FALSE(later.path.contains(QLatin1String("tmp_"))) << later.path.toStdString();
  EXPECT_FALSE(later.body.contains("tmp_")) << later.body.toStdString();
  if (!write.sentFirst) EXPECT_TRUE(later.path.contains(QLatin1String("/100")) || later.body.contains("\"100\""));
  EXPECT_TRUE(entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Order, NextWriteTest,
    ::testing::Values(
        NextWrite{"twoCreates", "/opponents", "opponent", "create", "/opponents", "opponent", "create", "", false, true},
        NextWrite{"afterAnUpdate", "/cases/5", "case", "update", "/opponents", "opponent", "create", "", false, true},
        NextWrite{"inThePayload", "/cases", "case", "create", "/add/session", "session", "create", "case_id", false, false},
        NextWrite{"inTheEndpoint", "/cases", "case", "create", "/cases/{first}", "case", "update", "", false, false},
        NextWrite{"inTheParentRefs", "/cases", "case", "create", "/add/session", "session", "create", "", true, false}),
    [](const ::testing::TestParamInfo<NextWrite>& info) { return std::string(info.param.name); });

// The commit step of a replayed write fails (the disk refuses) while the next write, sent before
// it, is out: the flush ends with the error once that request is back, and marks neither done. Both
// go out again under their keys, and the server answers them as the first time.
TEST_F(SyncManagerTest, ACommitStepThatFailsWithTheNextWriteOutLeavesBothToGoAgainUnderTheirKeys) {
  RecordServer records(server_, true);
  const QString firstTemp = queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 0}});
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 1}});
  sql::insert(db(), QStringLiteral("opponents"),
              Json{{"server_id", firstTemp.toStdString()}, {"name", "خصم"}, {"cached_at", "x"}});
  const std::vector<Json> queued = entries();
  sql::exec(db(), QStringLiteral("CREATE TRIGGER refuse_done BEFORE UPDATE OF status ON pending_mutations "
                                 "WHEN NEW.status = 'done' AND OLD.id = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                      .arg(queued[0]["id"].get<qint64>()));
  QList<std::pair<SyncStep, qint64>> steps;
  manager().setStepObserver([&](SyncStep step, qint64 id) { steps.append({step, id}); });

  settle();
  const auto running = testing::launch(manager().flush());
  testing::waitUntil([&] { return running->done; });
  ASSERT_TRUE(running->error);
  EXPECT_FALSE(manager().isFlushing());
  // The second write was out before the failed commit, and its answer came back.
  EXPECT_LT(steps.indexOf(std::pair{SyncStep::claimed, queued[1]["id"].get<qint64>()}),
            steps.indexOf(std::pair{SyncStep::beforeCommit, queued[0]["id"].get<qint64>()}));
  EXPECT_EQ(records.appliedTotal(), 2);
  for (const Json& row : entries()) EXPECT_EQ(text(row, "status"), "syncing") << row.dump();
  EXPECT_EQ(OutboxService::resolve(firstTemp), std::nullopt);
  EXPECT_EQ(serverIds("opponents"), QStringList{firstTemp});

  sql::exec(db(), QStringLiteral("DROP TRIGGER refuse_done"));
  flush();
  EXPECT_TRUE(entries().empty());
  ASSERT_EQ(server_.requests().size(), 4u);
  for (const Json& row : queued) {
    const QByteArray key = text(row, "local_uuid").toUtf8();
    EXPECT_EQ(records.applied(key), 1);
    int sentTimes = 0;
    for (const RecordedRequest& request : server_.requests()) sentTimes += request.header(kIdempotencyKeyHeader) == key;
    EXPECT_EQ(sentTimes, 2);
  }
  EXPECT_EQ(OutboxService::resolve(firstTemp), QStringLiteral("100"));
  EXPECT_EQ(serverIds("opponents"), QStringList{QStringLiteral("100")});
}

// The commit steps run on the account worker; what a replayed write announces reaches its
// listeners on the GUI thread, in the queue's order, once its "done" can be read there.
TEST_F(SyncManagerTest, EachWritesEventComesOnTheGuiThreadAfterItsCommitInTheQueuesOrder) {
  RecordServer records(server_, true);
  const qint64 opponent = idOfTemp(queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 0}}));
  const qint64 theCase = idOfTemp(queue(QStringLiteral("/cases"), "case", Json{{"n", 1}}));
  const qint64 caseUpdate = idOfTemp(queue(QStringLiteral("/cases/5"), "case", Json{{"n", 2}}, update()));
  const qint64 last = idOfTemp(queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 3}}));
  struct Seen {
    RefreshType type;
    bool onGuiThread;
    QStringList statuses;  // of the four writes, as the GUI connection reads them then
  };
  QList<Seen> seen;
  QObject context;
  QObject::connect(
      &RefreshService::instance(), &RefreshService::refreshStream, &context,
      [&](const RefreshEvent& event) {
        QStringList statuses;
        for (const qint64 id : {opponent, theCase, caseUpdate, last}) statuses << text(entry(id), "status");
        seen.append({event.type, QThread::currentThread() == QCoreApplication::instance()->thread(), statuses});
      },
      Qt::DirectConnection);

  flush();
  ASSERT_EQ(seen.size(), 4);
  const RefreshType types[] = {RefreshType::opponent, RefreshType::caseEntity, RefreshType::caseEntity,
                               RefreshType::opponent};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].type, types[i]) << i;
    EXPECT_TRUE(seen[i].onGuiThread) << i;
    // A later write's commit may be in as well: the worker commits what waits for it in one go.
    for (int j = 0; j <= i; ++j) EXPECT_EQ(seen[i].statuses[j], "done") << i << " " << j;
  }
}

// A user's write made while the worker holds the file's write lock for the flush waits for it
// (the busy time-out) rather than fail, and goes out in the same flush.
TEST_F(SyncManagerTest, AWriteQueuedWhileTheWorkerCommitsWaitsForItsLockAndGoesOutToo) {
  RecordServer records(server_, true);
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 0}});
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 1}});
  constexpr int kHeldMs = 300;
  auto holding = std::make_shared<std::atomic<bool>>(false);
  std::optional<QString> queuedMeanwhile;
  qint64 waitedMs = -1;
  bool held = false;
  manager().setStepObserver([&](SyncStep step, qint64) {
    if (step != SyncStep::beforeCommit || held) return;
    held = true;
    // Queued on the worker before this write's commit step, which runs when it lets go.
    auto hold = [holding](const QSqlDatabase& worker) {
      sql::Transaction transaction(worker, sql::Transaction::Mode::Immediate);
      *holding = true;
      QThread::msleep(kHeldMs);
      transaction.commit();
    };
    testing::launch(onAccountWorker(SessionTicket::current(), std::move(hold)));
    // The user's write, made while the flush awaits that commit step and the lock is taken.
    QTimer::singleShot(0, [&, holding] {
      while (!*holding) QThread::yieldCurrentThread();
      QElapsedTimer waited;
      waited.start();
      try {
        queuedMeanwhile = queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 2}});
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
      }
      waitedMs = waited.elapsed();
    });
  });

  flush();
  ASSERT_TRUE(held);
  ASSERT_TRUE(queuedMeanwhile);
  EXPECT_GE(waitedMs, 50) << "the write did not meet the worker's lock";
  ASSERT_EQ(server_.requests().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(server_.requests()[i].json()["n"], i);
  EXPECT_TRUE(entries().empty());
}

// A worker that falls behind holds up neither the writes claimed ahead nor the queue's order: their
// requests go out while the commits wait, and the commits then land, each write done and each
// created id mapped. A write that names a record created further back still waits for its commit.
TEST_F(SyncManagerTest, WritesClaimedAheadGoOutWhileTheWorkerIsBehindAndTheirCommitsCatchUp) {
  RecordServer records(server_, true);
  const QString theCase = queue(QStringLiteral("/cases"), "case", Json{{"n", 0}});
  QStringList temps{theCase};
  for (int i = 1; i <= 6; ++i) temps << queue(QStringLiteral("/opponents"), "opponent", Json{{"n", i}});
  queue(QStringLiteral("/cases/") + theCase, "case", Json{{"n", 7}}, update().withMethod(QStringLiteral("PUT")));
  constexpr int kHeldMs = 400;
  auto released = std::make_shared<std::atomic<bool>>(false);
  int commitSteps = 0;
  int sentWhileHeld = 0;
  manager().setStepObserver([&](SyncStep step, qint64) {
    if (step == SyncStep::claimed && commitSteps >= 2 && !*released) ++sentWhileHeld;
    if (step != SyncStep::beforeCommit || ++commitSteps != 2) return;
    // Queued on the worker before the second write's commit step, which waits behind it.
    auto hold = [released](const QSqlDatabase&) {
      QThread::msleep(kHeldMs);
      *released = true;
    };
    testing::launch(onAccountWorker(SessionTicket::current(), std::move(hold)));
  });

  flush();
  EXPECT_GE(sentWhileHeld, 4) << "the flush waited for the worker";
  ASSERT_EQ(server_.requests().size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(server_.requests()[i].json()["n"], i);
  const std::optional<QString> caseId = OutboxService::resolve(theCase);
  ASSERT_TRUE(caseId);
  EXPECT_EQ(server_.requests()[7].path, QStringLiteral("/api/cases/") + *caseId);
  EXPECT_TRUE(entries().empty());
  for (const QString& temp : temps) EXPECT_TRUE(OutboxService::resolve(temp)) << temp.toStdString();
}

TEST_F(SyncManagerTest, WithoutAConnectionTheFlushEndsAtOnceAndMarksNothing) {
  queue(QStringLiteral("/opponents"), "opponent", Json::object());
  setOnline(false);
  QSignalSpy states(&manager(), &OfflineSyncManager::syncState);
  flush();
  EXPECT_EQ(states.size(), 1);
  EXPECT_EQ(text(entries().front(), "status"), "pending");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SyncManagerTest, EndpointsAreResolvedBeforeUpdatesAndDeletesGoOut) {
  RecordServer records(server_, true);
  OutboxService::recordMapping(QStringLiteral("opponent"), QStringLiteral("tmp_5_1"), QStringLiteral("77"));
  queue(QStringLiteral("/opponents/tmp_5_1"), "opponent", Json{{"id", "tmp_5_1"}},
        EnqueueOptions().withOp(QStringLiteral("delete")).withMethod(QStringLiteral("DELETE")));
  queue(QStringLiteral("/opponents/tmp_5_1/edit"), "opponent", Json{{"name", "ن"}},
        update().withMethod(QStringLiteral("PUT")));
  queue(QStringLiteral("/cases/5/close"), "case", Json::object(), update());
  records.before = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method == QLatin1String("DELETE")) return CannedAnswer::json(404, Json{{"message", "غير موجود"}});
    return std::nullopt;
  };
  flush();
  EXPECT_EQ(paths(), (QStringList{"DELETE /api/opponents/77", "PUT /api/opponents/77/edit", "POST /api/cases/5/close"}));
  EXPECT_EQ(server_.requests().front().json()["id"], "77");
  EXPECT_TRUE(entries().empty());  // a 404 on a delete: gone already
}

TEST_F(SyncManagerTest, AnEndpointWhoseParentIsNotOnTheServerBacksOffAndEndsTheFlush) {
  queue(QStringLiteral("/opponents/tmp_5_2"), "opponent", Json::object(), update());
  queue(QStringLiteral("/opponents"), "opponent", Json::object());
  flush();
  const Json row = entries().front();
  EXPECT_EQ(text(row, "last_error"), "parent not synced yet");
  EXPECT_EQ(nextAttemptIn(row), secondsAhead(5));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SyncManagerTest, AnAttachmentMissingAtReplayParksTheWriteWithNothingSent) {
  RecordServer records(server_, true);
  const QString picked = userFile(QStringLiteral("p.pdf"));
  queue(QStringLiteral("/add/case_doc"), "case_document", Json::object(),
        EnqueueOptions().withFiles({OutboxFile{"file", picked, std::nullopt}}));
  for (const QString& copy : outboxFiles()) QFile::remove(copy);
  flush();
  EXPECT_TRUE(server_.requests().empty());
  const auto rejected = OutboxService::rejected();
  ASSERT_EQ(rejected.size(), 1);
  EXPECT_EQ(rejected.front().lastError, QStringLiteral("الملف المرفق غير موجود: p.pdf"));
  EXPECT_TRUE(QFileInfo::exists(picked));
}

TEST_F(SyncManagerTest, AMultipartReplaySendsTheFieldsAsTextAndTheFileAndThenDeletesTheCopy) {
  RecordServer records(server_, true);
  queue(QStringLiteral("/add/case_doc"), "case_document",
        Json{{"case_id", 4}, {"tags", Json::array({"a", "b"})}, {"gone", nullptr}, {"title", "عقد"}},
        EnqueueOptions().withFiles(
            {OutboxFile{"file", userFile(QStringLiteral("a.pdf"), "#first#"), std::nullopt},
             OutboxFile{"file", userFile(QStringLiteral("b.pdf"), "#second#"), QStringLiteral("عقد.pdf")}}));
  flush();
  ASSERT_EQ(server_.requests().size(), 1u);
  const QByteArray body = server_.requests().front().body;
  EXPECT_EQ(testing::formField(body, "case_id"), "4");
  EXPECT_EQ(testing::formField(body, "tags"), R"(["a","b"])");
  EXPECT_EQ(testing::formField(body, "title"), "عقد");
  EXPECT_FALSE(body.contains("name=\"gone\""));
  // Two files under one field: the later one is sent. ("#" is never in the form's random boundary.)
  EXPECT_TRUE(body.contains("#second#"));
  EXPECT_FALSE(body.contains("#first#"));
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(outboxFiles().isEmpty());
}

TEST_F(SyncManagerTest, ServerIdsAreFoundWhereverTheAnswersPutThem) {
  struct Case {
    Json answer;
    const char* id;
  };
  const Case cases[] = {
      {Json{{"status", true}, {"data", {{"id", 5}}}}, "5"},
      {Json{{"status", true}, {"data", {{"data", {{"id", 7}}}}}}, "7"},
      {Json{{"status", true}, {"data", {{"id", 3}, {"data", {{"id", 7}}}}}}, "3"},
      {Json{{"status", true}, {"data", {{"cases", Json::array({Json{{"id", 12}}})}}}}, "12"},
      {Json{{"status", true}, {"id", "s9"}}, "s9"},
      {Json{{"success", "success"}}, ""},
      {Json{{"status", true}, {"data", nullptr}, {"id", 4}}, "4"},
  };
  for (const Case& c : cases) EXPECT_EQ(extractServerId(c.answer), QString::fromUtf8(c.id)) << c.answer.dump();
}

TEST_F(SyncManagerTest, EachKindPostsItsCreatesToItsOwnPath) {
  RecordServer records(server_, true);
  const char* kinds[] = {"administrative_work", "court_officer_report", "session", "case", "client",
                         "corporate_client", "opponent", "case_document", "reminder"};
  for (const char* kind : kinds) queue(QStringLiteral("/ignored/for/creates"), kind, Json::object());
  queue(QStringLiteral("/archive/cases/3"), "archive", Json{{"archived", true}}, update());
  manager().clearReplayersForTesting();
  setupOfflineSync();
  setupOfflineSync();  // once per process
  EXPECT_TRUE(manager().isStarted());
  flush();
  EXPECT_EQ(paths(), (QStringList{"POST /api/add/administrative", "POST /api/add/court_officer_reports",
                                  "POST /api/add/session", "POST /api/cases", "POST /api/createClientIndividual",
                                  "POST /api/crateClientCorporate", "POST /api/opponents", "POST /api/add/case_doc",
                                  "POST /api/reminders", "POST /api/archive/cases/3"}));
  EXPECT_TRUE(entries().empty());
}

TEST_F(SyncManagerTest, AnEmployeeCreateTakesTheEmployeeId) {
  server_.onJson("POST", "/api/add/employee", 200, Json{{"status", true}, {"data", {{"id", 5}, {"employee_id", 31}}}});
  const QString temp = queue(QStringLiteral("/add/employee"), "employee", Json{{"name", "م"}});
  flush();
  EXPECT_EQ(OutboxService::resolve(temp), QStringLiteral("31"));
  EXPECT_EQ(refreshes_, (QList<RefreshType>{RefreshType::all}));
}

// A way back with no outage seen before it starts one flush of what is due; the way back after an
// outage also lifts the back-offs, once.
TEST_F(SyncManagerTest, TheTriggersFlushWhenTheConnectionReturnsAndOnTheTimer) {
  RecordServer records(server_, true);
  platformReports(false);  // nothing has answered yet: the platform's report comes back first
  const QString backedOff = queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 1}});
  OutboxService::markFailed(idOfTemp(backedOff), QStringLiteral("x"), secondsAhead(600));
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 2}});
  settle();
  manager().start();
  manager().start();  // once
  connectivity_->change({ConnectionKind::ethernet});
  testing::waitUntil([&] { return records.appliedTotal() == 1; });
  settle();
  EXPECT_EQ(text(entry(idOfTemp(backedOff)), "status"), "failed");

  ServerReachability::instance().report(true);
  ServerReachability::instance().report(false);
  testing::waitUntil([&] { return records.appliedTotal() == 2; });
  settle();
  ServerReachability::instance().report(false);  // no change, no outage: nothing more
  const QString later = queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 3}});
  OutboxService::markFailed(idOfTemp(later), QStringLiteral("x"), secondsAhead(600));
  connectivity_->change({ConnectionKind::wifi});  // one kind for another: no outage either
  QCoreApplication::processEvents();
  settle();
  EXPECT_EQ(records.appliedTotal(), 2);
  clock_.set(clock_.now().addSecs(600));

  manager().stop();
  manager().setFlushPeriodForTesting(30);
  manager().start();
  queue(QStringLiteral("/opponents"), "opponent", Json::object());
  testing::waitUntil([&] { return entries().empty(); });
  EXPECT_EQ(records.appliedTotal(), 4);  // the backed-off one too, its time having come
  manager().stop();
}

// A way back that arrives once a flush has read the queue for the last time: what it lifted goes in
// a flush right after that one, not at the next minute.
TEST_F(SyncManagerTest, AWayBackDuringAFlushIsNotLost) {
  RecordServer records(server_, true);
  const QString backedOff = queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 1}});
  OutboxService::markFailed(idOfTemp(backedOff), QStringLiteral("x"), secondsAhead(600));
  queue(QStringLiteral("/opponents"), "opponent", Json{{"n", 2}});
  manager().start();
  bool announced = false;
  manager().setStepObserver([&](SyncStep step, qint64) {
    if (step != SyncStep::beforePurge || std::exchange(announced, true)) return;
    ServerReachability::instance().report(true);
    ServerReachability::instance().report(false);
    QCoreApplication::processEvents();  // delivered while the flush runs, as during any of its waits
  });
  flush();
  ASSERT_TRUE(announced);
  testing::waitUntil([] { return entries().empty(); });
  EXPECT_EQ(records.appliedTotal(), 2);
  manager().stop();
}

// A write that failed goes out when its back-off ends, not at the next minute's flush.
TEST_F(SyncManagerTest, AFailedWriteGoesOutWhenItsBackoffEnds) {
  RecordServer records(server_, true);
  manager().start();
  const QString temp = queue(QStringLiteral("/opponents"), "opponent", Json::object());
  OutboxService::markFailed(idOfTemp(temp), QStringLiteral("x"), secondsAhead(1));
  flush();
  ASSERT_EQ(records.appliedTotal(), 0);
  EXPECT_EQ(manager().dueFlushAt(), clock_.now().addSecs(1));
  clock_.set(clock_.now().addSecs(1));  // the clock stands still otherwise; the timer runs in real time
  testing::waitUntil([&] { return entries().empty(); });
  EXPECT_EQ(records.appliedTotal(), 1);
  EXPECT_FALSE(manager().dueFlushAt());  // nothing waits
  manager().stop();
}

// A back-off that ends while a flush runs (which read what was due before, and makes no progress to
// read it again) brings a flush right after that one, not at the next back-off's end.
TEST_F(SyncManagerTest, AWriteWhoseBackoffEndsDuringAFlushGoesRightAfterIt) {
  RecordServer records(server_, true);
  manager().start();
  const QString waiting = queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "A"}});
  OutboxService::markFailed(idOfTemp(waiting), QStringLiteral("x"), secondsAhead(1));
  flush();
  ASSERT_EQ(manager().dueFlushAt(), clock_.now().addSecs(1));
  // Another write goes out; the server's trouble answers it late, and the first one's back-off ends
  // meanwhile.
  records.before = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.json()["of"] != "B") return std::nullopt;
    return CannedAnswer::json(503, Json{{"message", "مشغول"}}, 2000);
  };
  queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "B"}});
  auto running = testing::launch(manager().flush());
  testing::waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/opponents")).empty(); });
  clock_.set(clock_.now().addSecs(1));
  testing::waitUntil([&] { return running->done; });
  // The next back-off to end (the late write's) is five seconds away.
  testing::waitUntil([&] { return records.appliedTotal() == 1; }, 3000);
  settle();
  const Json sent = entry(idOfTemp(waiting));
  EXPECT_TRUE(sent.is_null() || text(sent, "status") == QStringLiteral("done"));
  manager().stop();
}

// The flush's commits skip their own sync, and its worker connection runs relaxed while it lasts:
// once it reports done, another connection finds every write done (the queue purged, the rows under
// server ids), and the worker's next job runs at the connection's own levels again.
TEST_F(SyncManagerTest, AFinishedFlushIsWhollyCommittedAndLeavesTheWorkerAtItsOwnLevels) {
  RecordServer records(server_, true);
  const QStringList temps{queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "A"}}),
                          queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "B"}}),
                          queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "C"}})};
  for (const QString& temp : temps)
    sql::insert(db(), QStringLiteral("opponents"), Json{{"server_id", temp.toStdString()}, {"name", "خصم"}, {"cached_at", "x"}});
  const auto levels = [] {
    return runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& worker) {
      return std::pair{sql::scalar(worker, QStringLiteral("PRAGMA synchronous"))->toInt(),
                       sql::scalar(worker, QStringLiteral("PRAGMA wal_autocheckpoint"))->toInt()};
    }));
  };
  const auto before = levels();

  flush();
  ASSERT_EQ(records.appliedTotal(), 3);
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_reader"));
    other.setDatabaseName(db().databaseName());
    ASSERT_TRUE(other.open());
    EXPECT_EQ(sql::scalar(other, QStringLiteral("SELECT COUNT(*) FROM pending_mutations"))->toInt(), 0);
    QStringList ids;
    for (const Json& row : sql::select(other, QStringLiteral("SELECT server_id FROM opponents ORDER BY rowid")))
      ids << json::textForm(row["server_id"]);
    EXPECT_EQ(ids, (QStringList{"100", "101", "102"}));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other_reader"));
  EXPECT_EQ(levels(), before);
  EXPECT_EQ(before.first, 2);  // FULL: the account file syncs every commit of its own
}

// Signed out and into another account while a write was on its way: the flush writes nothing into
// the other account's file, whose entry has the same id; the first account's write goes out again,
// under its key, when that account is back.
TEST_F(SyncManagerTest, AFlushThatOutlivesItsAccountTouchesNothingOfTheNext) {
  RecordServer records(server_, true);
  records.delays[1] = 300;
  const QString firstTemp = queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "A"}});
  const QString firstKey = text(entries().front(), "local_uuid");
  const QString first = DbManager::openUserIdentifier().value();
  const qint64 firstId = idOfTemp(firstTemp);

  const auto running = testing::launch(manager().flush());
  testing::waitUntil([&] { return !server_.requests().empty(); });
  DbManager::closeUser();
  DbManager::initUser(QStringLiteral("other@office.test"));
  const QString otherTemp = queue(QStringLiteral("/opponents"), "opponent", Json{{"of", "B"}});
  ASSERT_EQ(idOfTemp(otherTemp), firstId);
  testing::waitUntil([&] { return running->done; });
  EXPECT_FALSE(running->error);
  const Json other = entries().front();
  EXPECT_EQ(text(other, "status"), "pending");
  EXPECT_EQ(other["attempts"], 0);
  EXPECT_EQ(OutboxService::resolve(firstTemp), std::nullopt);
  EXPECT_EQ(records.appliedTotal(), 1);

  sql::run(db(), QStringLiteral("DELETE FROM pending_mutations"));
  DbManager::closeUser();
  DbManager::initUser(first);
  EXPECT_EQ(text(entries().front(), "status"), "syncing");
  flush();
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(records.applied(firstKey.toUtf8()), 1);
  EXPECT_EQ(OutboxService::resolve(firstTemp), QStringLiteral("100"));
}

}  // namespace
}  // namespace corvel
