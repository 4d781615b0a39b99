#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/response_cache_storage.h"
#include "tests/database/database_fixture.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

using testing::DatabaseTest;

struct KeyCase {
  const char* path;
  const char* query;  // JSON object text
  const char* key;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.path << " " << c.query; }

class KeyForTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyForTest, SortsTheQueryByName) {
  EXPECT_EQ(ResponseCacheStorage::keyFor(QString::fromUtf8(GetParam().path), Json::parse(GetParam().query)),
            QString::fromUtf8(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyForTest,
    ::testing::Values(KeyCase{"/cases", R"({"page": 2, "status": "open"})", "/cases?page=2&status=open"},
                      KeyCase{"/cases", R"({"status": "open", "page": 2})", "/cases?page=2&status=open"},
                      KeyCase{"/home", "{}", "/home?"},
                      KeyCase{"/s", R"({"b": null, "a": 1.0, "B": true})", "/s?B=true&a=1.0&b=null"}));

class ResponseCacheTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("42"));
  }
  const Json answer = {{"success", true}, {"data", {{"id", 5}, {"amount", 12.0}}}};
};

TEST_F(ResponseCacheTest, StoresAnObjectAndTheNextWriteReplacesIt) {
  ResponseCacheStorage::put(QStringLiteral("get:/cases?"), answer);
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("get:/cases?")), answer);

  ResponseCacheStorage::put(QStringLiteral("get:/cases?"), Json{{"body", 1}});
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("get:/cases?")), (Json{{"body", 1}}));
  EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT COUNT(*) FROM api_response_cache"))->toInt(), 1);
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("get:/other?")), std::nullopt);
}

TEST_F(ResponseCacheTest, AStoredValueThatIsNotAnObjectReadsAsNone) {
  ResponseCacheStorage::put(QStringLiteral("/list?"), Json::array({1, 2}));
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("/list?")), std::nullopt);
  sql::exec(DbManager::ensureUserDb(),
            QStringLiteral("INSERT INTO api_response_cache (cache_key, body, cached_at) VALUES ('/bad?', '{oops', 'x')"));
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("/bad?")), std::nullopt);
}

TEST_F(ResponseCacheTest, SignedOutNothingIsStoredOrFound) {
  ResponseCacheStorage::put(QStringLiteral("before"), answer);
  DbManager::closeUser();

  EXPECT_NO_THROW(ResponseCacheStorage::put(QStringLiteral("during"), answer));
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("before")), std::nullopt);

  DbManager::initUser(QStringLiteral("42"));
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("before")), answer);
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("during")), std::nullopt);
}

TEST_F(ResponseCacheTest, EntriesBelongToTheirAccount) {
  ResponseCacheStorage::put(QStringLiteral("k"), answer);
  DbManager::initUser(QStringLiteral("7"));
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("k")), std::nullopt);
}

TEST_F(ResponseCacheTest, AFreshlyOpenedDatabaseGetsTheTableAgain) {
  ResponseCacheStorage::put(QStringLiteral("k"), answer);
  // Same account, new empty file: the table must be created on it as well.
  DbManager::deleteUserDatabase(QStringLiteral("42"));
  DbManager::initUser(QStringLiteral("42"));

  ResponseCacheStorage::put(QStringLiteral("k2"), answer);
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("k2")), answer);
  EXPECT_EQ(ResponseCacheStorage::get(QStringLiteral("k")), std::nullopt);
}

// Entries handed to the account's worker are seen by every read at once, before and after the
// worker wrote them, and the last one put is the one that stays.
TEST_F(ResponseCacheTest, AnEntryHandedToTheWorkerIsSeenAtOnceAndTheLastPutStays) {
  const QString key = QStringLiteral("get:/sessions?");
  ResponseCacheStorage::get(QStringLiteral("-"));  // the table exists from the first use on
  // Held until the entries were read: the worker cannot write them before.
  QSemaphore hold;
  auto holding = launch(onAccountWorker(SessionTicket::current(), [&hold](const QSqlDatabase&) { hold.acquire(); }));
  // Large enough to be decoded on a worker by read().
  const Json large = {{"data", std::string(200'000, 'x')}};
  ResponseCacheStorage::putText(key, Json{{"body", 1}}.dump());
  ResponseCacheStorage::putText(key, large.dump());
  EXPECT_EQ(ResponseCacheStorage::get(key), large);
  EXPECT_EQ(runSync(ResponseCacheStorage::read(key)), large);
  ResponseCacheStorage::putText(QStringLiteral("small"), Json{{"body", 2}}.dump());
  EXPECT_EQ(runSync(ResponseCacheStorage::read(QStringLiteral("small"))), (Json{{"body", 2}}));
  const auto rows = [] {
    return sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT COUNT(*) FROM api_response_cache"))->toInt();
  };
  EXPECT_EQ(rows(), 0);

  hold.release();
  testing::waitUntil([&] { return holding->done; });
  runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {}));
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(ResponseCacheStorage::get(key), large);
  // A direct put after a queued one wins over it, whenever the queued one would be written.
  ResponseCacheStorage::putText(key, Json{{"body", 3}}.dump());
  ResponseCacheStorage::put(key, answer);
  runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {}));
  EXPECT_EQ(ResponseCacheStorage::get(key), answer);
}

// The queued write of a key reaches the worker while the GUI connection holds the file's write
// lock, and a direct put of the same key is made meanwhile: the direct put is what stays, however
// long the queued write waited for the lock.
TEST_F(ResponseCacheTest, ADirectPutMadeWhileTheQueuedWriteWaitsForTheLockStays) {
  const QString key = QStringLiteral("get:/cases?");
  ResponseCacheStorage::get(QStringLiteral("-"));  // the table exists from the first use on
  {
    sql::Transaction holding(DbManager::ensureUserDb());
    ResponseCacheStorage::putText(key, Json{{"body", 1}}.dump());
    QThread::msleep(200);  // the worker takes the job and waits for the lock
    ResponseCacheStorage::put(key, answer);
    holding.commit();
  }
  runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {}));
  EXPECT_EQ(ResponseCacheStorage::get(key), answer);
}

}  // namespace
}  // namespace corvel
