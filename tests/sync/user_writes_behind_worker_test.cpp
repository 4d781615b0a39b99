// The writes to the account file that follow a user's action, made while the account's worker is
// in the middle of a write (as while a long list is being stored): each waits behind it without
// stopping the window, and stores what it stored when it ran on the window's own connection. An
// account closed under the write is printed and leaves the server's success a success.

#include <QThread>
#include <functional>
#include <thread>

#include "corvel/core/archive/data/archive_repository.h"
#include "corvel/core/database/models/administrative_work_collection.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/court_officer_report_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_case_storage.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "tests/support/held_account_worker.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// seed() empties these tables and storedRows() dumps them, so the comparison sees a change only in
// a table named here. A write that starts to touch another table needs that table added, or a
// difference there goes unnoticed.
const char* const kTables[] = {"cases",         "case_details",         "sessions",
                               "administrative_works", "court_officer_reports", "clients_with_cases",
                               "client_details", "client_documents",     "client_payments",
                               "client_poas"};

// The details answer of client 7 as the server gives it after a detail write.
Json clientAnswer(const char* document) {
  // The title is spliced into the JSON text as it stands, so it must hold nothing that JSON would
  // need escaped, such as a quote. It is the one part that varies: seed() stores قديم and the
  // upload answers عقد, which is how a stored answer can be told from the seeded one.
  return parse((std::string(R"({"success": true, "data": {"info": {"name": "سعيد"},
      "cases": [{"id": 5, "case_title": "إيجار"}],
      "document": [{"id": 3, "title": ")") + document + R"("}],
      "poa": [{"id": 9, "type": "عام"}], "finance": {"paid": 10}}})").c_str());
}

// Turns the error kept by a launched action into text for a failure message. A null pointer,
// meaning the action raised nothing, gives an empty string.
std::string whatOf(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "(not an exception)";
  }
  return {};
}

// One user's action: what the server answers, the action itself (raising when it failed), what it
// stored when it ran on the window's connection, and what it prints when the account closes under it.
struct UserWrite {
  const char* name;
  const char* method;
  const char* path;
  std::function<Json()> answer;
  // Receives the path of the file made in SetUp(). Only the document upload uses it; the other
  // actions ignore the argument.
  std::function<QCoro::Task<void>(QString file)> act;
  // The same change made by direct calls, with no worker held. The rows it leaves are what the
  // action's rows are compared with.
  std::function<void()> onTheWindowsConnection;
  // Only the start of the printed line: the match is by prefix, so whatever error text follows may
  // vary.
  const char* printedWhenClosed;
};

// Repositories report failure in their result, while the tests look at the action's error. Raising
// here turns the one into the other, so a failed result cannot pass as a finished action.
template <typename T>
QCoro::Task<void> ok(QCoro::Task<ApiResult<T>> task) {
  const ApiResult<T> result = co_await std::move(task);
  if (result.isFailure()) throw std::runtime_error(result.failure()->message().toStdString());
}

// Like ok(), but it also demands exactly one row, because clientAnswer() lists a single document.
QCoro::Task<void> rows(QCoro::Task<ApiResult<QList<Json>>> task) {
  const ApiResult<QList<Json>> result = co_await std::move(task);
  if (result.isFailure()) throw std::runtime_error(result.failure()->message().toStdString());
  if (result.data().size() != 1) throw std::runtime_error("the uploaded document's rows were not handed back");
}

void PrintTo(const UserWrite& write, std::ostream* out) { *out << write.name; }

// The repository is a local of the coroutine, so it lives in the coroutine's frame until the
// removal has finished. Returning the repository's task from a plain function would destroy the
// repository while the task still needed it.
QCoro::Task<void> deleteCase(QString id) {
  CaseRecordsRepository repo;
  co_await repo.remove(std::move(id), CaseDeleteScope::single);
}

QCoro::Task<void> addParty(QString id) {
  CaseRecordsRepository repo;
  co_await repo.addParty(std::move(id), parse(R"({"id": 1})"), std::nullopt);
}

QCoro::Task<void> archive(ArchiveKind kind, QString id) {
  // The lists it tells refresh themselves from the server, which this test does not answer.
  ArchiveSyncPort port = archiveSyncPort();
  port.notifyRelatedEntities = [](const QString&) {};
  port.notifyOpponents = [] {};
  ArchiveRepository repository(std::move(port));
  const ApiResult<bool> result = co_await repository.archive(kind, std::move(id));
  if (result.isFailure()) throw std::runtime_error(result.failure()->message().toStdString());
  // A successful result may still hold false. That is raised as well, since this test is about the
  // write that follows the server's answer.
  if (!result.data()) throw std::runtime_error("the archive was queued, not sent");
}

PowerOfAttorney poa() {
  PowerOfAttorney poa;
  poa.type = QStringLiteral("عام");
  poa.number = QStringLiteral("12");
  poa.letter = QStringLiteral("أ");
  poa.year = QStringLiteral("2024");
  poa.authentication = QStringLiteral("الجيزة");
  poa.poaAttribute = QStringLiteral("بصفته");
  poa.customAttribute = QStringLiteral("مدير");
  return poa;
}

const UserWrite kWrites[] = {
    {"CaseDeleted", "DELETE", "/api/cases/delete", [] { return parse(R"({"success": true})"); },
     [](QString) { return deleteCase(QStringLiteral("5")); },
     [] {
       DataSyncService::deleteCaseData(QStringLiteral("5"));
       // The first argument is the user's id, matching the user_id that seed() gives case_details.
       // It is not client 7, though the digits are the same.
       LocalCaseStorage::removeCaseDetails(QStringLiteral("7"), QStringLiteral("5"));
     },
     "❌ Error deleting case data: "},
    {"CaseDeletedWithTheIdsTheServerGave", "DELETE", "/api/cases/delete",
     [] { return parse(R"({"deleted_ids": [5, 6]})"); }, [](QString) { return deleteCase(QStringLiteral("5")); },
     [] {
       // The request names case 5 alone, but the answer lists 5 and 6, so both must go. In the row
       // above, the answer has no list and case 6 keeps its rows.
       for (const QString id : {QStringLiteral("5"), QStringLiteral("6")}) {
         DataSyncService::deleteCaseData(id);
         LocalCaseStorage::removeCaseDetails(QStringLiteral("7"), id);
       }
     },
     "❌ Error deleting case data: "},
    {"PartyAddedToACase", "POST", "/api/add/case_parties", [] { return parse(R"({"success": true})"); },
     [](QString) { return addParty(QStringLiteral("5")); },
     [] { LocalCaseStorage::removeCaseDetails(QStringLiteral("7"), QStringLiteral("5")); },
     "❌ Error removing the stored details of case 5: "},
    {"DocumentUploadedToAClient", "POST", "/api/add/client_doc", [] { return clientAnswer("عقد"); },
     [](QString file) {
       return rows(ClientsUseCases().uploadDocument(ClientKind::individual, QStringLiteral("7"),
                                                    QStringLiteral("عقد"), file));
     },
     [] {
       LocalClientStorage::saveClientDetails(client_writes::userKey(), QStringLiteral("7"),
                                             LocalClientStorage::normalizeServerResponse(clientAnswer("عقد")));
     },
     "❌ Error saving the details document of client 7: "},
    {"PoaAddedToAClient", "POST", "/api/add/poa", [] { return clientAnswer("توكيل"); },
     [](QString) { return ok(ClientsUseCases().addPoa(ClientKind::individual, QStringLiteral("7"), poa())); },
     [] {
       LocalClientStorage::saveClientDetails(client_writes::userKey(), QStringLiteral("7"),
                                             LocalClientStorage::normalizeServerResponse(clientAnswer("توكيل")));
     },
     "❌ Error saving the details document of client 7: "},
    {"CaseArchived", "POST", "/api/archive/cases/5", [] { return parse(R"({"success": true})"); },
     [](QString) { return archive(ArchiveKind::cases, QStringLiteral("5")); },
     [] { DataSyncService::deleteCaseData(QStringLiteral("5")); }, "❌ Error deleting case data: "},
    {"ClientArchived", "POST", "/api/archive/clients/7", [] { return parse(R"({"status": true})"); },
     [](QString) { return archive(ArchiveKind::clients, QStringLiteral("7")); },
     [] { DataSyncService::unlinkClientData(QStringLiteral("client"), QStringLiteral("7")); },
     "❌ Error unlinking client data: "},
};

class UserWritesBehindTheWorker : public SyncTest, public ::testing::WithParamInterface<UserWrite> {
 protected:
  // The base fixture goes first because the session and the server route are set up on top of it.
  // The route answers 200 with this action's own JSON, so what differs between the tests is the
  // local write.
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    const UserWrite& write = GetParam();
    server_.onJson(QString::fromLatin1(write.method), QString::fromLatin1(write.path), 200, write.answer());
    file_ = userFile(QStringLiteral("عقد.pdf"));
  }

  // Two cases of client 7 with their details, sessions, works and reports, the client's picker row
  // and the client's stored details.
  static void seed() {
    // Emptying the tables first lets a test call seed() again after changing them and start from
    // the same rows.
    for (const char* table : kTables) sql::exec(db(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Sets the two link columns after toMap(), overriding whatever the model wrote there, so each
    // row belongs to the given case and to client 7.
    const auto put = [](const char* table, Json row, const char* caseId) {
      row["case_id"] = caseId;
      row["client_id"] = "7";
      sql::insert(db(), QLatin1String(table), row);
    };
    // Two cases, so that a delete of case 5 that also took the rows of case 6 would show in the
    // comparison.
    for (const char* id : {"5", "6"}) {
      const QString caseId = QString::fromLatin1(id);
      CaseCollection caseRow;
      caseRow.serverId = caseId;
      Json caseMap = caseRow.toMap();
      caseMap["client_id"] = "7";
      sql::insert(db(), QStringLiteral("cases"), caseMap);
      sql::insert(db(), QStringLiteral("case_details"),
                  Json{{"case_id", id}, {"user_id", "7"}, {"details_json", "{}"}, {"cached_at", "2026-01-01T00:00:00.000"}});
      SessionCollection session;
      session.serverId = QStringLiteral("s") + caseId;
      put("sessions", session.toMap(), id);
      AdministrativeWorkCollection work;
      work.serverId = QStringLiteral("w") + caseId;
      work.workType = QString();
      work.notes = QString();
      put("administrative_works", work.toMap(), id);
      CourtOfficerReportCollection report;
      report.serverId = QStringLiteral("r") + caseId;
      put("court_officer_reports", report.toMap(), id);
    }
    sql::insert(db(), QStringLiteral("clients_with_cases"),
                Json{{"server_id", "7"}, {"name", "سعيد"}, {"type", "client"},
                     {"cases_json", R"([{"id": "5"}, {"id": "6"}, {"id": "8"}])"}, {"category", "clients_with_cases"},
                     {"cached_at", "2026-01-01T00:00:00.000"}});
    LocalClientStorage::saveClientDetails(client_writes::userKey(), QStringLiteral("7"), clientAnswer("قديم"));
  }

  // Every row of the tables the writes touch, a row a line (local row ids aside).
  static std::string storedRows() {
    QStringList lines;
    for (const char* table : kTables) {
      for (Json row : sql::select(db(), QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
        // Seeding again can give the same rows new local ids, which would make equal contents
        // compare as different.
        row.erase("id");
        lines << QLatin1String(table) + QLatin1Char(' ') + QString::fromStdString(row.dump());
      }
    }
    // The SELECT has no ORDER BY, so the lines are sorted to keep row order out of the comparison.
    // Repeated rows stay as repeated lines and still count.
    lines.sort();
    return lines.join(QLatin1Char('\n')).toStdString();
  }

  QString file_;
};

TEST_P(UserWritesBehindTheWorker, WaitsForTheWorkersWriteWithoutStoppingTheWindowAndStoresTheSame) {
  const UserWrite& write = GetParam();
  seed();
  const std::string seeded = storedRows();
  // The direct run comes first and its result is kept as the expected rows; the second seed() then
  // gives the action the same starting point.
  write.onTheWindowsConnection();
  const std::string expected = storedRows();
  // Without this check, a write that changes nothing would let the final comparison pass even if
  // the action had stored nothing.
  ASSERT_NE(expected, seeded) << "the write changes something";
  seed();

  {
    // The inner block ends the worker's life before the rows are read for the last comparison.
    HeldAccountWorker worker;
    auto action = launch(write.act(file_));
    // Released once the answer has been in for a good while.
    const HeldOutcome held = releasedFromTheWindow(
        worker, [&] { return !server_.requestsTo(QString::fromLatin1(write.path)).empty(); },
        [&] { return action->done; });
    EXPECT_TRUE(held.releasedByTicks) << "released by the ticking timer";
    EXPECT_FALSE(held.doneWhileHeld) << "the write comes after the worker's, and the action ends after it";
    EXPECT_LT(held.stallMs, 1000) << "the window's thread waited for the file's lock";
    ASSERT_FALSE(action->error) << whatOf(action->error);
  }
  EXPECT_EQ(storedRows(), expected);
  // A failed store can be printed while the action still succeeds, as the next test shows, so the
  // absence of an action error is not enough.
  EXPECT_FALSE(console_.printedStartingWith(QStringLiteral("❌")));
}

TEST_P(UserWritesBehindTheWorker, AnAccountClosedUnderTheWriteIsPrintedAndTheActionStillSucceeds) {
  const UserWrite& write = GetParam();
  seed();
  HeldAccountWorker worker;
  auto action = launch(write.act(file_));
  // A recorded request shows only that the server was asked. The fixed wait after it gives the
  // answer time to come back and the write time to queue.
  waitUntil([&] { return !server_.requestsTo(QString::fromLatin1(write.path)).empty(); });
  QTest::qWait(300);  // the write queued behind the held one
  // This thread is about to enter closeUser() and cannot release the worker from inside it, so
  // another thread does. Its 50 ms pause lets the closing begin while the write is still queued.
  std::thread releaser([&worker] {
    QThread::msleep(50);
    worker.release();
  });
  DbManager::closeUser();
  // The thread holds a reference to worker and must end before worker does. Destroying an unjoined
  // std::thread ends the program, so no ASSERT, which returns early, may stand between its
  // creation and this join.
  releaser.join();
  waitUntil([&] { return action->done; });

  ASSERT_FALSE(action->error) << whatOf(action->error);
  EXPECT_TRUE(console_.printedStartingWith(QString::fromUtf8(write.printedWhenClosed)));
}

// The names become test name suffixes, so they must be unique and made of letters, digits or
// underscores. Each of the seven writes runs through both tests, giving fourteen.
INSTANTIATE_TEST_SUITE_P(Actions, UserWritesBehindTheWorker, ::testing::ValuesIn(kWrites),
                         [](const ::testing::TestParamInfo<UserWrite>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel::testing
