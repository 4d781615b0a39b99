// The account's worker: its own connection to the open account's file on a thread of its own, jobs
// in the order given, values and errors back on the caller's thread, and a stop whenever the
// account closes or changes.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <thread>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/keyed_rows.h"
#include "corvel/core/database/sql_rows.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/errors.h"
#include "tests/database/database_fixture.h"
#include "tests/support/async_test.h"
#include "tests/support/gui_thread_watch.h"

namespace corvel {
namespace {

using testing::DatabaseTest;
using testing::launch;
using testing::runSync;
using testing::waitUntil;

class AccountWorkerTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
    sql::exec(DbManager::ensureUserDb(), QStringLiteral("CREATE TABLE worker_log (n INTEGER)"));
  }

  static QList<qint64> logged(const QSqlDatabase& db) {
    QList<qint64> numbers;
    for (const Json& row : sql::select(db, QStringLiteral("SELECT n FROM worker_log ORDER BY rowid")))
      numbers << row["n"].get<qint64>();
    return numbers;
  }

  static bool workerConnectionLeft() {
    for (const QString& name : QSqlDatabase::connectionNames())
      if (name.contains(QStringLiteral("worker"))) return true;
    return false;
  }
};

TEST_F(AccountWorkerTest, RunsJobsInOrderOnItsOwnConnectionAndHandsBackValuesAndErrors) {
  // Jobs started together run one after another in the order given, none on the caller's thread.
  std::vector<std::shared_ptr<testing::detail::Outcome<QThread*>>> outcomes;
  for (int n = 1; n <= 20; ++n) {
    outcomes.push_back(launch(onAccountWorker(SessionTicket::current(), [n](const QSqlDatabase& db) {
      sql::exec(db, QStringLiteral("INSERT INTO worker_log (n) VALUES (?)"), {n});
      return QThread::currentThread();
    })));
  }
  waitUntil([&] { return outcomes.back()->done; });
  QList<qint64> expected;
  for (int n = 1; n <= 20; ++n) expected << n;
  EXPECT_EQ(logged(DbManager::ensureUserDb()), expected);
  for (const auto& outcome : outcomes) {
    ASSERT_TRUE(outcome->done && !outcome->error);
    EXPECT_NE(*outcome->value, QThread::currentThread());
    EXPECT_EQ(*outcome->value, *outcomes.front()->value) << "one thread for the account";
  }

  // The worker's connection is its own, with the account file's settings, and sees the file.
  const auto settings = runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) {
    return QStringList{db.connectionName(), sql::scalar(db, QStringLiteral("PRAGMA synchronous"))->toString(),
                       sql::scalar(db, QStringLiteral("PRAGMA journal_mode"))->toString()};
  }));
  EXPECT_NE(settings[0], DbManager::ensureUserDb().connectionName());
  EXPECT_EQ(settings[1], QStringLiteral("2")) << "FULL, as the account file is opened";
  EXPECT_EQ(settings[2], QStringLiteral("wal"));

#if defined(Q_OS_LINUX)
  // Its jobs are background work: the worker yields the cores to this thread when both want them.
  const auto niceOf = [] {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    EXPECT_EQ(errno, 0);
    return nice;
  };
  const int own = niceOf();
  EXPECT_EQ(runSync(onAccountWorker(SessionTicket::current(), [&](const QSqlDatabase&) { return niceOf(); })),
            std::min(own + AccountWorker::kBackgroundNice, 19));
  EXPECT_EQ(niceOf(), own) << "the caller's own priority is untouched";
#endif

  // A job's own exception comes back as it is, and the worker goes on.
  EXPECT_THROW(runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) -> int { throw std::out_of_range("x"); })),
               std::out_of_range);
  EXPECT_THROW(runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) {
                 sql::exec(db, QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
               })),
               SqlError);
  EXPECT_EQ(runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) { return logged(db).size(); })), 20);
}

TEST_F(AccountWorkerTest, ClosingTheAccountEndsTheRunningJobFailsTheQueuedOnesRunsTheKeptOnesAndClosesTheConnection) {
  QSemaphore entered;
  QSemaphore release;
  auto running = launch(onAccountWorker(SessionTicket::current(), [&](const QSqlDatabase& db) {
    entered.release();
    release.acquire();
    sql::exec(db, QStringLiteral("INSERT INTO worker_log (n) VALUES (1)"));
    return 1;
  }));
  auto queued = launch(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) {
    sql::exec(db, QStringLiteral("INSERT INTO worker_log (n) VALUES (2)"));
    return 2;
  }));
  // A write the account asked for into its own file, which nothing awaits.
  std::atomic<bool> keptRefused = false;
  DbManager::accountWorker()->post(
      [](const QSqlDatabase& db) { sql::exec(db, QStringLiteral("INSERT INTO worker_log (n) VALUES (3)")); },
      [&keptRefused](std::exception_ptr) { keptRefused = true; }, AccountWorker::AtStop::run);
  ASSERT_TRUE(entered.tryAcquire(1, 5000));
  std::thread releaser([&release] {
    QThread::msleep(50);
    release.release();
  });
  DbManager::closeUser();
  releaser.join();
  EXPECT_FALSE(workerConnectionLeft()) << "closed and removed before closeUser returned";
  EXPECT_FALSE(keptRefused);

  waitUntil([&] { return running->done && queued->done; });
  // The running job did its write, but its account is gone by the time the value comes back.
  EXPECT_THROW(std::rethrow_exception(running->error), StateError);
  EXPECT_THROW(std::rethrow_exception(queued->error), StateError);
  DbManager::initUser(QStringLiteral("7"));
  EXPECT_EQ(logged(DbManager::ensureUserDb()), (QList<qint64>{1, 3})) << "the kept write ran before the file closed";
}

// Removals are kept while some work begun before them lives, and only for it: a ticket taken later
// sees none of them, and once no ticket is left the log is let go.
TEST_F(AccountWorkerTest, RemovalsAreKeptWhileWorkBegunBeforeThemLives) {
  const int keptBefore = removal_log::kept();
  DbManager::noteRowsRemoved(QStringLiteral("cases"), QStringLiteral("server_id"), QStringLiteral("1"));
  EXPECT_EQ(removal_log::kept(), keptBefore) << "nothing begun before it: nothing to keep it for";
  {
    const SessionTicket before = SessionTicket::current();
    DbManager::noteRowsRemoved(QStringLiteral("cases"), QStringLiteral("server_id"), QStringLiteral("2"));
    const SessionTicket after = SessionTicket::current();
    DbManager::noteRowsRemoved(QStringLiteral("cases"), QStringLiteral("client_id"), QStringLiteral("9"));
    EXPECT_TRUE(before.removedSince(QStringLiteral("cases")).covers(QStringLiteral("server_id"), QStringLiteral("2")));
    EXPECT_TRUE(before.removedSince(QStringLiteral("cases")).covers(QStringLiteral("client_id"), QStringLiteral("9")));
    EXPECT_FALSE(before.removedSince(QStringLiteral("cases")).covers(QStringLiteral("server_id"), QStringLiteral("1")));
    EXPECT_FALSE(after.removedSince(QStringLiteral("cases")).covers(QStringLiteral("server_id"), QStringLiteral("2")));
    EXPECT_TRUE(after.removedSince(QStringLiteral("cases")).covers(QStringLiteral("client_id"), QStringLiteral("9")));
    EXPECT_TRUE(after.removedSince(QStringLiteral("sessions")).empty());

    // Another account's removals are not this one's.
    DbManager::initUser(QStringLiteral("8"));
    const SessionTicket other = SessionTicket::current();
    EXPECT_TRUE(other.removedSince(QStringLiteral("cases")).empty());
    DbManager::noteRowsRemoved(QStringLiteral("cases"), QStringLiteral("server_id"), QStringLiteral("3"));
    EXPECT_FALSE(before.removedSince(QStringLiteral("cases")).covers(QStringLiteral("server_id"), QStringLiteral("3")));
    EXPECT_EQ(removal_log::kept(), keptBefore + 3);
  }
  EXPECT_EQ(removal_log::kept(), 0) << "let go once no work that began before a removal is left";
}

TEST_F(AccountWorkerTest, AnotherAccountGetsAWorkerOnItsOwnFile) {
  runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) { sql::exec(db, QStringLiteral("INSERT INTO worker_log VALUES (7)")); }));
  const std::shared_ptr<AccountWorker> first = DbManager::accountWorker();

  DbManager::initUser(QStringLiteral("42"));
  sql::exec(DbManager::ensureUserDb(), QStringLiteral("CREATE TABLE worker_log (n INTEGER)"));
  // The old worker refuses at once: its account is no longer open.
  bool refused = false;
  first->post([](const QSqlDatabase&) { ADD_FAILURE() << "ran after its account closed"; },
              [&refused](std::exception_ptr) { refused = true; });
  EXPECT_TRUE(refused);

  runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) { sql::exec(db, QStringLiteral("INSERT INTO worker_log VALUES (42)")); }));
  EXPECT_EQ(logged(DbManager::ensureUserDb()), QList<qint64>{42});
  EXPECT_EQ(DbManager::accountWorker()->identifier(), QStringLiteral("42"));

  // Deleting the open account's file stops its worker too; with no account open nothing runs.
  DbManager::deleteUserDatabase(QStringLiteral("42"));
  EXPECT_FALSE(workerConnectionLeft());
  DbManager::resetForTesting();
  EXPECT_THROW(runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) { return 0; })), StateError);
}

// Work begun for one session is refused at every hand-over once the session or the account it
// was begun under has ended: before it is queued, when it is about to run, and when its value
// comes back. It never runs, and ends as SessionEnded.
TEST_F(AccountWorkerTest, WorkOfAnEndedSessionOrAnotherAccountIsRefusedAtEveryHandOver) {
  const auto refusedAsEnded = [](const std::exception_ptr& error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const SessionEnded&) {
      return true;
    } catch (...) {
    }
    return false;
  };
  std::atomic<int> ran{0};
  const auto job = [&ran](const QSqlDatabase&) { return ++ran; };

  // Ended before the hand-over.
  SessionTicket before = SessionTicket::current();
  account_session::sessionChanged();
  EXPECT_TRUE(refusedAsEnded(launch(onAccountWorker(before, job))->error));

  // Ended while the job waited behind another.
  QSemaphore busy;
  QSemaphore release;
  DbManager::accountWorker()->post(
      [&](const QSqlDatabase&) {
        busy.release();
        release.acquire();
      },
      [](std::exception_ptr) {});
  ASSERT_TRUE(busy.tryAcquire(1, 5000));
  auto queued = launch(onAccountWorker(SessionTicket::current(), job));
  account_session::sessionChanged();
  release.release();
  waitUntil([&] { return queued->done; });
  EXPECT_TRUE(refusedAsEnded(queued->error));

  // Ended while the value travelled back.
  auto travelling = launch(onAccountWorker(SessionTicket::current(), job));
  account_session::sessionChanged();
  waitUntil([&] { return travelling->done; });
  EXPECT_TRUE(refusedAsEnded(travelling->error));
  EXPECT_LE(ran.load(), 1) << "only the job that began before its session ended may have run";

  // Another account opened: the same session, another file.
  const SessionTicket firstAccount = SessionTicket::current();
  DbManager::initUser(QStringLiteral("42"));
  EXPECT_TRUE(refusedAsEnded(launch(onAccountWorker(firstAccount, job))->error));
  // The same account opened again keeps its work.
  const SessionTicket reopened = SessionTicket::current();
  DbManager::initUser(QStringLiteral("42"));
  EXPECT_EQ(runSync(onAccountWorker(reopened, [](const QSqlDatabase&) { return 5; })), 5);

  // An answer read on the answer workers for a session that ended meanwhile is not given.
  const SessionTicket reading = SessionTicket::current();
  auto read = launch(async::onWorker(reading, [] {
    account_session::sessionChanged();
    return 1;
  }));
  waitUntil([&] { return read->done; });
  EXPECT_TRUE(refusedAsEnded(read->error));
}

// A transaction of the GUI connection that reads before it writes, while the worker writes to the
// same file: with a lock taken only at the first write, the worker's commit in between made the
// write fail at once ("database is locked") instead of waiting its turn.
TEST_F(AccountWorkerTest, AGuiTransactionThatReadsFirstWaitsForTheWorkersWriteInsteadOfFailing) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  sql::Transaction transaction(db);
  EXPECT_TRUE(logged(db).isEmpty());
  auto worker = launch(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& workerDb) {
    sql::exec(workerDb, QStringLiteral("INSERT INTO worker_log (n) VALUES (2)"));
  }));
  QThread::msleep(200);
  EXPECT_NO_THROW(sql::exec(db, QStringLiteral("INSERT INTO worker_log (n) VALUES (1)")));
  transaction.commit();
  waitUntil([&] { return worker->done; });
  EXPECT_FALSE(worker->error);
  EXPECT_EQ(logged(db), (QList<qint64>{1, 2}));
}

// --- The guard of the SQL layer: statements over 100 rows on the GUI thread are noticed, the same
// on the worker are not.

struct LargeStatementCase {
  const char* name;
  std::function<void(const QSqlDatabase&, int rows)> run;
};
void PrintTo(const LargeStatementCase& c, std::ostream* os) { *os << c.name; }

class SqlGuardTest : public AccountWorkerTest, public ::testing::WithParamInterface<LargeStatementCase> {
 protected:
  void SetUp() override {
    AccountWorkerTest::SetUp();
    sql::exec(DbManager::ensureUserDb(),
              QStringLiteral("CREATE TABLE keyed (id INTEGER PRIMARY KEY, server_id TEXT UNIQUE, name TEXT)"));
  }
  // `rows` rows in both tables.
  static void fill(const QSqlDatabase& db, int rows) {
    sql::Transaction transaction(db);
    for (int n = 0; n < rows; ++n) {
      sql::exec(db, QStringLiteral("INSERT INTO worker_log (n) VALUES (?)"), {n});
      sql::exec(db, QStringLiteral("INSERT INTO keyed (server_id, name) SELECT COUNT(*), 'x' FROM keyed"));
    }
    transaction.commit();
  }
};

TEST_P(SqlGuardTest, NoticesOnlyStatementsOverTheBoundOnTheGuiThread) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  testing::GuiThreadWatch watch;
  fill(db, 100);
  GetParam().run(db, 100);
  EXPECT_TRUE(watch.statements().empty()) << "100 rows are not many: " << watch.describe();

  fill(db, 1);
  GetParam().run(db, 101);
  EXPECT_EQ(watch.statements(), std::vector<qint64>{101}) << watch.describe();

  runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& worker) {
    fill(worker, 50);
    GetParam().run(worker, 151);
  }));
  EXPECT_EQ(watch.statements().size(), 1u) << "the worker may: " << watch.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlGuardTest,
    ::testing::Values(
        LargeStatementCase{"select", [](const QSqlDatabase& db, int) { sql::select(db, QStringLiteral("SELECT * FROM worker_log")); }},
        LargeStatementCase{"forEachRow",
                           [](const QSqlDatabase& db, int) {
                             sql::forEachRow(db, QStringLiteral("SELECT n FROM worker_log"), {}, [](const sql::RecordView&) {});
                           }},
        LargeStatementCase{"update", [](const QSqlDatabase& db, int) { sql::exec(db, QStringLiteral("UPDATE worker_log SET n = n + 1")); }},
        LargeStatementCase{"insertStatement",
                           [](const QSqlDatabase& db, int rows) {
                             sql::Transaction transaction(db);
                             sql::InsertStatement insert(db, QStringLiteral("worker_log"), {QStringLiteral("n")});
                             for (int n = 0; n < rows; ++n) insert.run({n});
                           }},
        LargeStatementCase{"keyedRows", [](const QSqlDatabase& db, int rows) {
                             std::vector<sql::KeyedRow> list;
                             for (int n = 0; n < rows; ++n)
                               list.push_back({{QStringLiteral("server_id"), QStringLiteral("name")}, {QString::number(n), QStringLiteral("y")}});
                             sql::Transaction transaction(db);
                             sql::writeKeyedRows(db, QStringLiteral("keyed"), list, sql::Unlisted::Keep, {});
                             transaction.commit();
                           }}),
    [](const ::testing::TestParamInfo<LargeStatementCase>& info) { return std::string(info.param.name); });

// What a job captured (often a whole answer) is freed on the worker, never on the GUI thread
// when the value comes back: freeing a large answer there stalls the window.
TEST_F(AccountWorkerTest, WhatAJobCapturedIsFreedOnTheWorker) {
  auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
  auto captured = std::shared_ptr<int>(new int(1), [freedOn](int* value) {
    freedOn->store(QThread::currentThread());
    delete value;
  });
  runSync(onAccountWorker(SessionTicket::current(), [captured = std::move(captured)](const QSqlDatabase&) { return *captured; }));
  ASSERT_NE(freedOn->load(), nullptr);
  EXPECT_NE(freedOn->load(), QThread::currentThread());
}

}  // namespace
}  // namespace corvel
