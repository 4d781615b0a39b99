// The base table repository on a real account file: reads, writes and the server refresh that
// keeps rows written offline.

#include <gtest/gtest.h>

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/general_case_repository.h"
#include "corvel/core/repositories/opponent_repository_isar.h"
#include "corvel/core/repositories/client_repository.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/core/repositories/session_repository.h"
#include "tests/database/database_fixture.h"
#include "tests/support/async_test.h"

#include <QSemaphore>

namespace corvel {
namespace {

using testing::DatabaseTest;

// The id also becomes the case number and the end of the title, so rows made from different ids
// differ in those fields too.
CaseModel caseWithId(const QString& id) {
  CaseModel m;
  m.id = id;
  m.caseTitle = QStringLiteral("دعوى ") + id;
  m.caseNumber = id;
  return m;
}

// Refuses to convert the model whose id is "boom", as a broken mapping would.
class FailingCaseRepository : public GeneralCaseRepository {
 protected:
  // Throwing from the conversion lets a test break a refresh partway through its list, while the
  // other models still convert normally.
  CaseCollection fromModel(const CaseModel& model) const override {
    if (model.id == QLatin1String("boom")) throw JsonFormatError("cannot convert");
    return GeneralCaseRepository::fromModel(model);
  }
};

// Opens account "7" before each test, so the repositories and the direct SQL of the helpers work
// on the same account file.
class BaseRepository : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
  }

  // A row as an offline writer leaves it: the record's map with a sync status of its own.
  void insertCase(const QString& serverId, const std::optional<QString>& syncStatus) {
    // The row goes in by plain SQL instead of through save, so the test decides the status itself.
    // An absent status becomes a JSON null and is stored as NULL, the state a row from the server
    // has.
    Json row = CaseModelMapper::toCollection(caseWithId(serverId)).toMap();
    row["sync_status"] = syncStatus ? json::str(*syncStatus) : Json();
    sql::insert(DbManager::ensureUserDb(), QStringLiteral("cases"), row);
  }

  // Lists the server ids in row id order. A row that is replaced gets a new row id and moves to
  // the end, so the expected lists below check order as well as content.
  QStringList stored(const QString& table) {
    QStringList ids;
    for (const Json& row : sql::select(DbManager::ensureUserDb(),
                                       QStringLiteral("SELECT server_id FROM ") + table + QStringLiteral(" ORDER BY id")))
      ids << json::textForm(row["server_id"]);
    return ids;
  }

  GeneralCaseRepository cases_;
};

// "5" has no status and "7" is synced, so both count as the server's rows and go when its list is
// empty. The pending row is not known to the server yet and must stay.
TEST_F(BaseRepository, RefreshWithAnEmptyListKeepsOnlyTheOfflineRow) {
  insertCase("5", std::nullopt);
  insertCase("7", QStringLiteral("synced"));
  insertCase("tmp_1700000000000000_1", QStringLiteral("pending"));
  cases_.replaceAllFromServer({});
  EXPECT_EQ(stored("cases"), QStringList{"tmp_1700000000000000_1"});
}

TEST_F(BaseRepository, APendingRowSurvivesUntilTheServerListCarriesIt) {
  insertCase("9", QStringLiteral("pending"));
  insertCase("3", std::nullopt);
  // "9" is pending and missing from the list, so it stays; "3" has no status and is removed; "4"
  // is added after "9".
  cases_.replaceAllFromServer({caseWithId("4")});
  EXPECT_EQ(stored("cases"), (QStringList{"9", "4"}));

  CaseModel fromServer = caseWithId("9");
  fromServer.caseTitle = QStringLiteral("من الخادم");
  // Now the list carries "9", so the server's version takes the place of the pending row and its
  // status is cleared. "4" is no longer listed and goes, which leaves exactly one row.
  cases_.replaceAllFromServer({fromServer});
  const auto rows = sql::select(DbManager::ensureUserDb(), QStringLiteral("SELECT case_title, sync_status FROM cases"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["case_title"], "من الخادم");
  EXPECT_TRUE(rows[0]["sync_status"].is_null());
}

TEST_F(BaseRepository, ARefreshWhoseThirdModelFailsLeavesTheTableAsItWas) {
  insertCase("1", std::nullopt);
  insertCase("tmp_2", QStringLiteral("pending"));
  FailingCaseRepository failing;
  // "10" and "11" convert without trouble before "boom" throws, yet neither may be left in the
  // table, and the old row "1" must not be lost.
  EXPECT_THROW(failing.replaceAllFromServer({caseWithId("10"), caseWithId("11"), caseWithId("boom")}), JsonFormatError);
  EXPECT_EQ(stored("cases"), (QStringList{"1", "tmp_2"}));
  // The database is usable afterwards: the transaction was closed.
  cases_.replaceAllFromServer({caseWithId("12")});
  EXPECT_EQ(stored("cases"), (QStringList{"tmp_2", "12"}));
}

TEST_F(BaseRepository, WithoutSyncStatusOnlyRowsUnderATemporaryIdSurvive) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  // Without this column a refresh can't tell offline rows by their status and has to go by the
  // form of the server id alone.
  sql::exec(db, QStringLiteral("ALTER TABLE clients DROP COLUMN sync_status"));
  ClientRepository clients;
  for (const char* id : {"5", "tmp_1", "tmpA", "tmp"}) {
    ClientModel m;
    m.id = QString::fromLatin1(id);
    clients.save(m);
  }
  clients.replaceAllFromServer({});
  // SQLite's "_" matches any one character: "tmpA" counts as temporary, the bare "tmp" does not.
  EXPECT_EQ(stored("clients"), (QStringList{"tmp_1", "tmpA"}));
}

TEST_F(BaseRepository, InClientsATemporaryRowSurvivesWhateverItsStatus) {
  ClientRepository clients;
  ClientModel m;
  m.id = QStringLiteral("tmp_9");
  clients.save(m);
  // The status is set to "synced" so that only the temporary id can explain why the row survives
  // the empty list.
  sql::exec(DbManager::ensureUserDb(), QStringLiteral("UPDATE clients SET sync_status = 'synced'"));
  clients.replaceAllFromServer({});
  EXPECT_EQ(stored("clients"), QStringList{"tmp_9"});
}

TEST_F(BaseRepository, SaveReplacesByServerIdUnderANewRowId) {
  cases_.save(caseWithId("1"));
  cases_.save(caseWithId("2"));
  // Row id before the second save, kept to show that saving removes the old row and inserts a new
  // one instead of updating in place.
  const auto firstId = sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT id FROM cases WHERE server_id = '1'"));
  CaseModel changed = caseWithId("1");
  changed.judge = QStringLiteral("ق");
  cases_.save(changed);
  const auto rows = sql::select(DbManager::ensureUserDb(), QStringLiteral("SELECT id, judge FROM cases WHERE server_id = '1'"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0]["id"], firstId->toLongLong());
  EXPECT_EQ(rows[0]["judge"], "ق");
  const auto all = cases_.getAll();
  ASSERT_EQ(all.size(), 2);
  // "2" now comes first: the new row for "1" was inserted after it and has the higher row id.
  EXPECT_EQ(all[0].id, QStringLiteral("2"));
  EXPECT_EQ(all[1].judge, QStringLiteral("ق"));
}

TEST_F(BaseRepository, SaveAllAndDeletes) {
  // "1" appears twice in one call. The later entry replaces the earlier one, so a single row
  // remains and it stands after "2".
  cases_.saveAll({caseWithId("1"), caseWithId("2"), caseWithId("1")});
  EXPECT_EQ(stored("cases"), (QStringList{"2", "1"}));
  EXPECT_TRUE(cases_.deleteByServerId(QStringLiteral("2")));
  // The result tells whether a row was removed, so deleting the same id again gives false without
  // an error.
  EXPECT_FALSE(cases_.deleteByServerId(QStringLiteral("2")));

  AdministrativeWorkRepositoryIsar works;
  AdministrativeWorkModel work;
  work.id = 15;
  works.save(work);
  EXPECT_EQ(works.getAll().front().id, 15);
  // The model's id is the number 15, while the delete takes its text form.
  EXPECT_TRUE(works.deleteByWorkId(QStringLiteral("15")));
  EXPECT_TRUE(works.getAll().isEmpty());
}

TEST_F(BaseRepository, EveryAdapterKeepsItsOwnTable) {
  SessionRepository sessions;
  SessionModel session;
  session.id = QStringLiteral("s1");
  session.dateLate = QStringLiteral("2025-03-01");
  sessions.replaceAllFromServer({session});
  // The date was set as dateLate and is read back as sessionDate, so the trip through the table
  // moves it between the fields.
  EXPECT_EQ(sessions.getAll().front().sessionDate, QStringLiteral("2025-03-01"));

  CourtOfficerReportRepositoryIsar reports;
  CourtOfficerReportModel report;
  report.id = 3;
  report.isDane = QStringLiteral("done");
  reports.save(report);
  // "done" does not come back as written: the stored form of this flag reads as "1".
  EXPECT_EQ(reports.getAll().front().isDane, QStringLiteral("1"));

  OpponentRepositoryIsar opponents;
  opponents.saveAll({OpponentModel{"4", "خ", "شخص", ""}});
  EXPECT_EQ(opponents.getAll().front(), (OpponentModel{"4", "خ", "شخص", ""}));
  EXPECT_TRUE(sql::select(DbManager::ensureUserDb(), QStringLiteral("SELECT data FROM opponents")).front()["data"].is_null());
}

// A server list handed to the worker before rows were removed on the GUI connection (one case by
// id, another's sessions by the case's cascade) neither writes them back nor gives them back.
TEST_F(BaseRepository, AListQueuedOnTheWorkerBeforeARemovalLeavesTheRemovedRowsOut) {
  auto sessionOf = [](const char* id, const char* caseId) {
    SessionModel session;
    session.id = QString::fromLatin1(id);
    session.caseId = QString::fromLatin1(caseId);
    return session;
  };
  // Three sessions in three different cases, so each removal below hits exactly one of them and
  // "s1" is left as the control.
  SessionRepository sessions;
  sessions.replaceAllFromServer({sessionOf("s1", "3"), sessionOf("s2", "4"), sessionOf("s3", "5")});
  QSemaphore release;
  // Holds the account's single worker thread, so the store started next stays queued until the
  // release and the removals are certain to come first.
  auto blocker = testing::launch(onAccountWorker(SessionTicket::current(), [&release](const QSqlDatabase&) { release.acquire(); }));
  // The ticket is taken before the removals. That lets the store learn which rows went away since
  // it began; a ticket taken after them would not see them, and "s2" and "s3" would be written
  // back.
  auto storing = testing::launch(
      sessions.replaceAllFromServerOnWorker(SessionTicket::current(), {sessionOf("s1", "3"), sessionOf("s2", "4"), sessionOf("s3", "5")}));
  // Removes "s2" through its case id, not its own id, so the store has to match removals by case
  // as well as by server id.
  DataSyncService::deleteCaseData(QStringLiteral("4"));
  EXPECT_TRUE(sessions.deleteByServerId(QStringLiteral("s3")));
  release.release();
  testing::waitUntil([&] { return blocker->done && storing->done; });
  ASSERT_FALSE(storing->error);
  ASSERT_TRUE(storing->value);
  QStringList given;
  for (const SessionModel& session : *storing->value) given << session.id;
  // The returned list must leave out the same rows as the table, or a caller showing it would
  // bring removed sessions back on screen.
  EXPECT_EQ(given, QStringList{"s1"});
  EXPECT_EQ(stored("sessions"), QStringList{"s1"});
}

TEST_F(BaseRepository, WithoutAnAccountDatabaseOnlyAnEmptySaveAllSucceeds) {
  DbManager::closeUser();
  DbManager::resetForTesting();
  // An empty saveAll has nothing to write and does not need the database. An empty refresh still
  // has to clear the server's rows, so it throws like a read does.
  EXPECT_NO_THROW(cases_.saveAll({}));
  EXPECT_THROW(cases_.getAll(), StateError);
  EXPECT_THROW(cases_.replaceAllFromServer({}), StateError);
}

}  // namespace
}  // namespace corvel
