// The lists the forms pick from (a case's parties, a work's client, an employee's grants) with an
// office's size behind them: read, converted and stored off the GUI thread, with the same result.

#include "corvel/core/database/db_manager.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/employees/data/employee_records_repository.h"
#include "tests/support/gui_thread_watch.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Beyond the row bound of the GUI thread.
constexpr int kRows = 150;

// Gives every test an owner's session, started after the base set-up so that it lands on a
// prepared fixture.
class OfficePickersTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
  }

  // Makes kRows clients with consecutive ids from first on, each with one case. A case's id is
  // 10000 plus its client's, so the two kinds of id never overlap here.
  static Json clientsWithCases(int first) {
    Json list = Json::array();
    for (int id = first; id < first + kRows; ++id)
      list.push_back(Json{{"id", std::to_string(id)},
                          {"name", "موكل " + std::to_string(id)},
                          {"type", "individual"},
                          {"cases", Json::array({Json{{"id", std::to_string(10000 + id)}, {"case_title", "دعوى"}}})}});
    return list;
  }
};

TEST_F(OfficePickersTest, AnOfficeSizedListIsReadAndStoredOffTheGuiThread) {
  Json parties = Json::array();
  Json opponents = Json::array();
  // Each round adds an individual and a company, the latter numbered from 1001, so 150 rounds give
  // 300 parties with distinct ids but only 150 opponents.
  for (int id = 1; id <= kRows; ++id) {
    parties.push_back(Json{{"id", id}, {"name", "فرد"}, {"phone", "010"}, {"nationalId", "2"}, {"type", "فرد"}});
    parties.push_back(Json{{"id", 1000 + id}, {"name", "شركة"}, {"type", "شركة"}});
    opponents.push_back(Json{{"id", id}, {"name", "خصم"}});
  }
  server_.onJson("GET", "/api/add/clint_to_case/list", 200, Json{{"data", {{"clients", parties}}}});
  // Given out in turn.
  server_.onJson("GET", "/api/opponents", 200, Json{{"data", opponents}});
  // With the second answer a failure, a second opponents list of full size has to come from the
  // stored rows.
  server_.onJson("GET", "/api/opponents", 500, Json{{"message", "down"}});
  server_.onJson("GET", "/api/allClientsWithCases", 200, Json{{"status", true}, {"data", clientsWithCases(1)}});
  // Starts at 150 / 2 + 1 = 76 and runs to 225. Ids 76 to 150 are in the first list too, so the
  // merge of both has 225 clients, not 300.
  server_.onJson("GET", "/api/allClientsWithCases", 200,
                 Json{{"status", true}, {"data", clientsWithCases(kRows / 2 + 1)}});

  QList<AdministrativeWorkModel> works;
  QList<CourtOfficerReportModel> reports;
  for (int id = 1; id <= kRows; ++id) {
    AdministrativeWorkModel work;
    work.id = id;
    work.administrativeWorkName = QStringLiteral("توثيق");
    works << work;
    CourtOfficerReportModel report;
    report.id = id;
    report.noticeType = QStringLiteral("إعلان");
    reports << report;
  }
  // Puts the works and reports straight into local storage; the server has no answer set for
  // either.
  AdministrativeWorkRepositoryIsar().saveAll(works);
  CourtOfficerReportRepositoryIsar().saveAll(reports);

  // Created after the saves above, which run on the test's own thread and are not what is being
  // measured.
  GuiThreadWatch watch;
  CaseRecordsRepository records;
  // Fetched and stored, then (the second time) nothing new above the marks: read back.
  for (int round = 0; round < 2; ++round) {
    // True asks for the clients, individuals and companies together; false, further down, asks for
    // the opponents.
    const QList<Json> clients = runSync(records.partyOptions(true));
    EXPECT_EQ(clients.size(), 2 * kRows) << "round " << round;
  }
  EXPECT_EQ(runSync(records.partyOptions(false)).size(), kRows);
  EXPECT_EQ(runSync(records.partyOptions(false)).size(), kRows) << "the stored opponents";

  EmployeeRecordsRepository employees(
      std::make_shared<const LocalEmployeesListStorage>(std::make_shared<EmployeeRepositoryIsar>()),
      std::make_shared<const LocalEmployeeDetailsStorage>());
  // The first two categories are answered from the rows saved above. The cases category fetches
  // the clients with their cases, and the clients category then reuses what that fetch stored.
  EXPECT_EQ(runSync(employees.assignable(PermissionCategory::adminWork)).size(), kRows);
  EXPECT_EQ(runSync(employees.assignable(PermissionCategory::officerReport)).size(), kRows);
  EXPECT_EQ(runSync(employees.assignable(PermissionCategory::cases)).size(), kRows);
  EXPECT_EQ(runSync(employees.assignable(PermissionCategory::clients)).size(), kRows) << "the stored copy";
  // One request for two categories shows the reuse, and it leaves the second scripted list for the
  // form below.
  EXPECT_EQ(server_.requestsTo("/api/allClientsWithCases").size(), 1u);

  // A work's form: the stored list, then the server's change since merged into it.
  {
    // Lives in its own block, so the form is also torn down before the watch is read.
    AddAdministrativeWorkCubit form(std::make_shared<AddAdministrativeWorkRepository>());
    runSync(form.loadInitialData());
    EXPECT_EQ(form.clients.size(), kRows + kRows / 2);
  }
  // Read before the storage call below, which this thread makes directly.
  EXPECT_EQ(watch.total(), 0u) << watch.describe();

  std::optional<QList<ClientWithCasesModel>> stored = LocalClientsWithCasesStorage::getClientsWithCases();
  ASSERT_TRUE(stored);
  // The merge is written back to storage: its 225 clients are there after the form is gone.
  EXPECT_EQ(stored->size(), kRows + kRows / 2);
}

}  // namespace
}  // namespace corvel::testing
