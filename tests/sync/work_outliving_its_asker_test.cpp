// Work that finishes after its asker moved on must change nothing it no longer owns:
// - a list answer still being read when its session ended is not stored into the next account's
//   file (it was asked for by the old session);
// - a store handed to a busy account worker before a removal does not bring back what the removal
//   took away, while a store handed over after the removal (a fresh answer) still stores;
// - an answer asked for before a removal, in already but still being read when the removal runs,
//   does not bring back what the removal took away either, while a load begun after it stores;
// - a record created offline and deleted under its temporary id stays deleted under the server id
//   it gets, and its delete goes out once, under that id.

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <functional>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/client_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"
#include "corvel/features/cases/data/parties_repository.h"
#include "corvel/features/clients/data/client_details_repository.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_reports_repository.h"
#include "corvel/features/employees/data/employee_records_repository.h"
#include "corvel/features/opponents/data/repositories/opponent_details_repository.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/repositories/add_case_repository.h"
#include "corvel/features/clients/data/client_write_repository.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"
#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "tests/support/busy_answer_workers.h"
#include "tests/support/held_account_worker.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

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
    "cases": [{"id": 41, "case_title": "إيجار"}], "sesstion": [{"id": 42, "case_id": 41}],
    "document": [{"id": 43, "title": "عقد"}], "poa": [{"id": 44, "type": "عام"}]}})";

QCoro::Task<void> storeCase(SessionTicket ticket) {
  co_await CaseDetailsRepository().storeCaseDetails(ticket, QStringLiteral("5"), parse(kCaseAnswer));
}

QCoro::Task<void> storeClient(SessionTicket ticket) {
  co_await LocalClientStorage::storeClientDetails(ticket, client_writes::userKey(), QStringLiteral("7"),
                                                  LocalClientStorage::normalizeServerResponse(parse(kClientAnswer)));
}

QCoro::Task<void> storeEmployee(SessionTicket ticket) {
  co_await LocalEmployeeDetailsStorage().storeEmployeeDetails(
      ticket, QStringLiteral("12"), parse(R"({"success": true, "data": {"employee": {"id": 12, "name": "هدى"}}})"));
}

// The employee's row, which the details are kept in.
void seedEmployee() {
  if (sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT COUNT(*) FROM employees WHERE server_id = 12"))->toInt() > 0)
    return;
  EmployeeModel employee;
  employee.id = 12;
  employee.name = QStringLiteral("هدى");
  EmployeeRepositoryIsar().saveAll({employee});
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
    {"EmployeeDeleted",
     [](SessionTicket ticket) {
       seedEmployee();
       return storeEmployee(ticket);
     },
     [] { LocalEmployeeDetailsStorage().removeEmployeeDetails(QStringLiteral("12")); },
     {{"employees", "details_json IS NOT NULL AND server_id", "12"}}},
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

// A load whose answer is in but still being read when a removal of rows it stores runs.
struct RemovalDuringARead {
  const char* name;
  // What the server answers to the load (GET) and to the delete, if the removal sends one.
  std::vector<std::pair<const char*, const char*>> answers;
  // Run before each load: a load that reads its stored copy first must find none to go out.
  std::function<void()> prepare;
  std::function<QCoro::Task<void>()> load;
  std::function<QCoro::Task<void>()> remove;
  // "table, condition, value": rows that the load stores and the removal removes; a table named
  // "global.<name>" is one of the global database.
  std::vector<std::array<const char*, 3>> rows;
};

void PrintTo(const RemovalDuringARead& c, std::ostream* out) { *out << c.name; }

// Each answer is made longer than what the window's thread reads itself, so that every load reads
// it on the answer workers, where it is held.
QByteArray padded(const char* answer) {
  Json value = parse(answer);
  value["padding"] = std::string(96 * 1024, 'x');
  return QByteArray::fromStdString(value.dump());
}

// A call on a repository that lives as long as the call.
template <typename Repository, typename Call>
std::function<QCoro::Task<void>()> on(Call call) {
  return [call]() -> QCoro::Task<void> {
    auto repository = std::make_shared<Repository>();
    auto running = call(*repository);
    co_await std::move(running);
  };
}

// The same for a call that needs no repository.
template <typename Call>
std::function<QCoro::Task<void>()> on(Call call) {
  return [call]() -> QCoro::Task<void> {
    auto running = call();
    co_await std::move(running);
  };
}

struct EmployeeRecords : EmployeeRecordsRepository {
  EmployeeRecords()
      : EmployeeRecordsRepository(std::make_shared<const LocalEmployeesListStorage>(std::make_shared<EmployeeRepositoryIsar>()),
                                  std::make_shared<const LocalEmployeeDetailsStorage>()) {}
};

struct WorkRecords : AdministrativeWorkRecordsRepository {
  WorkRecords()
      : AdministrativeWorkRecordsRepository(std::make_shared<AdministrativeWorkRepositoryIsar>(),
                                            std::make_shared<AddAdministrativeWorkRepository>()) {}
};

const char* const kClientsList = R"({"data": [{"id": 7, "name": "سعيد"}, {"id": 8, "name": "منى"}]})";
const char* const kCasesList =
    R"({"data": [{"id": 201, "case_title": "إيجار", "client_id": 7}, {"id": 202, "case_title": "عمالي"}]})";
const char* const kSessionsList =
    R"({"data": [{"id": 901, "case_id": 201}, {"id": 902, "case_id": 202}]})";
const char* const kCaseDetails = R"({"data": {"case": {"id": 201, "title": "إيجار"},
    "sessions": [{"id": 31, "date": "2025-01-01"}], "tasks": [{"id": 32, "title": "إنذار"}],
    "court_officer_reports": [{"id": 33, "notice_type": "إعلان", "case_id": 201}]}})";
const char* const kPicker = R"({"data": [{"id": 7, "name": "سعيد", "type": "فرد",
    "cases": [{"id": 201, "case_title": "إيجار"}, {"id": 202, "case_title": "عمالي"}]}]})";
const char* const kOpponents = R"({"data": [{"id": 61, "name": "خصم"}, {"id": 62, "name": "آخر"}]})";
const char* const kWorks = R"({"data": [{"id": 71, "administrative_work_name": "إنذار"}, {"id": 72}]})";
const char* const kReports = R"({"data": [{"id": 81, "notice_type": "إعلان"}, {"id": 82}]})";
const char* const kEmployee = R"({"success": true, "data": {"employee": {"id": 12, "name": "هدى"}}})";
const char* const kDone = R"({"success": true, "status": true})";
const char* const kOpponent = R"({"status": true, "data": {"id": 61, "name": "خصم"}})";

QCoro::Task<void> removeCase(QString id) {
  CaseRecordsRepository repository;
  QCoro::Task<void> removing = repository.remove(id, CaseDeleteScope::single);
  co_await std::move(removing);
}

QCoro::Task<void> removeClient(ClientKind kind, QString id) {
  ClientRecordsRepository repository;
  QCoro::Task<void> removing = repository.remove(kind, id);
  co_await std::move(removing);
}

const RemovalDuringARead kReadsAndRemovals[] = {
    {"ClientsListAndClientDelete",
     {{"/api/clients", kClientsList}, {"/api/clients/7", kDone}},
     {},
     on([] { return ClientsRepository::getClients(StillWanted()); }),
     on<ClientRecordsRepository>([](ClientRecordsRepository& r) { return r.remove(ClientKind::individual, QStringLiteral("7")); }),
     {{"clients", "server_id", "7"}}},
    {"ClientDetailsAndClientDelete",
     {{"/api/clint/info", kClientAnswer}, {"/api/clients/7", kDone}},
     {},
     on([] { return ClientDetailsRepository::getClientDetails(QStringLiteral("7")); }),
     on<ClientRecordsRepository>([](ClientRecordsRepository& r) { return r.remove(ClientKind::individual, QStringLiteral("7")); }),
     {{"client_details", "client_id", "7"},
      {"cases", "client_id", "7"},
      {"sessions", "client_id", "7"},
      {"client_documents", "client_id", "7"},
      {"client_poas", "client_id", "7"}}},
    {"CasesListAndCaseDelete",
     {{"/api/cases", kCasesList}, {"/api/cases/delete", kDone}},
     {},
     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.refreshCases(StillWanted()); }),
     [] { return removeCase(QStringLiteral("201")); },
     {{"cases", "server_id", "201"}}},
    {"CaseDetailsAndCopyDropped",
     {{"/api/cases/details", kCaseDetails}},
     {},
     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.details(QStringLiteral("201")); }),
     []() -> QCoro::Task<void> {
       CaseDetailsRepository().clearCaseCache(QStringLiteral("201"));
       co_return;
     },
     {{"case_details", "case_id", "201"}}},
    {"CaseDetailsAndCaseDelete",
     {{"/api/cases/details", kCaseDetails}, {"/api/cases/delete", kDone}},
     {},
     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.details(QStringLiteral("201")); }),
     [] { return removeCase(QStringLiteral("201")); },
     {{"case_details", "case_id", "201"},
      {"sessions", "case_id", "201"},
      {"administrative_works", "case_id", "201"},
      {"court_officer_reports", "case_id", "201"}}},
    {"SessionsListAndSessionDelete",
     {{"/api/sessions", kSessionsList}, {"/api/sessions/delete", kDone}},
     {},
     on<SessionsRepository>([](SessionsRepository& r) { return r.getSessionsList(StillWanted()); }),
     on<SessionDetailsRepository>([](SessionDetailsRepository& r) { return r.deleteSession(QStringLiteral("901")); }),
     {{"sessions", "server_id", "901"}}},
    {"SessionsListAndCaseDelete",
     {{"/api/sessions", kSessionsList}, {"/api/cases/delete", kDone}},
     {},
     on<SessionsRepository>([](SessionsRepository& r) { return r.getSessionsList(StillWanted()); }),
     [] { return removeCase(QStringLiteral("201")); },
     {{"sessions", "case_id", "201"}}},
    {"PickerAndCaseDelete",
     {{"/api/allClientsWithCases", kPicker}, {"/api/cases/delete", kDone}},
     [] { LocalClientsWithCasesStorage::clearClientsWithCases(); },
     on<EmployeeRecords>([](EmployeeRecords& r) { return r.assignable(PermissionCategory::cases); }),
     [] { return removeCase(QStringLiteral("201")); },
     {{"clients_with_cases", "instr(cases_json, '201') > 0 AND server_id", "7"}}},
    {"PickerAndCaseCreated",
     {{"/api/allClientsWithCases", kPicker}},
     [] { LocalClientsWithCasesStorage::clearClientsWithCases(); },
     on<EmployeeRecords>([](EmployeeRecords& r) { return r.assignable(PermissionCategory::cases); }),
     []() -> QCoro::Task<void> {
       // What saving a case leaves behind: the pickers read the list afresh, with the new case.
       SmartSyncService::notifyRelatedEntities(QStringLiteral("case"));
       co_return;
     },
     {{"clients_with_cases", "category", "clients_with_cases"}}},
    {"OpponentsListAndOpponentDelete",
     {{"/api/opponents", kOpponents}, {"/api/opponents/61", kDone}},
     {},
     on([] { return PartiesRepository::getOpponentsForCase(); }),
     on<OpponentsListRepository>([](OpponentsListRepository& r) {
       OpponentDetailsModel opponent;
       opponent.id = 61;
       return r.deleteOpponent(opponent);
     }),
     {{"opponents", "server_id", "61"}}},
    {"WorksListAndWorkDelete",
     {{"/api/administrative-orders", kWorks}, {"/api/administrative-orders/71", kDone}},
     {},
     on<WorkRecords>([](WorkRecords& r) { return r.refreshWorks(StillWanted()); }),
     on<AddAdministrativeWorkRepository>([](AddAdministrativeWorkRepository& r) { return r.deleteAdministrativeOrder(71); }),
     {{"administrative_works", "server_id", "71"}}},
    {"ReportsListAndReportDelete",
     {{"/api/court_officer_reports", kReports}, {"/api/court_officer_reports/81", kDone}},
     {},
     on<CourtOfficerReportRecordsRepository>([](CourtOfficerReportRecordsRepository& r) { return r.refreshReports(StillWanted()); }),
     on<CourtOfficerReportsRepository>([](CourtOfficerReportsRepository& r) { return r.deleteCourtOfficerReport(81); }),
     {{"court_officer_reports", "server_id", "81"}}},
    {"EmployeeDetailsAndEmployeeDelete",
     {{"/api/employee/info", kEmployee}, {"/api/employee/delete", kDone}},
     [] { seedEmployee(); },
     on<EmployeeRecords>([](EmployeeRecords& r) { return r.details(12, ApiMode::live); }),
     on<EmployeeRecords>([](EmployeeRecords& r) { return r.remove(QStringLiteral("12")); }),
     {{"employees", "details_json IS NOT NULL AND server_id", "12"}}},
    // An edit kept in a stored copy replaces what the copy held before (the rows named are the
    // copies without the edit): an answer asked for before the edit does not bring it back.
    {"OpponentDetailsAndEdit",
     {{"/api/opponents/61", kOpponent}},
     {},
     on([] {
       auto repository = std::make_shared<OpponentDetailsRepository>(std::make_shared<OpponentsListRepository>());
       return [](std::shared_ptr<OpponentDetailsRepository> r) -> QCoro::Task<Json> {
         QCoro::Task<Json> reading = r->details(61);
         co_return co_await std::move(reading);
       }(repository);
     }),
     [] {
       AddOpponentModel form;
       form.name = QStringLiteral("خصم معدّل");
       return LocalOpponentsStorage::keepInDetails(QStringLiteral("61"), form);
     },
     {{"global.local_key_values", "instr(value, 'معدّل') = 0 AND kv_key", "opponent_details:7:61"}}},
    {"ClientDetailsAndEdit",
     {{"/api/clients/info", kClientAnswer}, {"/api/clients/update/7", kDone}},
     {},
     on<ClientRecordsRepository>([](ClientRecordsRepository& r) { return r.details(ClientKind::individual, QStringLiteral("7")); }),
     on<ClientWriteRepository>([](ClientWriteRepository& r) {
       IndividualClientDraft draft;
       draft.name = QStringLiteral("سعيد معدّل");
       return r.updateIndividual(QStringLiteral("7"), draft);
     }),
     {{"global.local_key_values", "instr(value, 'معدّل') = 0 AND kv_key", "client_record:7:individual:7"}}},
    {"CaseDetailsAndCaseEdit",
     {{"/api/cases/details", kCaseDetails}, {"/api/cases/edit", kDone}},
     {},
     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.details(QStringLiteral("201")); }),
     on<AddCaseRepository>([](AddCaseRepository& r) {
       AddCaseModel model;
       model.title = QStringLiteral("إيجار معدّل");
       return r.updateCase(QStringLiteral("201"), model);
     }),
     {{"case_details", "instr(details_json, 'معدّل') = 0 AND case_id", "201"}}},
    {"CaseDetailsAndWorkEdit",
     {{"/api/cases/details", kCaseDetails}, {"/api/administrative-orders/update/32", kDone}},
     {},
     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.details(QStringLiteral("201")); }),
     on<WorkRecords>([](WorkRecords& r) {
       return r.update(32, Json{{"administrative_work_name", "إنذار معدّل"}});
     }),
     {{"global.local_key_values", "instr(value, 'معدّل') = 0 AND kv_key", "case_record:7:201"}}},
    {"EmployeeDetailsAndEdit",
     {{"/api/employee/info", kEmployee}, {"/api/edit/employee", kDone}},
     [] { seedEmployee(); },
     on<EmployeeRecords>([](EmployeeRecords& r) { return r.details(12, ApiMode::live); }),
     on<EmployeeRecords>([](EmployeeRecords& r) {
       EmployeeDraft draft;
       draft.name = QStringLiteral("هدى معدّلة");
       return r.edit(QStringLiteral("12"), draft);
     }),
     {{"employees", "instr(coalesce(details_json, ''), 'معدّل') = 0 AND details_json IS NOT NULL AND server_id", "12"}}},
};

// Waits for what a load left running (a refresh started without waiting) to be read and stored.
void settleReads() {
  for (int round = 0; round < 3; ++round) {
    async::answerWorkers().waitForDone(5000);
    QCoreApplication::processEvents();
    runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {}));
  }
}

class RemovalsDuringARead : public SyncTest, public ::testing::WithParamInterface<RemovalDuringARead> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    for (const auto& [path, answer] : GetParam().answers) {
      const QString route = QString::fromLatin1(path);
      const bool isDelete = QByteArray(answer) == kDone;
      // A delete's own answer is short: read on the window's thread, while the answer workers wait.
      const QByteArray body = isDelete ? QByteArray(answer) : padded(answer);
      for (const char* method : isDelete ? std::vector<const char*>{"DELETE", "POST"} : std::vector<const char*>{"GET"})
        server_.on(QString::fromLatin1(method), route, CannedAnswer{200, body, {{"Content-Type", "application/json"}}});
    }
  }
  static int count(const std::array<const char*, 3>& row) {
    QString table = QString::fromLatin1(row[0]);
    const bool global = table.startsWith(QLatin1String("global."));
    if (global) table = table.mid(7);
    return sql::scalar(global ? DbManager::globalDb() : db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, row[1]),
                       {QString::fromLatin1(row[2])})
        ->toInt();
  }
  void runLoad() {
    if (GetParam().prepare) GetParam().prepare();
    runSync(GetParam().load());
    settleReads();
  }
  int readsOf(const char* path) const {
    return int(server_.requestsTo(QString::fromLatin1(path)).size());
  }
};

TEST_P(RemovalsDuringARead, TheRemovedRowsStayRemovedAndALoadBegunAfterStores) {
  const RemovalDuringARead& c = GetParam();
  const char* loadPath = c.answers.front().first;
  runLoad();
  for (const auto& row : c.rows) ASSERT_GT(count(row), 0) << row[0] << " is stored by the load";

  {
    const int before = readsOf(loadPath);
    BusyAnswerWorkers readers;
    if (c.prepare) c.prepare();
    auto loaded = launch(c.load());
    waitUntil([&] { return readsOf(loadPath) > before; });
    QTest::qWait(100);  // the answer is in and waits to be read

    runSync(c.remove());
    for (const auto& row : c.rows) ASSERT_EQ(count(row), 0) << row[0] << " is removed";

    readers.release();
    waitUntil([&] { return loaded->done; });
    settleReads();
  }
  for (const auto& row : c.rows) EXPECT_EQ(count(row), 0) << row[0] << " came back from an answer older than the removal";

  runLoad();
  for (const auto& row : c.rows) EXPECT_GT(count(row), 0) << row[0] << " of a load begun after the removal is stored";
}

INSTANTIATE_TEST_SUITE_P(Loads, RemovalsDuringARead, ::testing::ValuesIn(kReadsAndRemovals),
                         [](const ::testing::TestParamInfo<RemovalDuringARead>& info) { return std::string(info.param.name); });

// A record created offline, deleted under its temporary id while a list asked for before is in
// flight: while its create is being sent (the server gave it an id, its answer is not in yet), or
// after the create was answered and its rows moved to the server id.
struct OfflineCreatedRecord {
  const char* name;
  const char* entityType;
  const char* table;
  const char* createPath;  // where the replayed create goes
  const char* listPath;
  std::function<QCoro::Task<void>()> load;
  std::function<QCoro::Task<void>(QString id)> remove;
  const char* deletePath;
  // Whether the DELETE names the record in its path; otherwise its body's "id" does.
  bool idInPath;
};

void PrintTo(const OfflineCreatedRecord& c, std::ostream* out) { *out << c.name; }

// The server id every create below gets.
const QString kServerId = QStringLiteral("100");

const OfflineCreatedRecord kOfflineCreated[] = {
    {"Client", "client", "clients", "/api/createClientIndividual", "/api/clients",
     on([] { return ClientsRepository::getClients(StillWanted()); }),
     [](QString id) { return removeClient(ClientKind::individual, id); }, "/api/clients/100", true},
    {"Company", "corporate_client", "corporate_clients", "/api/crateClientCorporate", "/api/getCompanyList",
     on([] { return CorporateClientRepository::getClients(StillWanted()); }),
     [](QString id) { return removeClient(ClientKind::company, id); }, "/api/company/delete", false},
    {"Case", "case", "cases", "/api/cases", "/api/cases",
     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.refreshCases(StillWanted()); }),
     [](QString id) { return removeCase(id); }, "/api/cases/delete", false},
};

class DeletedUnderItsTemporaryId : public SyncTest,
                                   public ::testing::WithParamInterface<std::tuple<OfflineCreatedRecord, bool>> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    const OfflineCreatedRecord& c = record();
    // The server's list holds the record under its server id, beside one the device has already.
    server_.onJson(QStringLiteral("GET"), QString::fromLatin1(c.listPath), 200,
                   parse(R"({"data": [{"id": 100, "name": "سعيد", "case_title": "إيجار"},
                                      {"id": 8, "name": "منى", "case_title": "عمالي"}]})"));
    server_.onJson(QStringLiteral("POST"), QString::fromLatin1(c.createPath), 200,
                   parse(R"({"status": true, "data": {"id": 100}})"));
    server_.onJson(QStringLiteral("DELETE"), QString::fromLatin1(c.deletePath), 200, parse(R"({"success": true})"));
  }
  static const OfflineCreatedRecord& record() { return std::get<0>(GetParam()); }
  static bool createAnswered() { return std::get<1>(GetParam()); }

  // The create waiting in the outbox, and the row shown for it meanwhile.
  static QString createOffline(const OfflineCreatedRecord& c) {
    const QString tempId = OutboxService::enqueue(QStringLiteral("/create"), QString::fromLatin1(c.entityType),
                                                  parse(R"({"name": "سعيد"})"));
    Json row = Json::object();
    if (QLatin1String(c.table) == QLatin1String("cases")) {
      CaseCollection typed;
      typed.serverId = tempId;
      typed.cachedAt = QDateTime(QDate(2025, 1, 1), QTime(10, 0));
      row = typed.toMap();
    } else {
      row = Json{{"server_id", json::toStd(tempId)}, {"name", "سعيد"}, {"cached_at", "2025-01-01T10:00:00"}};
      if (QLatin1String(c.table) == QLatin1String("clients")) row.update(Json{{"phone", ""}, {"national_id", ""}});
    }
    sql::insert(db(), QString::fromLatin1(c.table), row);
    return tempId;
  }
  static int rowsUnder(const OfflineCreatedRecord& c, const QString& id) {
    const QString statement = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE server_id = ?").arg(QLatin1String(c.table));
    return sql::scalar(db(), statement, {id})->toInt();
  }
};

TEST_P(DeletedUnderItsTemporaryId, LeavesNoRowUnderEitherIdAndTheDeleteGoesOutOnceUnderTheServerId) {
  const OfflineCreatedRecord& c = record();
  const QString listPath = QString::fromLatin1(c.listPath);
  const QString createPath = QString::fromLatin1(c.createPath);
  const QString tempId = createOffline(c);
  if (createAnswered()) {
    flush();
    ASSERT_EQ(rowsUnder(c, kServerId), 1) << "the replayed create moved the row to its server id";
  }

  // The list is asked for before the delete; its answer is held until the end.
  server_.holdAnswers(true);
  auto listed = launch(c.load());
  waitUntil([&] { return !server_.requestsTo(listPath).empty(); });
  std::shared_ptr<detail::Outcome<void>> sending;
  if (!createAnswered()) {
    sending = launch(manager().flush());
    waitUntil([&] {
      const auto sent = server_.requestsTo(createPath);
      return std::any_of(sent.begin(), sent.end(),
                         [](const RecordedRequest& r) { return r.method == QLatin1String("POST"); });
    });
  }
  server_.holdAnswers(false);

  runSync(c.remove(tempId));
  EXPECT_EQ(rowsUnder(c, tempId) + rowsUnder(c, kServerId), 0) << "the delete takes the row shown";
  if (sending) {
    // The page lists its records again after a delete: the server has the record, and its delete
    // waits for the create's answer.
    runSync(c.load());
    ASSERT_EQ(rowsUnder(c, kServerId), 1) << "the list asked for after the delete stores the server's copy";
    server_.releaseHeld(QStringLiteral("POST"), createPath);
    waitUntil([&] { return sending->done; });
  }
  flush();
  EXPECT_EQ(rowsUnder(c, kServerId), 0) << "deleted under its temporary id, it stays deleted under its server id";

  server_.releaseHeld();
  waitUntil([&] { return listed->done; });
  settleReads();
  EXPECT_EQ(rowsUnder(c, QStringLiteral("8")), 1) << "the list was stored";
  EXPECT_EQ(rowsUnder(c, tempId), 0);
  EXPECT_EQ(rowsUnder(c, kServerId), 0) << "the list asked for before the delete brought the record back";

  const auto deletes = server_.requestsTo(QString::fromLatin1(c.deletePath));
  ASSERT_EQ(deletes.size(), 1u) << "the delete goes out once";
  EXPECT_EQ(deletes[0].method, QStringLiteral("DELETE"));
  if (!c.idInPath) EXPECT_EQ(text(deletes[0].json(), "id"), kServerId);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DeletedUnderItsTemporaryId, ::testing::Combine(::testing::ValuesIn(kOfflineCreated), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<OfflineCreatedRecord, bool>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "AfterItsCreateWasAnswered" : "WhileItsCreateIsSent");
    });

}  // namespace
}  // namespace corvel::testing

namespace corvel::testing {
namespace {

// What waits under a temporary id belongs to its account: a switch to another account and back
// (which opens the account under a new serial) does not lose it, a remap that is rolled back does
// not take it, and a create that will never be answered does not keep it.
class ChangesUnderATemporaryId : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/clients"), 200,
                   parse(R"({"data": [{"id": 100, "name": "سعيد"}, {"id": 8, "name": "منى"}]})"));
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/createClientIndividual"), 200,
                   parse(R"({"status": true, "data": {"id": 100}})"));
    server_.onJson(QStringLiteral("DELETE"), QStringLiteral("/api/clients/100"), 200, parse(R"({"success": true})"));
  }
  // A client created without a connection: its create waits in the outbox, its row shows it.
  static QString createOffline() {
    const QString tempId = OutboxService::enqueue(QStringLiteral("/createClientIndividual"), QStringLiteral("client"),
                                                  parse(R"({"name": "سعيد"})"));
    sql::insert(db(), QStringLiteral("clients"),
                Json{{"server_id", json::toStd(tempId)}, {"name", "سعيد"}, {"phone", ""}, {"national_id", ""},
                     {"cached_at", "2025-01-01T10:00:00"}});
    return tempId;
  }
  static int rowsUnder(const QString& id) {
    return sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM clients WHERE server_id = ?"), {id})->toInt();
  }
  bool createSent() const {
    const auto sent = server_.requestsTo(QStringLiteral("/api/createClientIndividual"));
    return std::any_of(sent.begin(), sent.end(), [](const RecordedRequest& r) { return r.method == QLatin1String("POST"); });
  }
  static void signInAs(const char* identifier, qint64 id, const char* token) {
    runSync(AuthStorageService::logout());
    DbManager::initUser(QString::fromLatin1(identifier));
    const Json user{{"id", id}, {"name", "م"}, {"email", identifier}, {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QString::fromLatin1(token), false));
  }
};

TEST_F(ChangesUnderATemporaryId, ARemovalHoldsUnderTheServerIdAfterASwitchToAnotherAccountAndBack) {
  const QString tempId = createOffline();
  // The create is on its way when the client is deleted: the delete waits for its server id.
  server_.holdAnswers(true);
  auto sending = launch(manager().flush());
  waitUntil([&] { return createSent(); });
  server_.holdAnswers(false);
  runSync(removeClient(ClientKind::individual, tempId));
  ASSERT_EQ(rowsUnder(tempId), 0);

  signInAs("next@office.test", 8, "next-token");
  signInAs("tester@office.test", 7, "sync-token");
  server_.releaseHeld();
  waitUntil([&] { return sending->done; });  // it ended with the account it began on

  // Asked for before the create is answered in this account's new opening.
  server_.holdAnswers(true);
  auto listed = launch(ClientsRepository::getClients(StillWanted()));
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/clients")).empty(); });
  server_.holdAnswers(false);
  clock_.advanceMs(60'000);  // the create's back-off after its cancelled attempt ends
  flush();
  server_.releaseHeld();
  waitUntil([&] { return listed->done; });
  settleReads();
  EXPECT_EQ(rowsUnder(QStringLiteral("8")), 1) << "the list was stored";
  EXPECT_EQ(rowsUnder(QStringLiteral("100")), 0) << "the list asked for before the create was answered brought it back";
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/clients/100")).size(), 1u) << "the delete goes out once";
}

TEST_F(ChangesUnderATemporaryId, ARemapRolledBackLeavesTheRemovalForTheRemapThatCommits) {
  const QString tempId = createOffline();
  const SessionTicket before = SessionTicket::current();  // keeps the log
  const int waiting = removal_log::waiting();
  // What deleting the client removes, its own list's row among it.
  DataSyncService::noteClientRemovals(tempId);
  DbManager::noteRowsRemoved(QStringLiteral("clients"), QStringLiteral("server_id"), tempId);
  {
    sql::Transaction rolledBack(db());
    EXPECT_TRUE(DataSyncService::remapEntityId(db(), QStringLiteral("client"), tempId, QStringLiteral("100")));
  }
  ASSERT_EQ(rowsUnder(tempId), 1) << "the remap was rolled back";
  // Asked for after the remap that was rolled back, before the one that commits.
  const SessionTicket asked = SessionTicket::current();
  DataSyncService::remapEntityId(QStringLiteral("client"), tempId, QStringLiteral("100"));
  EXPECT_TRUE(asked.removedSince(QStringLiteral("clients")).covers(QStringLiteral("server_id"), QStringLiteral("100")))
      << "the remap that committed carried nothing: the one rolled back had taken the removal";
  EXPECT_EQ(removal_log::waiting(), waiting) << "carried and committed, nothing waits any more";
}

TEST_F(ChangesUnderATemporaryId, ACancelledCreateLeavesNothingWaiting) {
  const SessionTicket before = SessionTicket::current();
  const int waiting = removal_log::waiting();
  for (int i = 0; i < 3; ++i) runSync(removeClient(ClientKind::individual, createOffline()));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/createClientIndividual")).size(), 0u) << "cancelled, never sent";
  EXPECT_EQ(removal_log::waiting(), waiting) << "no server id will come for them: nothing of theirs may wait";
}

}  // namespace
}  // namespace corvel::testing
