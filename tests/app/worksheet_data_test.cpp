// The worksheet's data side against a real server on 127.0.0.1: the day's sheet to view or to
// prepare, the full lists, the assignable employees, saving, and who may prepare.

#include <gtest/gtest.h>

#include "corvel/app/feature_rows.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/features/workspace/domain/worksheet_use_cases.h"
#include "tests/network/network_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

namespace dw = desktop_workspace;
using testing::closedPort;
using testing::runSync;

// As a date key this is 2025-01-05, with month and day padded to two digits, as the paths below
// spell it.
const QDate kDay(2025, 1, 5);

Json userOfType(const char* type) {
  return Json{{"id", 77},
              {"name", "مستخدم"},
              {"email", "user@office.test"},
              {"created_at", "2024-01-01T10:00:00Z"},
              {"updated_at", "2024-02-01T10:00:00Z"},
              {"user_type", type}};
}

// The failure's message and status; the test fails when the result is a success.
template <typename T>
std::pair<QString, std::optional<int>> failureOf(const ApiResult<T>& result) {
  // ADD_FAILURE is used because an ASSERT cannot leave a function that returns a value. The empty
  // pair lets the caller's comparison run on without touching a failure that does not exist.
  if (!result.isFailure()) {
    ADD_FAILURE() << "no failure";
    return {};
  }
  // Three endings stay distinguishable: a server failure with a status gives that status, one
  // without gives an empty optional, and any other kind of failure gives -1. A test that expects
  // the empty optional therefore also demands a ServerFailure.
  const auto* server = result.failure()->template as<ServerFailure>();
  return {result.failure()->message(), server ? server->statusCode() : std::optional<int>(-1)};
}

class WorksheetDataTest : public testing::NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signInAs("Owner");
  }

  // The session is started before the employee data is saved. A test may call this again midway to
  // change the account, and the calls after it are judged by the new one.
  void signInAs(const char* type, std::optional<Json> employee = std::nullopt) {
    runSync(AuthStorageService::startSession(UserModel::fromJson(userOfType(type)), QStringLiteral("tok"), false));
    if (employee) AuthStorageService::saveEmployeeData(*employee);
  }

  // Built with the fixture, before SetUp signs anyone in, so the account has to be looked up when
  // a call is made and not when this object is created.
  WorksheetUseCases useCases{std::make_shared<const WorksheetRecordsRepository>()};
};

// Covers both readings of a day: true asks for the sheet to prepare, under /prepare/, and false
// for the published one.
TEST_F(WorksheetDataTest, ADayIsReadUnderItsDateKeyWithTheAnswersListsAndCounts) {
  server_.onJson("GET", "/api/worksheets/prepare/2025-01-05", 200, testing::parse(R"({"success": true, "data": {
      "session": [{"id": 4, "session_title": "جلسة المرافعة", "worker_name": "سعاد"}],
      "session_count": 1,
      "administrative_orders": [{"id": "9", "administrative_work_name": "استخراج شهادة", "work_date": "2025-01-03",
                                 "case_id": 12}],
      "court_officer_reports_count": 3}})"));
  const ApiResult<WorksheetDay> day = runSync(useCases.day(kDay, true));
  ASSERT_TRUE(day.isSuccess()) << failureOf(day).first.toStdString();
  const dw::DaySnapshot& snapshot = day.data().snapshot;
  // One session and one administrative order make two entries. The reports come as a bare count of
  // 3, which reaches the counts below but adds no entry.
  ASSERT_EQ(snapshot.entries.size(), 2u);
  EXPECT_EQ(snapshot.entries[0].title, QStringLiteral("جلسة المرافعة"));
  ASSERT_TRUE(snapshot.entries[0].date) << "an entry without a date of its own takes the sheet's";
  EXPECT_EQ(snapshot.entries[0].date->date(), kDay);
  // This entry has a work_date of its own, 3 January, and keeps it although the sheet is for the
  // 5th.
  EXPECT_EQ(snapshot.entries[1].date->date(), QDate(2025, 1, 3));
  // The case id arrives as the number 12 and is kept as text.
  EXPECT_EQ(snapshot.entries[1].caseId, QStringLiteral("12"));
  EXPECT_EQ(snapshot.counts[dw::TaskKind::session], 1);
  EXPECT_EQ(snapshot.counts[dw::TaskKind::report], 3);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].header("Authorization"), QByteArray("Bearer tok"));

  // Viewing reads the published sheet, and its stored copy stands in when the server is gone.
  server_.onJson("GET", "/api/worksheets/2025-01-05", 200,
                 testing::parse(R"({"data": {"date": "2025-01-04", "reminders": [{"id": 1, "title": "موعد"}]}})"));
  // This reading has to succeed while the server is still reachable, because it leaves the stored
  // copy that the offline reading below depends on.
  ASSERT_TRUE(runSync(useCases.day(kDay, false)).isSuccess());
  // Nothing listens on the closed port, so the next request fails to connect instead of getting an
  // error answer.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  const ApiResult<WorksheetDay> offline = runSync(useCases.day(kDay, false));
  ASSERT_TRUE(offline.isSuccess()) << failureOf(offline).first.toStdString();
  ASSERT_EQ(offline.data().snapshot.entries.size(), 1u);
  // The sheet was asked for under 5 January, but its answer is dated the 4th and the reminder has
  // no date, so the entry takes the 4th. The stored copy must have kept that date.
  EXPECT_EQ(offline.data().snapshot.entries[0].date->date(), QDate(2025, 1, 4)) << "the answer's own date wins";
}

// status is what the server sends over HTTP, while failureStatus is what the resulting failure
// must carry. They differ in the cases below, such as 200 sent and 422 reported.
struct AnswerCase {
  const char* name;
  int status;
  const char* body;
  const char* message;
  int failureStatus;
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class WorksheetAnswerTest : public WorksheetDataTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WorksheetAnswerTest, ABadDayAnswerFailsWithItsOwnMessage) {
  const AnswerCase c = GetParam();
  // The body goes out as raw bytes, so a case can send any text at all, including an answer that
  // is not an object.
  server_.on("GET", "/api/worksheets/2025-01-05", testing::CannedAnswer{c.status, QByteArray(c.body), {}});
  const auto [message, status] = failureOf(runSync(useCases.day(kDay, false)));
  EXPECT_EQ(message, QString::fromUtf8(c.message));
  EXPECT_EQ(status, c.failureStatus);
}

// All four answers come with HTTP 200, so the failure must be found in the body: data that is a
// list, success set to false, a status of "error", or a top level that is no object. The lambda
// turns the case names into test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, WorksheetAnswerTest,
    ::testing::Values(AnswerCase{"NoDataMap", 200, R"({"success": true, "data": []})", "تعذّر تحميل ورقة الشغل", 422},
                      AnswerCase{"RefusedBySuccess", 200, R"({"success": false, "data": {}})", "تعذّر تنفيذ الطلب", 422},
                      AnswerCase{"RefusedByStatus", 200, R"({"status": "error", "data": {}})", "تعذّر تنفيذ الطلب", 422},
                      AnswerCase{"NotAnObject", 200, R"([1, 2])", "استجابة غير صالحة من الخادم", 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorksheetDataTest, AnEmployeeWithoutFullAccessMayViewButNotPrepare) {
  signInAs("AdminEmployee", Json{{"permissions", {{"access_level", "LIMITED"}}}});
  server_.onJson("GET", "/api/worksheets/2025-01-05", 200, Json{{"data", Json::object()}});
  EXPECT_TRUE(runSync(useCases.day(kDay, false)).isSuccess());
  // The permitted reading above did reach the server. Clearing it here lets the empty check at the
  // end speak for the refused calls alone.
  server_.clearRequests();

  const QString refusal = QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره");
  // The empty status shows that the refusal did not come from an answer.
  EXPECT_EQ(failureOf(runSync(useCases.day(kDay, true))), std::make_pair(refusal, std::optional<int>()));
  EXPECT_EQ(failureOf(runSync(useCases.allOf(dw::TaskKind::administrative))).first, refusal);
  // Sessions have no full list even for an owner, yet this account is told about its rights, so
  // the permission is checked before the kind.
  EXPECT_EQ(failureOf(runSync(useCases.allOf(dw::TaskKind::session))).first, refusal);
  EXPECT_EQ(failureOf(runSync(useCases.employees())).first, refusal);
  EXPECT_EQ(failureOf(runSync(useCases.savedEmployees())).first, refusal);
  EXPECT_EQ(failureOf(runSync(useCases.save(kDay, {}))).first, refusal);
  EXPECT_TRUE(server_.requests().empty()) << "a refused account never reaches the server";

  // The level may also stand beside the permissions map; it is read first.
  signInAs("AdminEmployee", Json{{"access_level", "FULL"}, {"permissions", {{"access_level", "LIMITED"}}}});
  server_.onJson("GET", "/api/employees_for_tasks", 200, Json{{"data", Json::array()}});
  // FULL beside the map wins over LIMITED inside it. An empty employee list still counts as a
  // success.
  EXPECT_TRUE(runSync(useCases.employees()).isSuccess());
}

TEST_F(WorksheetDataTest, FullListsExistForWorksAndReportsOnly) {
  // The owner passes the permission check, so here the refusal is about the kind itself. It is
  // decided before a request is made, as the empty request list below confirms.
  EXPECT_EQ(failureOf(runSync(useCases.allOf(dw::TaskKind::session))),
            std::make_pair(QStringLiteral("لا قائمة كاملة لهذا النوع"), std::optional<int>()));
  EXPECT_TRUE(failureOf(runSync(useCases.allOf(dw::TaskKind::reminder))).second == std::nullopt);
  EXPECT_TRUE(server_.requests().empty());

  // Of these four items two survive: the bare string is not a row and id 2 has no title. Ids 1 and
  // 3 keep their order, so index 1 below is the row with id 3.
  server_.onJson("GET", "/api/administrative-orders/all", 200, testing::parse(R"({"data": [
      {"id": 1, "administrative_work_name": "توكيل", "is_dane": "0"}, "not a row",
      {"id": 2}, {"id": 3, "administrative_work_name": "إنذار"}]})"));
  server_.onJson("GET", "/api/court-officer-reports/all", 200,
                 testing::parse(R"({"data": [{"id": 5, "notice_type": "إعلان", "notes": "بالمحضر"}]})"));
  const auto works = runSync(useCases.allOf(dw::TaskKind::administrative));
  ASSERT_TRUE(works.isSuccess());
  ASSERT_EQ(works.data().size(), 2u) << "rows without a title are dropped";
  EXPECT_EQ(works.data()[1].title, QStringLiteral("إنذار"));
  // The rows do not name their kind; it follows from the list that was asked for.
  EXPECT_EQ(works.data()[1].kind, dw::TaskKind::administrative);
  const auto reports = runSync(useCases.allOf(dw::TaskKind::report));
  ASSERT_TRUE(reports.isSuccess());
  ASSERT_EQ(reports.data().size(), 1u);
  // A report's notes are read into requirements, the field both kinds of entry share.
  EXPECT_EQ(reports.data()[0].requirements, QStringLiteral("بالمحضر"));
}

// Saves three times with different endings: accepted, refused by the answer, and refused before
// sending.
TEST_F(WorksheetDataTest, SavingSendsTheDateKeyAndTheItemsUnchanged) {
  // Two answers are set for the same request and are used in order, so the first save is accepted
  // and the second refused.
  server_.onJson("POST", "/api/worksheets", 200, Json{{"success", true}});
  server_.onJson("POST", "/api/worksheets", 200, Json{{"success", false}, {"message", "مرفوض"}});
  // The ids differ in type on purpose, the number 4 and the text "12", and one note is empty, so
  // any conversion or dropped field would show in the body.
  const QList<Json> items = {testing::parse(R"({"item_type": "session", "item_id": 4, "worker_id": 8,
                                                "requirements": "المذكرة"})"),
                             testing::parse(R"({"item_type": "court_officer_report", "item_id": "12",
                                                "worker_id": 9, "notes": ""})")};
  ASSERT_TRUE(runSync(useCases.save(kDay, items)).isSuccess());
  ASSERT_EQ(server_.requestsTo("/api/worksheets").size(), 1u);
  // Comparing the dumped text also fixes the order of the keys and the difference between 4 and
  // "12".
  EXPECT_EQ(testing::dump(server_.requestsTo("/api/worksheets")[0].json()),
            R"({"worksheet_date":"2025-01-05","items":[{"item_type":"session","item_id":4,"worker_id":8,)"
            R"("requirements":"المذكرة"},{"item_type":"court_officer_report","item_id":"12","worker_id":9,)"
            R"("notes":""}]})");

  // HTTP 200 with success false is a failure, and it is reported with the general text, not with
  // the message the answer carries.
  EXPECT_EQ(failureOf(runSync(useCases.save(kDay, items))).first, QStringLiteral("تعذّر تنفيذ الطلب"));

  // An item still waiting in the outbox is unknown to the server: the save is refused unsent.
  const QList<Json> waiting = {testing::parse(R"({"item_type": "court_officer_report",
                                                  "item_id": "tmp_1765000000000000_1", "worker_id": 9})")};
  EXPECT_TRUE(runSync(useCases.save(kDay, waiting)).isFailure());
  // Still the two requests of the earlier saves, so the third one sent nothing.
  EXPECT_EQ(server_.requestsTo("/api/worksheets").size(), 2u);
}

// The workspace reaches the employees through the registry's use cases, unwrapped.
class WorksheetRowsTest : public WorksheetDataTest {
 protected:
  // The registry is filled after the base has started the server and signed in. featureRows and
  // featureSavedRows take just an id, so they depend on what is registered here.
  void SetUp() override {
    WorksheetDataTest::SetUp();
    setupDependencies(di::Registry::instance());
  }
  // Here a failure arrives as an exception and not as a failed result. Reaching the end means the
  // task succeeded, which is reported as a test failure; an exception of another type passes
  // through to the test.
  static QString workspaceFailure(QCoro::Task<QList<Json>>&& task) {
    try {
      runSync(std::move(task));
    } catch (const WorkspaceActionException& e) {
      return e.message();
    }
    ADD_FAILURE() << "no workspace failure";
    return {};
  }
};

// Follows the employee list through its states: nothing stored, read live, read from storage, then
// refused by the server and by the account's type.
TEST_F(WorksheetRowsTest, EmployeeRowsAreLiveThenSavedWithoutARequest) {
  const QString id = QStringLiteral("worksheetEmployees");
  EXPECT_EQ(workspaceFailure(featureSavedRows(id)), QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة"))
      << "nothing stored yet";
  server_.onJson("GET", "/api/employees_for_tasks", 200,
                 testing::parse(R"({"data": [{"id": 8, "name": "سعاد", "user_type": "LawyerEmployee"}, 3]})"));
  // The second answer to the same request; the first live reading uses up the 200, and the later
  // one meets this 403.
  server_.onJson("GET", "/api/employees_for_tasks", 403, Json{{"message", "ممنوع"}});
  const QList<Json> live = runSync(featureRows(id));
  // The bare 3 in the answer is not an object and is dropped, which leaves the one employee.
  ASSERT_EQ(live.size(), 1);
  EXPECT_EQ(testing::dump(live[0]), R"({"id":8,"name":"سعاد","user_type":"LawyerEmployee"})");

  // Clears the live request, so the empty check below shows that the saved rows came from storage.
  server_.clearRequests();
  const QList<Json> saved = runSync(featureSavedRows(id));
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0]["name"], "سعاد");
  EXPECT_TRUE(server_.requests().empty());

  // Refused to the account: the page says the section is not for it, not an operation's failure.
  EXPECT_EQ(workspaceFailure(featureRows(id)), QStringLiteral("هذا القسم غير متاح لحسابك"));
  // The rule on who may prepare covers the saved list too: with this account the call is refused
  // although the list was read and stored earlier in the test.
  signInAs("AdminEmployee");
  EXPECT_EQ(workspaceFailure(featureSavedRows(id)), QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره"));
}

}  // namespace
}  // namespace corvel
