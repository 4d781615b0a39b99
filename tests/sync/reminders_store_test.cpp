// Reminders on the device and on the server: the per-account list and the older shared list,
// saves and deletes online, offline and refused, the sync with its merge and device upload, and
// the chain that keeps a write made during a sync from being lost in the merge.

#include <QUrl>

#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/reminders/data/reminder_sync.h"
#include "corvel/features/reminders/data/reminders_repository.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// The id is worked into the name and the email, so two accounts differ in each of these. The dates
// are fixed in UTC and do not depend on the test clock.
UserModel account(qint64 id) {
  UserModel user;
  user.id = id;
  user.name = QStringLiteral("محامي %1").arg(id);
  user.email = QStringLiteral("u%1@office.test").arg(id);
  user.userType = QStringLiteral("lawyer");
  user.createdAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
  user.updatedAt = user.createdAt;
  return user;
}

// Works on the repository directly, with account 7 signed in. Expected lists are therefore looked
// up under uid "7" unless a test switches accounts.
class ReminderStoreTest : public SyncTest {
 protected:
  // The order matters: the base fixture prepares storage and clock, then the static memory of
  // recent writes is emptied so ids reused between tests do not affect a merge, and then the
  // account signs in.
  void SetUp() override {
    SyncTest::SetUp();
    RemindersRepository::clearRecentForTesting();
    signInAs(7);
  }

  // The token is built from the id, so account 7 sends "Bearer t7" and a request can be traced to
  // its account.
  void signInAs(qint64 id) { runSync(AuthStorageService::startSession(account(id), QStringLiteral("t%1").arg(id), true)); }

  // Times come from the test clock. Two calls with the same arguments give equal JSON as long as
  // the clock has not moved, which the online save test relies on when it compares a PUT body.
  ReminderModel reminder(const QString& id, const QString& title = QStringLiteral("تجديد التوكيل")) const {
    ReminderModel r;
    r.id = id;
    r.title = title;
    r.description = QStringLiteral("قبل الجلسة");
    r.deadline = clock_.now().addDays(3);
    r.createdAt = clock_.now();
    r.updatedAt = clock_.now();
    return r;
  }
  static QStringList ids(const QList<ReminderModel>& list) {
    QStringList out;
    for (const ReminderModel& r : list) out << r.id;
    return out;
  }
  // Reads the stored JSON directly instead of asking the repository, because getReminders can
  // itself move the older shared list. An account without a stored list gives an empty result.
  static QStringList storedIds(const QString& uid) {
    QStringList out;
    const Json list = LocalKeyValueStorage::get(RemindersRepository::listKey(uid));
    for (const Json& item : list) out << json::textForm(item["id"]);
    return out;
  }
  // Writes the list past the repository: no request, no outbox entry and no record of a recent
  // write. To a sync such reminders look like ones saved long ago.
  static void store(const QString& uid, const QList<ReminderModel>& list) {
    Json array = Json::array();
    for (const ReminderModel& r : list) array.push_back(r.toJson());
    LocalKeyValueStorage::save(RemindersRepository::listKey(uid), array);
  }
  // A delay holds the answer back, so that a test can act while the sync is waiting for it.
  void serverLists(const QList<ReminderModel>& list, int delayMs = 0) {
    Json data = Json::array();
    for (const ReminderModel& r : list) data.push_back(r.toJson());
    server_.on("GET", "/api/reminders", CannedAnswer::json(200, Json{{"success", true}, {"data", data}}, delayMs));
  }
  // Writes are accepted and GETs fall through to the route set by serverLists, so the two helpers
  // can be combined in one test.
  void acceptWrites() {
    server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method == QLatin1String("GET")) return std::nullopt;
      return CannedAnswer::json(200, Json{{"success", true}});
    };
  }
  // Marks the account's device list as offered already, so a sync only reads and merges.
  static void uploaded(const QString& uid) { LocalKeyValueStorage::save(RemindersRepository::uploadedKey(uid), true); }

  RemindersRepository repository_;
};

// Ownership of the shared list passes once. The first read by account 7 copies it under that
// account's key and removes the shared key, so account 8 finds nothing to take, and account 7
// still has it after signing in again.
TEST_F(ReminderStoreTest, TheOlderSharedListGoesToTheFirstAccountWithAnIdAndNoOneElse) {
  LocalKeyValueStorage::save(QStringLiteral("reminders"), Json::array({reminder(QStringLiteral("old")).toJson()}));
  EXPECT_EQ(ids(runSync(repository_.getReminders())), QStringList{QStringLiteral("old")});
  EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("old")});
  // Removing the shared key is what stops the next account from taking the same reminders.
  EXPECT_TRUE(LocalKeyValueStorage::get(QStringLiteral("reminders")).is_null());

  signInAs(8);
  EXPECT_TRUE(runSync(repository_.getReminders()).isEmpty());
  EXPECT_TRUE(storedIds(QStringLiteral("8")).isEmpty());
  signInAs(7);
  EXPECT_EQ(ids(runSync(repository_.getReminders())), QStringList{QStringLiteral("old")});
}

TEST_F(ReminderStoreTest, WithoutAStoredAccountTheSharedListIsNotTaken) {
  // Without stored user data the uid falls back to "default". That is not a real account, so
  // handing it the shared list would take the reminders from the account that signs in later.
  LocalKeyValueStorage::remove(QStringLiteral("user_data"));
  const Json legacy = Json::array({reminder(QStringLiteral("old")).toJson()});
  LocalKeyValueStorage::save(QStringLiteral("reminders"), legacy);
  EXPECT_EQ(RemindersRepository::currentUid(), QStringLiteral("default"));
  EXPECT_TRUE(runSync(repository_.getReminders()).isEmpty());
  EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("reminders")), legacy);
}

TEST_F(ReminderStoreTest, AnOnlineSavePutsTheWholeReminderUnderItsEncodedIdAndReplacesInPlace) {
  acceptWrites();
  // Records the URLs as the client asked for them, so the percent-encoding of the id can be
  // checked on the text itself.
  LoopbackManager routed(server_.port());
  ApiHelper::setNetworkManagerForTesting(&routed);
  runSync(repository_.saveReminder(reminder(QStringLiteral("first"))));
  runSync(repository_.saveReminder(reminder(QStringLiteral("a b/c"))));
  runSync(repository_.saveReminder(reminder(QStringLiteral("first"), QStringLiteral("معدّل"))));

  std::vector<RecordedRequest> puts;
  for (const RecordedRequest& r : server_.requests()) {
    const Json body = r.json();
    // The PUT is picked out by the id in its body, which keeps the check on the path separate from
    // the search.
    if (body.is_object() && body.value("id", std::string()) == "a b/c") puts.push_back(r);
  }
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].method, QStringLiteral("PUT"));
  EXPECT_EQ(puts[0].json(), reminder(QStringLiteral("a b/c")).toJson());
  EXPECT_FALSE(puts[0].header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(puts[0].header("Authorization"), "Bearer t7");
  ASSERT_EQ(routed.originalUrls.size(), 3);
  // Three saves were made, so index 1 is the second. The space becomes %20 and the slash %2F; a
  // bare slash would split the id into two path segments.
  EXPECT_TRUE(routed.originalUrls[1].toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/api/reminders/a%20b%2Fc")))
      << routed.originalUrls[1].toString(QUrl::FullyEncoded).toStdString();

  const QList<ReminderModel> stored = runSync(repository_.getReminders());
  // The third save reuses the id "first" with a new title. It replaces the entry at its old
  // position instead of appending, so the order stays as it was.
  EXPECT_EQ(ids(stored), (QStringList{QStringLiteral("first"), QStringLiteral("a b/c")}));
  EXPECT_EQ(stored[0].title, QStringLiteral("معدّل"));
  EXPECT_TRUE(entries().empty());
}

TEST_F(ReminderStoreTest, ARefusedSaveReportsTheServerAndStoresNothing) {
  struct Case {
    int status;
    Json body;
    int expectedStatus;
    QString expectedMessage;
  };
  // Refusals inside a 200 answer are reported as 422, with the server's message if there is one
  // and a general text otherwise. An answer that is not an object counts as a refusal as well. A
  // real HTTP error keeps its own status, and its text is not checked here.
  const QList<Case> cases{
      {200, Json{{"success", false}, {"message", "العنوان مكرر"}}, 422, QStringLiteral("العنوان مكرر")},
      {200, Json{{"status", false}}, 422, QStringLiteral("تعذّر حفظ التذكير")},
      {200, Json::array(), 422, QStringLiteral("تعذّر حفظ التذكير")},
      {500, Json{{"message", "boom"}}, 500, QString()},
  };
  for (const Case& c : cases) {
    server_.handler = [&c](const RecordedRequest&) -> std::optional<CannedAnswer> {
      return CannedAnswer::json(c.status, c.body);
    };
    const ApiException error = apiErrorOf(repository_.saveReminder(reminder(QStringLiteral("x"))));
    EXPECT_EQ(error.statusCode(), c.expectedStatus) << c.body.dump();
    if (!c.expectedMessage.isEmpty()) EXPECT_EQ(error.message(), c.expectedMessage);
  }
  // A refused save leaves neither a stored reminder nor an outbox entry, since repeating it would
  // be refused again. That differs from an offline save, which leaves both.
  EXPECT_TRUE(runSync(repository_.getReminders()).isEmpty());
  EXPECT_TRUE(entries().empty());
}

TEST_F(ReminderStoreTest, AnOfflineSaveStoresAtOnceAndQueuesOnePutWhoseEndpointGivesTheIdBack) {
  goOffline();
  runSync(repository_.saveReminder(reminder(QStringLiteral("a b/c"))));
  // The reminder is on the device before the server has heard of it, and the queued PUT carries
  // the delivery.
  EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("a b/c")});
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(text(queued[0], "endpoint"), QStringLiteral("/reminders/a%20b%2Fc"));
  EXPECT_EQ(text(queued[0], "http_method"), QStringLiteral("PUT"));
  EXPECT_EQ(text(queued[0], "op"), QStringLiteral("update"));
  EXPECT_EQ(text(queued[0], "entity_type"), QStringLiteral("reminder"));
  // The id has to survive the round trip: "a b/c" is queued as a%20b%2Fc and decoded back to "a
  // b/c". An id that came back changed would not match its reminder when undelivered ones are
  // looked for.
  EXPECT_EQ(reminder_sync::reminderIdsFromEndpoints(OutboxService::unsyncedEndpoints(QStringLiteral("reminder"))),
            QSet<QString>{QStringLiteral("a b/c")});
}

// The name is taken by value because the coroutine's frame outlives the call that started it; a
// reference could dangle while the turn is awaited. The list behind the pointer must live until
// the turn is over.
QCoro::Task<void> takeTurn(QStringList* order, QString name) {
  ReminderWriteChain& chain = ReminderWriteChain::instance();
  co_await chain.acquire();
  *order << name;
  chain.release();
}

TEST(ReminderWriteChainTest, StepsRunOneAtATimeInTheOrderTheyAsked) {
  ReminderWriteChain& chain = ReminderWriteChain::instance();
  // The test takes the first turn itself, so both launched steps have to queue behind it.
  runSync(chain.acquire());
  QStringList order;
  auto second = launch(takeTurn(&order, QStringLiteral("second")));
  auto third = launch(takeTurn(&order, QStringLiteral("third")));
  // Gives the waiting steps a chance to run, so the empty list shows that the chain holds them and
  // not that they were never scheduled.
  QCoreApplication::processEvents();
  EXPECT_TRUE(order.isEmpty()) << "nothing starts while a step runs";
  chain.release();
  // Waiting for the third is enough: if turns are kept, the second has finished by then, which the
  // next check confirms. Both steps release the chain, leaving the shared instance free for later
  // tests.
  waitUntil([&] { return third->done; });
  EXPECT_TRUE(second->done);
  EXPECT_EQ(order, (QStringList{"second", "third"}));
}

// The query has to be cut off before the last segment is taken. In "/reminders/a%20b?x=1/2" the
// final slash lies inside the query, so splitting first would give "2" instead of "a b".
TEST(ReminderSyncRules, EndpointIdsAreTheDecodedLastSegmentWithoutTheQuery) {
  const QSet<QString> ids = reminder_sync::reminderIdsFromEndpoints(
      {QStringLiteral("/reminders/a%20b?x=1/2"), QStringLiteral("/reminders/plain"), QStringLiteral("/reminders/%D8%B9")});
  EXPECT_EQ(ids, (QSet<QString>{QStringLiteral("a b"), QStringLiteral("plain"), QStringLiteral("ع")}));
}

// With b, d and gone kept, the server supplies a and c in its own order. The device's copies of
// kept ids follow in device order, d then b. The device's a loses to the server's, e is dropped as
// neither kept nor on the server, and gone adds nothing because the device has no copy.
TEST(ReminderSyncRules, KeptIdsTakeTheDevicesCopyAndUnkeptDeviceOnlyOnesDisappear) {
  using Item = std::pair<QString, QString>;  // id, version
  const std::function<QString(const Item&)> idOf = [](const Item& item) { return item.first; };
  const QList<Item> server{{"a", "server"}, {"b", "server"}, {"c", "server"}};
  const QList<Item> local{{"d", "device"}, {"b", "device"}, {"e", "device"}, {"a", "device"}};
  const QList<Item> merged = reminder_sync::mergeServerWithUnsynced(idOf, server, local, {"b", "d", "gone"});
  EXPECT_EQ(merged, (QList<Item>{{"a", "server"}, {"c", "server"}, {"d", "device"}, {"b", "device"}}));
}

TEST_F(ReminderStoreTest, DeletingAReminderThatNeverReachedTheServerCancelsItsPutAndCountsA404AsDone) {
  goOffline();
  runSync(repository_.saveReminder(reminder(QStringLiteral("r1"))));
  runSync(repository_.saveReminder(reminder(QStringLiteral("r2"))));
  // Each reminder has its own queued PUT, so cancelling the one for r1 must leave the one for r2
  // alone.
  ASSERT_EQ(entries().size(), 2u);
  setOnline(true);
  pointAt(server_.baseUrl() + QStringLiteral("/api"));
  // The server does not know r1, because its PUT was never delivered. The resulting 404 means
  // there is nothing left to delete, and the delete must succeed instead of bringing the reminder
  // back.
  server_.onJson("DELETE", "/api/reminders/r1", 404, Json{{"message", "Not Found"}});
  runSync(repository_.deleteReminder(QStringLiteral("r1")));
  // Outstanding work is finished before requests are counted, so a late PUT for r1 would still be
  // noticed.
  settle();
  EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("r2")});
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/reminders/r1")).size() == 1u) << "only the DELETE, no PUT";
}

TEST_F(ReminderStoreTest, ARefusedDeleteKeepsTheReminderAndAnOfflineOneIsQueued) {
  store(QStringLiteral("7"), {reminder(QStringLiteral("r1")), reminder(QStringLiteral("r2"))});
  server_.onJson("DELETE", "/api/reminders/r1", 200, Json{{"success", false}});
  // The handler for ApiException comes first so that an error of that type is reported as the
  // wrong kind instead of being taken for the general error expected below it.
  try {
    runSync(repository_.deleteReminder(QStringLiteral("r1")));
    ADD_FAILURE() << "no error";
  } catch (const ApiException&) {
    ADD_FAILURE() << "a refused delete is a general error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("تعذّر حذف التذكير"));
  }
  // After a refusal both reminders are still stored: the device does not drop what the server
  // still has.
  EXPECT_EQ(storedIds(QStringLiteral("7")), (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));

  goOffline();
  // Offline there is no answer to wait for, so the reminder leaves the device at once and a DELETE
  // is queued for later.
  runSync(repository_.deleteReminder(QStringLiteral("r2")));
  EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("r1")});
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(text(queued[0], "http_method"), QStringLiteral("DELETE"));
  EXPECT_EQ(text(queued[0], "endpoint"), QStringLiteral("/reminders/r2"));
}

TEST_F(ReminderStoreTest, TheSyncMergesTheServersListWithWhatTheDeviceHasNotDelivered) {
  uploaded(QStringLiteral("7"));
  // r1 waits in the outbox; r3 was saved before the sync started and the server dropped it.
  goOffline();
  ReminderModel deviceR1 = reminder(QStringLiteral("r1"), QStringLiteral("نسخة الجهاز"));
  runSync(repository_.saveReminder(deviceR1));
  // Overwrites the stored list so that r3 sits on the device without an outbox entry, while r1
  // keeps the entry from its offline save.
  store(QStringLiteral("7"), {deviceR1, reminder(QStringLiteral("r3"))});
  // Puts the save of r1 clearly before the sync, so its outbox entry is the reason the device's
  // copy is kept, not the fact that it was written recently.
  clock_.advanceMs(60000);
  setOnline(true);
  pointAt(server_.baseUrl() + QStringLiteral("/api"));
  // Delivery in the background is stopped, and PUTs are answered with 503, so the write of r1 is
  // still undelivered when the merge runs.
  manager().stop();
  server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method == QLatin1String("PUT")) return CannedAnswer::json(503, Json{{"message", "later"}});
    return std::nullopt;
  };
  serverLists({reminder(QStringLiteral("r2")), reminder(QStringLiteral("r1"), QStringLiteral("نسخة الخادم"))});

  const QList<ReminderModel> merged = runSync(repository_.syncFromServer());
  // r2 comes from the server and the device's r1 is appended after it. r3 is gone, because it is
  // neither on the server nor waiting to be sent.
  EXPECT_EQ(ids(merged), (QStringList{QStringLiteral("r2"), QStringLiteral("r1")}));
  EXPECT_EQ(merged[1].title, QStringLiteral("نسخة الجهاز"));
  EXPECT_EQ(storedIds(QStringLiteral("7")), ids(merged));

  // Once its write is parked (refused for good), the server's copy wins.
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  // The entry stays in the outbox but is marked failed with a time fifty years ahead. It then no
  // longer counts as undelivered, and its id is not kept in the next merge.
  OutboxService::markFailed(queued[0]["id"].get<qint64>(), QStringLiteral("refused"),
                            OutboxService::timestamp(clock_.now().addYears(50)));
  clock_.advanceMs(60000);
  const QList<ReminderModel> next = runSync(repository_.syncFromServer());
  EXPECT_EQ(ids(next), (QStringList{QStringLiteral("r2"), QStringLiteral("r1")}));
  EXPECT_EQ(next[1].title, QStringLiteral("نسخة الخادم"));
}

TEST_F(ReminderStoreTest, ASaveAndADeleteMadeWhileTheSyncWaitsSurviveItsMerge) {
  uploaded(QStringLiteral("7"));
  store(QStringLiteral("7"), {reminder(QStringLiteral("gone"))});
  acceptWrites();
  // The server's list is settled before the writes below: it still holds "gone" and does not know
  // "new". Merging it without regard to those writes would bring one back and lose the other.
  serverLists({reminder(QStringLiteral("gone")), reminder(QStringLiteral("kept"))}, 300);

  auto sync = launch(repository_.syncFromServer());
  // Waits until the list request has reached the server, so the following save and delete fall
  // inside the sync and not before it.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/reminders")).empty(); });
  runSync(repository_.saveReminder(reminder(QStringLiteral("new"))));
  runSync(repository_.deleteReminder(QStringLiteral("gone")));
  // Confirms that both writes ended while the sync was still waiting, which also shows that a
  // waiting sync does not block them.
  EXPECT_FALSE(sync->done);
  waitUntil([&] { return sync->done; });
  ASSERT_FALSE(sync->error);
  // "kept" is the server's, "new" is the device's copy appended after it, and "gone" stays deleted
  // although the server listed it.
  EXPECT_EQ(ids(*sync->value), (QStringList{QStringLiteral("kept"), QStringLiteral("new")}));
  EXPECT_EQ(storedIds(QStringLiteral("7")), ids(*sync->value));
}

TEST_F(ReminderStoreTest, AnotherAccountSignedInWhileTheSyncWaitsLeavesBothListsUntouched) {
  // The account changes in two ways: by signing in directly over the old one, and by signing out
  // first with another user's database opened in between.
  for (const bool signOutFirst : {false, true}) {
    signInAs(7);
    uploaded(QStringLiteral("7"));
    uploaded(QStringLiteral("8"));
    store(QStringLiteral("7"), {reminder(QStringLiteral("mine"))});
    store(QStringLiteral("8"), {reminder(QStringLiteral("theirs"))});
    // Without this the second pass would find the first pass's request and switch accounts before
    // its own sync had asked for the list.
    server_.clearRequests();
    serverLists({reminder(QStringLiteral("server"))}, 300);

    auto sync = launch(repository_.syncFromServer());
    waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/reminders")).empty(); });
    if (signOutFirst) {
      runSync(AuthStorageService::logout());
      DbManager::initUser(QStringLiteral("other@office.test"));
    }
    signInAs(8);
    waitUntil([&] { return sync->done; });
    // The sync has to end in an error. The answer was fetched for account 7, and the current
    // account is 8 by the time it arrives, so writing it to either list would be wrong.
    EXPECT_TRUE(sync->error) << signOutFirst;
    EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("mine")}) << signOutFirst;
    EXPECT_EQ(storedIds(QStringLiteral("8")), QStringList{QStringLiteral("theirs")}) << signOutFirst;
  }
}

TEST_F(ReminderStoreTest, ASyncWhoseAnswerHoldsNoListFailsAsARefusalAndKeepsTheStoredList) {
  uploaded(QStringLiteral("7"));
  store(QStringLiteral("7"), {reminder(QStringLiteral("mine"))});
  struct Case {
    Json body;
    int httpStatus;
    std::optional<int> expectedStatus;
  };
  // A data field that is not a list, and a list under success false, both count as refusals and
  // become 422. An empty list must not be accepted in the second case, as it would wipe the stored
  // reminders. A 500 keeps its status.
  const QList<Case> cases{
      {Json{{"success", true}, {"data", Json::object()}}, 200, 422},
      {Json{{"success", false}, {"data", Json::array()}}, 200, 422},
      {Json{{"message", "Server Error"}}, 500, 500},
  };
  for (const Case& c : cases) {
    server_.handler = [&c](const RecordedRequest&) -> std::optional<CannedAnswer> {
      return CannedAnswer::json(c.httpStatus, c.body);
    };
    const ApiException error = apiErrorOf(repository_.syncFromServer());
    EXPECT_EQ(error.statusCode(), c.expectedStatus) << c.body.dump();
    if (c.httpStatus == 200) EXPECT_EQ(error.message(), QStringLiteral("تعذّر تحميل التذكيرات من الخادم"));
  }
  // No answer at all stays a missing connection.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  EXPECT_FALSE(apiErrorOf(repository_.syncFromServer()).statusCode());
  EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("mine")});
}

TEST_F(ReminderStoreTest, OneUnreadableServerElementFailsTheSyncBeforeAnythingIsWritten) {
  uploaded(QStringLiteral("7"));
  store(QStringLiteral("7"), {reminder(QStringLiteral("mine"))});
  // The list mixes a good reminder, one without its deadline and a bare number. Skipping the bad
  // ones would make their reminders look deleted on the server, so the whole sync fails and the
  // stored list stays as it is.
  Json broken = reminder(QStringLiteral("bad")).toJson();
  broken.erase("deadline");
  server_.onJson("GET", "/api/reminders", 200,
                 Json{{"success", true}, {"data", Json::array({reminder(QStringLiteral("ok")).toJson(), broken, 5})}});
  EXPECT_THROW(runSync(repository_.syncFromServer()), std::exception);
  EXPECT_EQ(storedIds(QStringLiteral("7")), QStringList{QStringLiteral("mine")});
}

TEST_F(ReminderStoreTest, TheFirstSyncOffersEveryDeviceReminderOnceThenOnlyTheRefusedOnes) {
  // The account is not marked as uploaded, so the sync offers the stored list to the server before
  // merging.
  store(QStringLiteral("7"), {reminder(QStringLiteral("r1")), reminder(QStringLiteral("r2")), reminder(QStringLiteral("r3"))});
  server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method != QLatin1String("PUT")) return std::nullopt;
    const bool refused = request.path.endsWith(QLatin1String("/r2")) || request.path.endsWith(QLatin1String("/r3"));
    return CannedAnswer::json(200, Json{{"success", !refused}});
  };
  serverLists({reminder(QStringLiteral("r1"))});
  const QList<ReminderModel> merged = runSync(repository_.syncFromServer());
  // The refused ones stay on the device until the server takes them.
  EXPECT_EQ(ids(merged), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")}));
  // The mark is set although two reminders were refused. Those two are remembered separately, as
  // the second sync shows by offering them and leaving r1 out.
  EXPECT_EQ(LocalKeyValueStorage::get(RemindersRepository::uploadedKey(QStringLiteral("7"))), Json(true));
  QStringList puts;
  for (const RecordedRequest& r : server_.requests())
    if (r.method == QLatin1String("PUT")) puts << r.path;
  // Uploads follow the order of the stored list.
  EXPECT_EQ(puts, (QStringList{"/api/reminders/r1", "/api/reminders/r2", "/api/reminders/r3"}));

  server_.clearRequests();
  clock_.advanceMs(60000);
  runSync(repository_.syncFromServer());
  puts.clear();
  for (const RecordedRequest& r : server_.requests())
    if (r.method == QLatin1String("PUT")) puts << r.path;
  EXPECT_EQ(puts, (QStringList{"/api/reminders/r2", "/api/reminders/r3"}));
}

}  // namespace
}  // namespace corvel::testing
