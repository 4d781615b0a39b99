/*
 * Checks when a write goes to the server, when it waits in the outbox and when it is refused, and
 * what the caller's callbacks see in each case. A write is given an endpoint, an entity type, a
 * server call and a payload; the call receives the write's key and sends it as a header, and a
 * queued write keeps that key as its local_uuid so that a replay can be matched with the first
 * attempt. The tests set the connection and the scripted answers first, run one write, let the
 * background work settle, and then compare the server's requests with the rows left in the outbox.
 */
#include <gtest/gtest.h>

#include "corvel/core/services/offline_write.h"
#include "tests/sync/sync_fixture.h"

namespace corvel {
namespace {

using testing::RecordServer;
using testing::runSync;
using testing::SyncTest;

// The server calls a repository would make, with the write's key in its header.
QCoro::Task<Json> postWithKey(QString path, Json body, QString key) {
  // Path, body and key are taken by value because a coroutine keeps its parameters in its own
  // frame. References could dangle once the caller's expression has ended and the request is still
  // under way.
  ApiBody sent(std::move(body));
  co_return co_await ApiHelper::post(std::move(path), std::move(sent),
                                      ApiOptions().withHeader(kIdempotencyKeyHeader, key.toUtf8()));
}

// True only for a boolean success that is true. An absent field or a value such as 1 counts as
// false, and the type is tested before get<bool>() because that would throw on a non-boolean. An
// HTTP error is not turned into false: it leaves through the co_await as an exception.
QCoro::Task<bool> acceptedWithKey(QString path, QString key) {
  const Json answer = co_await postWithKey(std::move(path), Json::object(), std::move(key));
  const Json* success = json::find(answer, "success");
  co_return success && success->is_boolean() && success->get<bool>();
}

// The returned function copies its captures into the coroutine it starts, so it may itself be
// destroyed while the request runs.
ServerCall<Json> post(const QString& path, const Json& body) {
  return [path, body](QString key) { return postWithKey(path, body, std::move(key)); };
}

// The yes-or-no counterpart of post(), in the form that updateAware and deleteAware take.
ServerCall<bool> ask(const QString& path) {
  return [path](QString key) { return acceptedWithKey(path, std::move(key)); };
}

class OfflineWriteTest : public SyncTest {
 protected:
  // The key every request to the path carried; empty when there was none or they differ.
  QString onlyKey(const QString& path) const {
    // A set folds repeated keys into one, so an online attempt and its replay under the same key
    // still count as one. A request without the header adds an empty string, which makes the
    // result empty either way.
    QSet<QString> keys;
    for (const auto& request : server_.requestsTo(path)) keys << QString::fromUtf8(request.header(kIdempotencyKeyHeader));
    return keys.size() == 1 ? *keys.begin() : QString();
  }
  // Looks at the first entry only, so it is meant for an outbox that holds a single write.
  static QString localUuid() { return entries().empty() ? QString() : text(entries().front(), "local_uuid"); }
};

TEST_F(OfflineWriteTest, ACreateWithoutAConnectionIsQueuedUnderTheTemporaryIdOfItsLocalRow) {
  setOnline(false);
  QString queuedId;
  bool synced = false;
  // Of the two callbacks, the first runs when the write is queued and receives the temporary id,
  // the second when the server has answered. Offline only the first may run, and the result then
  // carries neither data nor the synced flag.
  const auto result = runSync(OfflineWrite::run<Json>(
      QStringLiteral("/opponents"), QStringLiteral("opponent"), post(QStringLiteral("/opponents"), Json::object()),
      Json{{"name", "خصم"}}, [&](const QString& tempId) { queuedId = tempId; }, [&](const Json&) { synced = true; }));
  EXPECT_FALSE(result.synced);
  EXPECT_FALSE(result.data);
  EXPECT_FALSE(synced);
  EXPECT_TRUE(server_.requests().empty());
  ASSERT_EQ(entries().size(), 1u);
  const Json row = entries().front();
  // The id given to the caller for its local row is the one kept in the outbox, which is what ties
  // the two together.
  EXPECT_EQ(text(row, "temp_server_id"), queuedId);
  EXPECT_EQ(text(row, "op"), "create");
  EXPECT_EQ(text(row, "status"), "pending");
  EXPECT_TRUE(text(row, "local_uuid").startsWith(QLatin1String("mut_")));
}

TEST_F(OfflineWriteTest, ARefusalReachesTheCallerAndQueuesNothing) {
  // The base URL ends in /api, so the endpoint /opponents given to the write is /api/opponents at
  // the server.
  server_.onJson("POST", "/api/opponents", 422, Json{{"message", "الاسم مطلوب"}});
  bool queued = false;
  const ApiException created = testing::apiErrorOf(OfflineWrite::run<Json>(
      QStringLiteral("/opponents"), QStringLiteral("opponent"), post(QStringLiteral("/opponents"), Json::object()),
      Json::object(), [&](const QString&) { queued = true; }, nullptr));
  EXPECT_EQ(created.statusCode(), 422);
  // A change is refused in the same way as a create. Its queued callback takes no temporary id,
  // since the record already exists.
  const ApiException changed = testing::apiErrorOf(OfflineWrite::update<Json>(
      QStringLiteral("/opponents"), QStringLiteral("opponent"), post(QStringLiteral("/opponents"), Json::object()),
      Json::object(), [&] { queued = true; }, nullptr));
  EXPECT_EQ(changed.statusCode(), 422);
  EXPECT_FALSE(queued);
  EXPECT_TRUE(entries().empty());
}

TEST_F(OfflineWriteTest, AnAnsweredCreateIsStoredAndItsKeyWasSent) {
  RecordServer records(server_, true);
  Json stored;
  const auto result = runSync(OfflineWrite::run<Json>(
      QStringLiteral("/opponents"), QStringLiteral("opponent"), post(QStringLiteral("/opponents"), Json::object()),
      Json::object(), nullptr, [&](const Json& answer) { stored = answer; }));
  EXPECT_TRUE(result.synced);
  // The record server numbers its records from 100, so this is the first one it made.
  EXPECT_EQ(stored["data"]["id"], 100);
  // The key goes out with the very first online attempt and not just with replays, although
  // nothing was ever queued.
  EXPECT_TRUE(onlyKey(QStringLiteral("/api/opponents")).startsWith(QLatin1String("mut_")));
  EXPECT_TRUE(entries().empty());
}

// The server applied the create but its answer never came: the write is queued under the key of
// the online attempt, so its replay carries the same key and a server that honours it keeps one
// record.
TEST_F(OfflineWriteTest, ACreateWhoseAnswerTimedOutIsQueuedUnderTheKeyItWasSentWith) {
  // The flag says whether the server recognises a repeated key. The client behaves the same in
  // both rounds; only the number of records and the id that the local row ends up with differ.
  for (const bool honours : {true, false}) {
    SCOPED_TRACE(honours);
    server_.clearRequests();
    RecordServer records(server_, honours);
    // The delay of 2500 outlasts the longer timeout of 2000 set on the next line, so the caller
    // gives up on a create that the server carries out all the same.
    records.delays[1] = 2500;
    ApiHelper::setTimeoutsForTesting(std::pair{2000, 1000});
    QString queuedId;
    QString queuedKey;
    const auto result = runSync(OfflineWrite::run<Json>(
        QStringLiteral("/opponents"), QStringLiteral("opponent"), post(QStringLiteral("/opponents"), Json::object()),
        Json{{"name", "خ"}},
        [&](const QString& tempId) {
          queuedId = tempId;
          queuedKey = localUuid();  // read before the flush that the write starts
        },
        nullptr));
    EXPECT_FALSE(result.synced);
    ASSERT_FALSE(queuedId.isEmpty());
    // Taken from what the server received, so the comparison below is between the key really sent
    // and the key stored.
    const QString firstKey = QString::fromUtf8(server_.requestsTo(QStringLiteral("/api/opponents")).front().header(kIdempotencyKeyHeader));
    EXPECT_FALSE(firstKey.isEmpty());
    EXPECT_EQ(queuedKey, firstKey);
    // The replay and the next round run under the ordinary timeouts again.
    ApiHelper::setTimeoutsForTesting(std::nullopt);

    // The online attempt was its first: the write is due when its first back-off has passed.
    settle();
    const Json queued = entries().front();
    EXPECT_EQ(text(queued, "status"), "failed");
    // The online try is counted as attempt 1, so the entry starts out as failed and not as
    // pending.
    EXPECT_EQ(queued["attempts"], 1);
    EXPECT_EQ(text(queued, "last_error"), QStringLiteral("انتهت مهلة الاتصال بالخادم"));
    // Too early: the back-off has not passed, so this flush sends nothing and the server still has
    // one request.
    flush();
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/opponents")).size(), 1u);
    // The fixture's clock is moved instead of waiting. These 5000 ms are enough to make the entry
    // due for the second flush.
    clock_.advanceMs(5000);
    flush();
    const auto sent = server_.requestsTo(QStringLiteral("/api/opponents"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(sent.back().header(kIdempotencyKeyHeader)), firstKey);
    // The same key reaches the server twice. If it is honoured, the replay finds the first record
    // and the total stays 1; if it is ignored, a second record makes it 2.
    EXPECT_EQ(records.appliedTotal(), honours ? 1 : 2);
    EXPECT_TRUE(entries().empty());
    // A server that ignores the key made a second record, and the local row follows that one.
    EXPECT_EQ(OutboxService::resolve(queuedId), honours ? QStringLiteral("100") : QStringLiteral("101"));
    server_.handler = nullptr;
  }
}

// The server does not know a temporary id: a write that names a record still in the outbox, at
// any depth of its payload, in its endpoint or in a parent reference, goes straight to the outbox
// as a plain waiting write. A user's text that only begins with "tmp_" is no such id.
TEST_F(OfflineWriteTest, AWriteNamingARecordStillInTheOutboxIsNeverTriedOnline) {
  const std::string temp = "tmp_1765000000000000_7";
  const QString tempText = QString::fromStdString(temp);
  const Json nested{{"title", "ق"}, {"clients", Json::array({Json{{"id", temp}, {"role", "مدعي"}}})}};
  struct Case {
    const char* name;
    // Holds a function and not a task, because a QCoro task starts running as soon as it is
    // created. Ready-made tasks would all write to the outbox while the table is being built.
    std::function<QCoro::Task<bool>()> write;
  };
  // Reduces a write's result to its synced flag, so that creates and changes fit in one table with
  // the aware calls, which return a plain bool. The task is taken by value and so lives in the
  // coroutine's frame.
  auto created = [](QCoro::Task<OfflineWriteResult<Json>> task) -> QCoro::Task<bool> {
    const auto result = co_await std::move(task);
    co_return result.synced;
  };
  const Case cases[] = {
      {"a create whose nested list names it",
       [&] {
         return created(OfflineWrite::run<Json>("/cases", "case", post("/cases", nested), nested, nullptr, nullptr));
       }},
      {"a create with a parent reference",
       [&] {
         // The payload is empty here; the parent reference alone has to hold the write back.
         return created(OfflineWrite::run<Json>("/add/session", "session", post("/add/session", Json::object()),
                                                Json::object(), nullptr, nullptr, {}, {ParentRef{"case_id", tempText}}));
       }},
      {"a change whose endpoint names it",
       [&] {
         return created(OfflineWrite::update<Json>("/opponents/" + tempText + "/edit", "opponent",
                                                   post("/opponents/x/edit", Json::object()), Json::object(), nullptr,
                                                   nullptr));
       }},
      {"an applied change",
       [&] {
         return OfflineWrite::updateAware("/works/status", "administrative_work", [] {}, ask("/works/status"),
                                          Json{{"id", temp}});
       }},
      {"a deletion whose endpoint names it",
       [&] { return OfflineWrite::deleteAware("/opponents/" + tempText, "opponent", "DELETE", [] {}, ask("/opponents/x")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty outbox, which the count of exactly one entry below relies on.
    sql::run(db(), QStringLiteral("DELETE FROM pending_mutations"));
    runSync(c.write());
    settle();
    // The device is online throughout, so the absence of requests comes from the temporary id and
    // not from the connection.
    EXPECT_TRUE(server_.requests().empty());
    ASSERT_EQ(entries().size(), 1u);
    // Waiting for the record: the flush that queueing started could not resolve it either.
    const QString error = text(entries().front(), "last_error");
    EXPECT_TRUE(error.isEmpty() || error == QLatin1String("parent not synced yet")) << error.toStdString();
  }
  RecordServer records(server_, true);
  // The deletion from the last case is still waiting in the outbox, and it does not hold back this
  // unrelated create.
  const auto typed = runSync(OfflineWrite::run<Json>("/opponents", "opponent", post("/opponents", Json{{"notes", "tmp_notes"}}),
                                                     Json{{"notes", "tmp_notes"}}, nullptr, nullptr));
  EXPECT_TRUE(typed.synced);
}

TEST_F(OfflineWriteTest, UpdateAwareAppliesWhatTheServerTookOrWillTakeAndRefusesTheRest) {
  // The last three fields are the expectations: what the caller is told, whether the local change
  // was made, and whether an entry waits. A clear no (success false, 403, 404) leaves everything
  // alone. A passing trouble (503, 429) or no connection makes the local change at once and queues
  // the write.
  struct Case {
    const char* name;
    bool online;
    int status;  // the server's answer status; 200 answers with `success`
    bool success;
    bool result;
    bool applied;
    bool queued;
  };
  const Case cases[] = {
      {"accepted", true, 200, true, true, true, false},
      {"answered false", true, 200, false, false, false, false},
      {"forbidden", true, 403, false, false, false, false},
      {"not found", true, 404, false, false, false, false},
      {"unavailable", true, 503, false, true, true, true},
      {"rate limited", true, 429, false, true, true, true},
      {"offline", false, 200, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql::run(db(), QStringLiteral("DELETE FROM pending_mutations"));
    server_.clearRequests();
    setOnline(c.online);
    // The case's index in the table gives each case its own path: the fifth, "unavailable", uses
    // /works/4/status. That works because c is a reference into the array, and it keeps one case's
    // scripted answers away from the next.
    const QString path = QStringLiteral("/works/%1/status").arg(&c - cases);
    server_.onJson("POST", "/api" + path, c.status, Json{{"success", c.success}, {"message", "لا"}});
    bool applied = false;
    const bool result = runSync(OfflineWrite::updateAware(path, QStringLiteral("administrative_work"), [&] { applied = true; },
                                                          ask(path), Json{{"status", "done"}}));
    settle();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(applied, c.applied);
    const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM pending_mutations WHERE status != 'done'"));
    EXPECT_EQ(!rows.empty(), c.queued);
    // Offline there was no request whose key could be compared. Online the entry must carry the
    // key of the attempt, and onlyKey() returns an empty string if a replay had used another one.
    if (c.queued && c.online) EXPECT_EQ(text(rows.front(), "local_uuid"), onlyKey("/api" + path));
    if (!rows.empty()) EXPECT_EQ(text(rows.front(), "op"), "update");
  }
}

TEST_F(OfflineWriteTest, DeleteAwareByTheServersAnswer) {
  // Differs from the table for changes in one answer: a 404 means the record is already gone,
  // which is what a deletion wants, so it is applied and not queued. A 403 is still a refusal, and
  // a 500 queues the deletion.
  struct Case {
    const char* name;
    bool online;
    int status;
    bool success;
    bool result;
    bool applied;
    bool queued;
  };
  const Case cases[] = {
      {"accepted", true, 200, true, true, true, false},
      {"answered false", true, 200, false, false, false, false},
      {"gone already", true, 404, false, true, true, false},
      {"forbidden", true, 403, false, false, false, false},
      {"server error", true, 500, false, true, true, true},
      {"offline", false, 200, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql::run(db(), QStringLiteral("DELETE FROM pending_mutations"));
    setOnline(c.online);
    const QString path = QStringLiteral("/opponents/%1").arg(&c - cases);
    // Two routes are scripted because the online call posts to the path with /delete added, while
    // the queued entry names the plain path and the DELETE method.
    server_.onJson("POST", "/api" + path + "/delete", c.status, Json{{"success", c.success}});
    server_.onJson("DELETE", "/api" + path, c.status, Json{{"success", c.success}});
    bool applied = false;
    const bool result = runSync(OfflineWrite::deleteAware(path, QStringLiteral("opponent"), QStringLiteral("DELETE"),
                                                          [&] { applied = true; }, ask(path + "/delete"), Json{{"id", 9}}));
    settle();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(applied, c.applied);
    const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM pending_mutations WHERE status != 'done'"));
    // Stops the test on a mismatch, since the checks below read the first row and need it to
    // exist.
    ASSERT_EQ(!rows.empty(), c.queued);
    if (c.queued) {
      EXPECT_EQ(text(rows.front(), "op"), "delete");
      EXPECT_EQ(text(rows.front(), "http_method"), "DELETE");
      EXPECT_EQ(text(rows.front(), "endpoint"), path);
    }
  }
}

// A platform that reports no connection on a machine that is online: the server's answers decide.
// Before any answer, and after a request that got none, a write waits in the outbox untried; the
// next answer (a read's) sends what waits at once, not at the minute's flush; between the two, a
// write goes to the server.
TEST_F(OfflineWriteTest, AServerThatAnswersTakesTheWritesWhateverThePlatformReports) {
  RecordServer records(server_, true);
  server_.onJson("GET", "/api/user", 200, Json{{"status", true}});
  platformReports(false);
  manager().start();
  // Returns whether the server took the change during the call; false means that it was put in the
  // outbox.
  const auto write = [](int n) {
    const Json payload{{"name", n}};
    return runSync(OfflineWrite::update<Json>(QStringLiteral("/opponents/7"), QStringLiteral("opponent"),
                                              post(QStringLiteral("/opponents/7"), payload), payload, nullptr, nullptr))
        .synced;
  };
  // Zero attempts is the point: the entry was queued without a try, unlike one that failed online
  // and already counts its first attempt.
  const auto waitsUntried = [this] {
    settle();
    const auto rows = entries();
    return rows.size() == 1 && text(rows.front(), "status") == "pending" && text(rows.front(), "attempts") == "0";
  };
  const QString online = ApiHelper::baseUrl();

  EXPECT_FALSE(write(1));
  EXPECT_TRUE(waitsUntried());
  EXPECT_TRUE(server_.requests().empty());

  // Any answered request will do. This read has nothing to do with opponents, yet it shows that
  // the server is reachable and so releases the waiting change.
  runSync(ApiHelper::get(QStringLiteral("/user")));
  testing::waitUntil([&] { return records.appliedTotal() == 1; });
  // The queued write is the record's older change: the new one goes once the flush has it done.
  settle();
  // The platform still reports no connection, but the answer to the read now counts for more.
  EXPECT_TRUE(write(2));
  EXPECT_EQ(records.appliedTotal(), 2);
  settle();
  EXPECT_TRUE(entries().empty());

  // Nothing listens on a closed port, so the read gets no answer at all, which is what makes later
  // writes wait again. An error status would still have been an answer.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  testing::apiErrorOf(ApiHelper::get(QStringLiteral("/user")));
  pointAt(online);  // a try would reach the server now: none is made
  EXPECT_FALSE(write(3));
  EXPECT_TRUE(waitsUntried());
  // Still the two changes from before: the third is in the outbox although the server could be
  // reached again.
  EXPECT_EQ(records.appliedTotal(), 2);

  // The next answer releases the third change, as the first read did for the first one, and brings
  // the total to 3.
  runSync(ApiHelper::get(QStringLiteral("/user")));
  testing::waitUntil([&] { return records.appliedTotal() == 3; });
  settle();
  EXPECT_TRUE(entries().empty());
}

TEST_F(OfflineWriteTest, DeletingARecordWhoseCreateStillWaitsSendsNothingAndTakesItsDependants) {
  setOnline(false);
  QString caseTemp;
  runSync(OfflineWrite::run<Json>(QStringLiteral("/cases"), QStringLiteral("case"), post(QStringLiteral("/cases"), Json::object()),
                                  Json::object(), [&](const QString& id) { caseTemp = id; }, nullptr));
  // The session's payload carries the case's temporary id, and that makes it a dependant of the
  // queued case.
  runSync(OfflineWrite::run<Json>(QStringLiteral("/add/session"), QStringLiteral("session"),
                                  post(QStringLiteral("/add/session"), Json::object()),
                                  Json{{"case_id", caseTemp.toStdString()}}, nullptr, nullptr));
  setOnline(true);
  bool applied = false;
  // The last argument is the temporary id of the record to delete. With it the waiting create can
  // be found and dropped: the server never heard of the case, so there is nothing to ask it to
  // delete.
  EXPECT_TRUE(runSync(OfflineWrite::deleteAware(QStringLiteral("/cases/") + caseTemp, QStringLiteral("case"),
                                                QStringLiteral("DELETE"), [&] { applied = true; },
                                                ask(QStringLiteral("/cases/x")), Json::object(), caseTemp)));
  EXPECT_TRUE(applied);
  // Two entries were waiting. The session goes with its case, because without the case its case_id
  // could never be resolved.
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(OfflineWriteTest, DeletingARecordWhoseCreateIsBeingReplayedWaitsInTheOutbox) {
  setOnline(false);
  QString temp;
  runSync(OfflineWrite::run<Json>(QStringLiteral("/opponents"), QStringLiteral("opponent"),
                                  post(QStringLiteral("/opponents"), Json::object()), Json::object(),
                                  [&](const QString& id) { temp = id; }, nullptr));
  // Claiming marks the create as being sent, as a running flush would. It can no longer simply be
  // dropped, because the server may already be making the record.
  ASSERT_TRUE(OutboxService::claim(idOfTemp(temp)));
  setOnline(true);
  bool applied = false;
  EXPECT_TRUE(runSync(OfflineWrite::deleteAware(QStringLiteral("/opponents/") + temp, QStringLiteral("opponent"),
                                                QStringLiteral("DELETE"), [&] { applied = true; },
                                                ask(QStringLiteral("/opponents/x")), Json::object(), temp)));
  // The local row goes at once even though the server's copy has yet to be deleted.
  EXPECT_TRUE(applied);
  EXPECT_TRUE(server_.requests().empty());
  // The deletion is queued behind the create it depends on, so it is the last entry. Its endpoint
  // still holds the temporary id, as the real one is not known yet.
  const auto last = entries().back();
  EXPECT_EQ(text(last, "op"), "delete");
  EXPECT_EQ(text(last, "endpoint"), QStringLiteral("/opponents/") + temp);
}

TEST_F(OfflineWriteTest, AnEmployeeDeletionWithoutAConnectionIsQueuedAsTheEmployeeDelete) {
  setOnline(false);
  bool applied = false;
  // Unlike the other writes, remove() is given neither endpoint nor entity type; the values
  // checked below are filled in by the call itself. The payload's id is what names the employee.
  const auto result = runSync(OfflineWrite::remove<Json>(post(QStringLiteral("/employee/delete"), Json::object()),
                                                         Json{{"id", 4}}, [&] { applied = true; }));
  EXPECT_FALSE(result.synced);
  EXPECT_TRUE(applied);
  const Json row = entries().front();
  EXPECT_EQ(text(row, "endpoint"), "/employee/delete");
  EXPECT_EQ(text(row, "entity_type"), "employee");
  EXPECT_EQ(text(row, "http_method"), "DELETE");
  EXPECT_EQ(text(row, "op"), "delete");
}

}  // namespace
}  // namespace corvel
