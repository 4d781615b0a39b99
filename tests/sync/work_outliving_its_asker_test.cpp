// Work that finishes after its asker moved on must change nothing it no longer owns:
// - a list answer still being read when its session ended is not stored into the next account's
//   file (it was asked for by the old session);
// - a store handed to a busy account worker before a removal does not bring back what the removal
//   took away, while a store handed over after the removal (a fresh answer) still stores.

#include <QSemaphore>
#include <QThreadPool>
#include <functional>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/client_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"
#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "tests/support/held_account_worker.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Every thread of the pool that reads answers, busy until released: what is handed to it waits.
class BusyAnswerWorkers {
 public:
  BusyAnswerWorkers() {
    QThreadPool& pool = async::answerWorkers();
    threads_ = pool.maxThreadCount();
    for (int i = 0; i < threads_; ++i) {
      pool.start([gates = gates_] {
        gates->busy.release();
        gates->release.acquire();
      });
    }
    EXPECT_TRUE(gates_->busy.tryAcquire(threads_, 5000)) << "the answer workers never all started";
  }
  ~BusyAnswerWorkers() { release(); }
  void release() {
    if (released_) return;
    released_ = true;
    gates_->release.release(threads_);
  }

 private:
  struct Gates {
    QSemaphore busy;
    QSemaphore release;
  };
  std::shared_ptr<Gates> gates_ = std::make_shared<Gates>();
  int threads_ = 0;
  bool released_ = false;
};

template <typename T>
bool endedAsCancelled(const std::shared_ptr<detail::Outcome<T>>& outcome) {
  if (!outcome->error) return false;
  try {
    std::rethrow_exception(outcome->error);
  } catch (const SessionEnded&) {
    return true;
  } catch (...) {
  }
  return false;
}

// A list load whose answer is parsed off the window's thread before it is stored.
struct ListLoad {
  const char* name;
  const char* path;
  const char* table;
  std::function<Json()> answer;  // two records, server ids 901 and 902
  std::function<std::shared_ptr<detail::Outcome<bool>>()> start;
};

// The repository lives as long as its load.
template <typename Repository, typename Start>
std::shared_ptr<detail::Outcome<bool>> loaded(Start start) {
  return launch([](Start begin) -> QCoro::Task<bool> {
    auto repository = std::make_shared<Repository>();
    co_await begin(*repository);
    co_return true;
  }(std::move(start)));
}

void PrintTo(const ListLoad& load, std::ostream* out) { *out << load.name; }

const ListLoad kLoads[] = {
    {"Clients", "/api/clients", "clients",
     [] { return parse(R"({"data": [{"id": 901, "name": "أ"}, {"id": 902, "name": "ب"}]})"); },
     [] { return loaded<ClientsRepository>([](ClientsRepository&) { return ClientsRepository::getClients(StillWanted()); }); }},
    {"Sessions", "/api/sessions", "sessions",
     [] { return parse(R"({"data": [{"id": 901, "case_id": 1}, {"id": 902, "case_id": 1}]})"); },
     [] { return loaded<SessionsRepository>([](SessionsRepository& r) { return r.getSessionsList(StillWanted()); }); }},
    {"Cases", "/api/cases", "cases",
     [] { return parse(R"({"data": [{"id": 901, "case_title": "أ"}, {"id": 902, "case_title": "ب"}]})"); },
     [] { return loaded<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.refreshCases(StillWanted()); }); }},
};

class ListAnswersOfAnEndedSession : public SyncTest, public ::testing::WithParamInterface<ListLoad> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
  }
  // A row of the next account's own, server id 555.
  static Json ownRow(const QString& table) {
    const QDateTime at(QDate(2025, 1, 1), QTime(10, 0));
    if (table == QLatin1String("clients")) {
      ClientCollection row;
      row.serverId = QStringLiteral("555");
      row.name = QStringLiteral("ن");
      row.cachedAt = at;
      return row.toMap();
    }
    if (table == QLatin1String("sessions")) {
      SessionCollection row;
      row.serverId = QStringLiteral("555");
      row.cachedAt = at;
      return row.toMap();
    }
    CaseCollection row;
    row.serverId = QStringLiteral("555");
    row.cachedAt = at;
    return row.toMap();
  }
};

TEST_P(ListAnswersOfAnEndedSession, AreNotStoredIntoTheNextAccount) {
  const ListLoad& load = GetParam();
  server_.onJson(QStringLiteral("GET"), QString::fromLatin1(load.path), 200, load.answer());
  BusyAnswerWorkers readers;
  auto outcome = load.start();
  waitUntil([&] { return !server_.requestsTo(QString::fromLatin1(load.path)).empty(); });
  QTest::qWait(100);  // the answer is in and waits to be read

  // Another person signs in on the same computer while it is being read.
  runSync(AuthStorageService::logout());
  DbManager::initUser(QStringLiteral("next@office.test"));
  const Json next{{"id", 8}, {"name", "ن"}, {"email", "next@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                  {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
  runSync(AuthStorageService::startSession(UserModel::fromJson(next), QStringLiteral("next-token"), false));
  sql::insert(db(), QString::fromLatin1(load.table), ownRow(load.table));

  readers.release();
  waitUntil([&] { return outcome->done; });
  EXPECT_EQ(serverIds(load.table), QStringList{QStringLiteral("555")}) << "the next account's own rows stay";
  EXPECT_TRUE(endedAsCancelled(outcome)) << "the load ends as cancelled, with nothing to show";
}

INSTANTIATE_TEST_SUITE_P(Loads, ListAnswersOfAnEndedSession, ::testing::ValuesIn(kLoads),
                         [](const ::testing::TestParamInfo<ListLoad>& info) { return std::string(info.param.name); });

// A store of details handed to the worker, and a removal made on the window's connection.
struct StoreAndRemoval {
  const char* name;
  std::function<QCoro::Task<void>(SessionTicket)> store;
  std::function<void()> remove;
  // "table column value" triples that the store writes and the removal removes.
  std::vector<std::array<const char*, 3>> rows;
};

void PrintTo(const StoreAndRemoval& c, std::ostream* out) { *out << c.name; }

const char* const kCaseAnswer = R"({"case": {"id": 5, "title": "أ"},
    "sessions": [{"id": 31, "date": "2025-01-01"}], "tasks": [{"id": 32, "title": "إنذار"}],
    "court_officer_reports": [{"id": 33, "notice_type": "إعلان", "case_id": 5}]})";

const char* const kClientAnswer = R"({"success": true, "data": {"info": {"name": "سعيد"},
    "cases": [{"id": 41, "case_title": "إيجار"}], "sessions": [{"id": 42, "case_id": 41}],
    "document": [{"id": 43, "title": "عقد"}], "poa": [{"id": 44, "type": "عام"}]}})";

QCoro::Task<void> storeCase(SessionTicket ticket) {
  co_await CaseDetailsRepository().storeCaseDetails(ticket, QStringLiteral("5"), parse(kCaseAnswer));
}

QCoro::Task<void> storeClient(SessionTicket ticket) {
  co_await LocalClientStorage::storeClientDetails(ticket, client_writes::userKey(), QStringLiteral("7"),
                                                  LocalClientStorage::normalizeServerResponse(parse(kClientAnswer)));
}

const StoreAndRemoval kRemovals[] = {
    {"CaseCopyDropped", storeCase, [] { CaseDetailsRepository().clearCaseCache(QStringLiteral("5")); },
     {{"case_details", "case_id", "5"}}},
    {"CaseDeleted", storeCase, [] { DataSyncService::deleteCaseData(QStringLiteral("5")); },
     {{"case_details", "case_id", "5"},
      {"sessions", "case_id", "5"},
      {"administrative_works", "case_id", "5"},
      {"court_officer_reports", "case_id", "5"}}},
    {"ClientDeleted", storeClient, [] { DataSyncService::unlinkClientData(QStringLiteral("client"), QStringLiteral("7")); },
     {{"client_details", "client_id", "7"},
      {"cases", "client_id", "7"},
      {"client_documents", "client_id", "7"},
      {"client_poas", "client_id", "7"}}},
};

class StoresBehindARemoval : public SyncTest, public ::testing::WithParamInterface<StoreAndRemoval> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
  }
  static int count(const std::array<const char*, 3>& row) {
    return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(row[0], row[1]),
                       {QString::fromLatin1(row[2])})
        ->toInt();
  }
};

TEST_P(StoresBehindARemoval, AStoreHandedOverBeforeTheRemovalBringsNothingBackAndAFreshOneStores) {
  const StoreAndRemoval& c = GetParam();
  // What the store writes when nothing is removed.
  runSync(c.store(SessionTicket::current()));
  for (const auto& row : c.rows) ASSERT_GT(count(row), 0) << row[0] << " is written by the store";
  c.remove();
  for (const auto& row : c.rows) ASSERT_EQ(count(row), 0) << row[0] << " is removed";

  {
    BusyAccountWorker busy;
    auto stored = launch(c.store(SessionTicket::current()));
    QTest::qWait(50);
    ASSERT_FALSE(stored->done) << "the store waits behind the worker's job";
    c.remove();
    busy.release();
    waitUntil([&] { return stored->done; });
  }
  for (const auto& row : c.rows) EXPECT_EQ(count(row), 0) << row[0] << " came back";

  runSync(c.store(SessionTicket::current()));
  for (const auto& row : c.rows) EXPECT_GT(count(row), 0) << row[0] << " of a fresh answer is stored";
}

INSTANTIATE_TEST_SUITE_P(Removals, StoresBehindARemoval, ::testing::ValuesIn(kRemovals),
                         [](const ::testing::TestParamInfo<StoreAndRemoval>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel::testing
