// The stores of cases, sessions, opponents, works, reports and employees on a real account file,
// what every store does without an account, and the reach of the stores after an account switch.

#include <gtest/gtest.h>

#include <functional>

#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/local_case_storage.h"
#include "corvel/core/services/local_cases_list_storage.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/services/local_clients_list_storage.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_court_officer_report_storage.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/services/local_session_storage.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "corvel/core/models/user_model.h"
#include "tests/database/account_store_fixture.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

using testing::AccountStoreTest;
using testing::dump;
using testing::parse;
using testing::runSync;
using testing::seedSession;
using testing::seedWork;
using testing::with;

using RecordStores = AccountStoreTest;

// The incoming list stands for the server's full state: synced rows missing from it are dropped,
// while rows holding offline work stay.
TEST_F(RecordStores, SavingSessionsKeepsTheOfflineRowsAndIsAllOrNothing) {
  put("sessions", seedSession("1"));
  put("sessions", seedSession("2"));
  put("sessions", seedSession("tmp_1700000000000000_4"));
  put("sessions", with(seedSession("3"), {{"sync_status", "pending"}}));

  LocalSessionStorage::saveSessions({parse(R"({"id": "2", "session_title": "من الخادم"})"), parse(R"({"id": "5"})")});
  // Session 1 is gone and 5 is new. The temporary row and the pending row 3 survive although the
  // list names neither, and 2 now comes after 3 because its row was written again.
  EXPECT_EQ(serverIds("sessions"), (QStringList{"tmp_1700000000000000_4", "3", "2", "5"}));
  EXPECT_EQ(row("sessions", "2")["session_title"], "من الخادم");

  // The second entry is a JSON string and not an object. Session 6 before it is well formed, yet
  // it must not be stored either, and the rows of the previous save must still be there.
  LocalSessionStorage::saveSessions({parse(R"({"id": "6"})"), parse(R"("7")")});
  EXPECT_EQ(serverIds("sessions"), (QStringList{"tmp_1700000000000000_4", "3", "2", "5"}));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error storing the sessions")));

  const auto sessions = LocalSessionStorage::getSessions();
  // Checked before use: the result is an optional, and it is empty when no account is open.
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 4);
  EXPECT_EQ(sessions->back().id, QStringLiteral("5"));
  LocalSessionStorage::removeSessionFromList(QStringLiteral("5"));
  // The repeat is deliberate: removing a session that is already gone prints a warning and changes
  // nothing, so the count below drops by one only, from 4 to 3.
  LocalSessionStorage::removeSessionFromList(QStringLiteral("5"));
  EXPECT_EQ(LocalSessionStorage::getSessions()->size(), 3);
  EXPECT_TRUE(console_.printed(QStringLiteral("⚠️ No local session 5 to remove")));
}

TEST_F(RecordStores, WorksAndReportsAreRemovedByTheTextOfTheirId) {
  put("administrative_works", seedWork("42"));
  put("administrative_works", seedWork("420"));
  // The number 42 must match the stored text "42" as a whole. Row 420 shares its first digits and
  // shows that no prefix match is used.
  LocalAdministrativeWorksStorage::removeWorkFromList(42);
  EXPECT_EQ(serverIds("administrative_works"), QStringList{"420"});

  LocalCourtOfficerReportStorage reports(nullptr);
  CourtOfficerReportModel report;
  report.id = 9;
  report.caseTitle = QStringLiteral("دعوى");
  reports.addOrUpdateReport(report);
  // The numeric id 9 is stored as the text "9", the same form removeReportFromList has to look
  // for.
  EXPECT_EQ(row("court_officer_reports", "9")["case_title"], "دعوى");
  reports.removeReportFromList(9);
  EXPECT_TRUE(all("court_officer_reports").empty());
}

// Covers two stores: the case list, where saving a known case writes its row anew, and the case
// details, where a case has one row whichever user saved it.
TEST_F(RecordStores, CaseListSavesAndCaseDetailsReplaceWhateverTheUserKey) {
  CaseModel first;
  first.id = QStringLiteral("10");
  CaseModel second = first;
  second.id = QStringLiteral("11");
  LocalCasesListStorage::addOrUpdateCases({first, second});
  first.caseTitle = QStringLiteral("معدلة");
  LocalCasesListStorage::addOrUpdateCase(first);
  // Case 10 was saved first but now comes last, since the update moved its row to the end and did
  // not edit it in place.
  EXPECT_EQ(serverIds("cases"), (QStringList{"11", "10"}));

  LocalCaseStorage::saveCaseDetails(QStringLiteral("1"), QStringLiteral("10"), parse(R"({"case": {"id": 10}})"));
  // Same case under another user key. This takes over the row saved for user 1, so one row
  // remains, user 1 reads nothing and user 2 gets v = 2.
  LocalCaseStorage::saveCaseDetails(QStringLiteral("2"), QStringLiteral("10"), parse(R"({"case": {"id": 10}, "v": 2})"));
  EXPECT_EQ(all("case_details").size(), 1u);
  EXPECT_FALSE(LocalCaseStorage::getCaseDetails(QStringLiteral("1"), QStringLiteral("10")));
  EXPECT_EQ(LocalCaseStorage::getCaseDetails(QStringLiteral("2"), QStringLiteral("10"))->value("v", 0), 2);
  // The user key must match for a removal too. The row belongs to user 2 by now, so this call has
  // to leave it alone.
  LocalCaseStorage::removeCaseDetails(QStringLiteral("1"), QStringLiteral("10"));
  EXPECT_EQ(all("case_details").size(), 1u) << "another user's key removes nothing";
  LocalCaseStorage::removeCaseDetails(QStringLiteral("2"), QStringLiteral("10"));
  EXPECT_TRUE(all("case_details").empty());
}

// Builds the smallest employee the tests need, with a fixed update time so that results don't
// depend on the day of the run.
EmployeeModel employee(qint64 id, const char* name) {
  EmployeeModel m;
  m.id = id;
  m.name = QString::fromUtf8(name);
  m.updatedAt = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
  return m;
}

// Details are a column of the employee's list row, so the list must be saved first and the details
// can be cleared without losing the employee.
TEST_F(RecordStores, EmployeeDetailsLiveInTheListRowOnly) {
  LocalEmployeesListStorage list;
  list.saveEmployees({employee(5, "سعاد"), employee(3, "علي")});
  LocalEmployeeDetailsStorage details;

  // No list row: nothing is stored; a temporary id reaches no row.
  details.saveEmployeeDetails(QStringLiteral("8"), parse(R"({"data": {"employee": {"id": 8}}})"));
  EXPECT_FALSE(details.getEmployeeDetails(QStringLiteral("8")));
  EXPECT_FALSE(details.getEmployeeDetails(QStringLiteral("tmp_1700000000000000_1")));

  // This answer wraps the employee in "data" beside a success flag, and the next one has it at the
  // top level. Both must end up as the same stored text, {"employee":{...}}.
  details.saveEmployeeDetails(QStringLiteral("5"), parse(R"({"success": true, "data": {"employee": {"id": 5, "name": "سعاد"}}})"));
  details.saveEmployeeDetails(QStringLiteral("3"), parse(R"({"employee": {"id": 3}})"));
  // Ordered by row id, which follows the order of saving: employee 5 is the first row and 3 the
  // second.
  const auto stored = sql::select(db(), QStringLiteral("SELECT server_id, details_json FROM employees ORDER BY id"));
  EXPECT_EQ(stored[0]["details_json"], R"({"employee":{"id":5,"name":"سعاد"}})");
  EXPECT_EQ(stored[1]["details_json"], R"({"employee":{"id":3}})");
  EXPECT_EQ(details.getEmployeeDetails(QStringLiteral("5"))->employee.name, QStringLiteral("سعاد"));

  details.removeEmployeeDetails(QStringLiteral("5"));
  EXPECT_FALSE(details.getEmployeeDetails(QStringLiteral("5")));
  ASSERT_EQ(list.getEmployees().size(), 2) << "removing details keeps the list row";
  // Employee 3 keeps second place, so clearing the details of 5 did not reorder the list.
  EXPECT_EQ(list.getEmployees()[1].name, QStringLiteral("علي"));
  list.clearEmployees();
  EXPECT_TRUE(list.getEmployees().isEmpty());
}

// Three kinds of row are read: one with complete data, one whose data text is unreadable and which
// is rebuilt from its columns, and one made offline that has a temporary id in place of a number.
TEST_F(RecordStores, OpponentRowsReadWholeShortOrUnderTheirLocalId) {
  OpponentDetailsModel whole;
  whole.id = 4;
  whole.name = QStringLiteral("شركة النور");
  whole.phones = {{1, QStringLiteral("عمل"), QStringLiteral("02")}};
  OpponentDetailsModel offline;
  offline.name = QStringLiteral("جديد");
  offline.tempServerId = QStringLiteral("tmp_1700000000000000_8");
  // Has to run before the two rows are put in. A server list drops synced rows it does not name,
  // so a later call would delete row 6, just as the empty list does at the end of the test.
  LocalOpponentsStorage::replaceFromServer({whole});
  put("opponents", parse(R"({"server_id": "6", "name": "خصم", "type": "مؤسسة", "national_id": "123",
                             "data": "{not json", "cached_at": "2026-01-01T00:00:00.000"})"));
  put("opponents", Json{{"server_id", "tmp_1700000000000000_8"}, {"name", "جديد"},
                        {"data", testing::dump(offline.toJson())}, {"cached_at", "2026-01-01T00:00:00.000"},
                        {"sync_status", "pending"}});

  const auto opponents = LocalOpponentsStorage::getOpponents();
  ASSERT_EQ(opponents.size(), 3);
  EXPECT_EQ(opponents[0], whole);
  // Row 6 has "{not json" as its data, yet the id, type and national id come through from the
  // table's own columns. A damaged text costs the detail, not the whole opponent.
  EXPECT_EQ(opponents[1].id, 6);
  EXPECT_EQ(opponents[1].opponentType, QStringLiteral("مؤسسة"));
  EXPECT_EQ(opponents[1].nationalId, QStringLiteral("123"));
  // A temporary text id can't be a number from the server, so the opponent gets a negative one
  // that can't be confused with a real, positive id.
  EXPECT_LT(opponents[2].id, 0);
  EXPECT_EQ(opponents[2].tempServerId, offline.tempServerId);
  // The list and the single lookup must arrive at the same negative id, or a screen that took the
  // id from one could not find the opponent in the other.
  EXPECT_EQ(LocalOpponentsStorage::getById(QStringLiteral("tmp_1700000000000000_8"))->id, opponents[2].id);
  EXPECT_FALSE(LocalOpponentsStorage::getById(QStringLiteral("77")));

  // An empty server list clears the synced rows 4 and 6 but must not touch the opponent that is
  // still waiting to be sent.
  LocalOpponentsStorage::replaceFromServer({});
  EXPECT_EQ(serverIds("opponents"), QStringList{"tmp_1700000000000000_8"});
}

// A form as the user would fill it in. Its passport image is a path on this machine, which the
// tests use to check that a picked file never lands in the stored record.
AddOpponentModel opponentForm(const char* name) {
  AddOpponentModel form;
  form.name = QString::fromUtf8(name);
  form.nationalId = QStringLiteral("299");
  form.opponentType = QStringLiteral("شخص طبيعي");
  form.passportImage = QStringLiteral("/home/me/passport.jpg");
  return form;
}

// An offline edit goes to two places: saveFromForm writes the pending row in the account's
// database, and keepInDetails changes the cached details in the key-value store. The test runs
// both without a signed-in user and then with one.
TEST_F(RecordStores, AnOfflineOpponentEditIsKeptPendingAndInItsDetails) {
  // Nobody signed in: the details key is the "anon" one.
  LocalKeyValueStorage::save(QStringLiteral("opponent_details:anon:31"), parse(R"({"name": "قديم"})"));
  LocalOpponentsStorage::saveFromForm(QStringLiteral("31"), opponentForm("حسن"));

  // No row 31 existed before, so the row is built from the form alone. That is why created_at is
  // null below, while updated_at is the time of the test clock.
  const Json stored = row("opponents", "31");
  EXPECT_EQ(stored["sync_status"], "pending");
  EXPECT_EQ(stored["name"], "حسن");
  EXPECT_EQ(stored["type"], "شخص طبيعي");
  const Json data = parse(stored["data"].get<std::string>().c_str());
  EXPECT_EQ(data["id"], 31);
  EXPECT_TRUE(data["passportImage"].is_null()) << "a picked file is not the record's image";
  EXPECT_TRUE(data["created_at"].is_null());
  EXPECT_EQ(data["updated_at"], "2026-12-14T12:00:00.000");
  // The stored details, which the form opens from without an answer, take the edit.
  runSync(LocalOpponentsStorage::keepInDetails(QStringLiteral("31"), opponentForm("حسن")));
  // The edit is merged into the cached object: the old name is replaced and nationalId, which was
  // not there before, is added.
  const Json details = LocalKeyValueStorage::get(QStringLiteral("opponent_details:anon:31"));
  EXPECT_EQ(details["name"], "حسن");
  EXPECT_EQ(details["nationalId"], "299");
  EXPECT_FALSE(details.contains("passportImage")) << "a picked file is not the record's image";

  // Signed in, over a stored record: its images and creation time are kept.
  UserModel user;
  // The id stored under user_data becomes the middle part of the details key, so the key moves
  // from anon to 12 once this user is saved.
  user.id = 12;
  user.createdAt = user.updatedAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
  LocalKeyValueStorage::save(QStringLiteral("user_data"), user.toJson());
  OpponentDetailsModel existing;
  existing.id = 31;
  existing.passportImage = QStringLiteral("https://files.example/p.jpg");
  existing.createdAt = QStringLiteral("2025-05-05");
  // Replaces the pending row 31 left by the first half of the test. The creation time found after
  // the next edit can come only from this record.
  LocalOpponentsStorage::replaceFromServer({existing});
  LocalKeyValueStorage::save(QStringLiteral("opponent_details:12:31"),
                             parse(R"({"passportImage": "https://files.example/p.jpg"})"));
  EXPECT_EQ(LocalOpponentsStorage::detailsCacheKey(QStringLiteral("31")), QStringLiteral("opponent_details:12:31"));

  // With a stored record underneath, the form's fields are laid over it. The form's local image
  // path is ignored, and the record's image address and creation time stay.
  LocalOpponentsStorage::saveFromForm(QStringLiteral("31"), opponentForm("حسن علي"));
  const Json edited = parse(row("opponents", "31")["data"].get<std::string>().c_str());
  EXPECT_EQ(edited["passportImage"], "https://files.example/p.jpg");
  EXPECT_EQ(edited["created_at"], "2025-05-05");
  runSync(LocalOpponentsStorage::keepInDetails(QStringLiteral("31"), opponentForm("حسن علي")));
  const Json kept = LocalKeyValueStorage::get(QStringLiteral("opponent_details:12:31"));
  // The cached details follow the same rule as the row: the name is taken from the form and the
  // image stays as the server gave it.
  EXPECT_EQ(kept["name"], "حسن علي");
  EXPECT_EQ(kept["passportImage"], "https://files.example/p.jpg");
}

// One entry of the table below. The name is there for failure messages, since a lambda can't say
// which store it calls.
struct StoreCall {
  const char* name;
  std::function<bool()> call;  // true when the call gave its empty value (writes give nothing)
};

// Every store but the opponent form save gives its empty value, and prints why, when no account
// is open.
TEST_F(RecordStores, WithoutAnAccountEveryStoreReturnsItsEmptyValue) {
  DbManager::closeUser();
  // Proves the premise before the table runs: with the account closed, asking for its database
  // throws. The stores have to catch this themselves.
  ASSERT_THROW(DbManager::ensureUserDb(), StateError);

  // Turns a write, which returns nothing, into a call that returns true. For writes the loop
  // therefore checks that nothing is thrown and that a line is printed. The action is captured by
  // copy because the returned lambda outlives this call.
  auto write = [](auto&& action) {
    return [action]() {
      action();
      return true;
    };
  };
  const std::vector<StoreCall> calls = {
      {"getClientsList", [] { return !LocalClientsListStorage::getClientsList(QStringLiteral("natural")); }},
      {"getClientsWithCases", [] { return !LocalClientsWithCasesStorage::getClientsWithCases(); }},
      {"getLastUpdateDates",
       [] {
         // The empty value here is not a missing result but an object with both dates set to null,
         // so it is compared as text.
         return dump(LocalClientsWithCasesStorage::getLastUpdateDates()) ==
                R"({"clientsUpdatedAt":null,"corporatesUpdatedAt":null})";
       }},
      {"getClientDetails", [] { return !LocalClientStorage::getClientDetails(QStringLiteral("7"), QStringLiteral("1")); }},
      {"getSessions", [] { return !LocalSessionStorage::getSessions(); }},
      {"getOpponents", [] { return LocalOpponentsStorage::getOpponents().isEmpty(); }},
      {"getById", [] { return !LocalOpponentsStorage::getById(QStringLiteral("1")); }},
      {"getCaseDetails", [] { return !LocalCaseStorage::getCaseDetails(QStringLiteral("7"), QStringLiteral("1")); }},
      {"getEmployees", [] { return LocalEmployeesListStorage().getEmployees().isEmpty(); }},
      {"getEmployeeDetails", [] { return !LocalEmployeeDetailsStorage().getEmployeeDetails(QStringLiteral("1")); }},
      {"saveClientsList",
       write([] { LocalClientsListStorage::saveClientsList(QStringLiteral("natural"), {parse(R"({"id": 1})")}); })},
      {"addOrUpdateClient", write([] { LocalClientsListStorage::addOrUpdateClient(ClientModel{}); })},
      {"addOrUpdateCorporateClient", write([] { LocalClientsListStorage::addOrUpdateCorporateClient(ClientCorporate{}); })},
      {"removeClientFromList",
       write([] { LocalClientsListStorage::removeClientFromList(QStringLiteral("natural"), QStringLiteral("1")); })},
      {"saveClientsWithCases", write([] { LocalClientsWithCasesStorage::saveClientsWithCases({ClientWithCasesModel{}}); })},
      {"clearClientsWithCases", write([] { LocalClientsWithCasesStorage::clearClientsWithCases(); })},
      {"saveClientDetails", write([] {
         // The normalizing is plain conversion of an answer and is done first; the save is the
         // part that needs the account.
         LocalClientStorage::saveClientDetails(QStringLiteral("7"), QStringLiteral("1"),
                                               LocalClientStorage::normalizeServerResponse(parse(R"({"data": {}})")));
       })},
      {"removeClientDetails",
       write([] { LocalClientStorage::removeClientDetails(QStringLiteral("7"), QStringLiteral("1")); })},
      {"addOrUpdateCase", write([] { LocalCasesListStorage::addOrUpdateCase(CaseModel{}); })},
      {"addOrUpdateCases", write([] { LocalCasesListStorage::addOrUpdateCases({CaseModel{}}); })},
      {"saveCaseDetails",
       write([] { LocalCaseStorage::saveCaseDetails(QStringLiteral("7"), QStringLiteral("1"), parse("{}")); })},
      {"removeCaseDetails", write([] { LocalCaseStorage::removeCaseDetails(QStringLiteral("7"), QStringLiteral("1")); })},
      {"saveSessions", write([] { LocalSessionStorage::saveSessions({parse("{}")}); })},
      {"removeSessionFromList", write([] { LocalSessionStorage::removeSessionFromList(QStringLiteral("1")); })},
      {"replaceFromServer", write([] { LocalOpponentsStorage::replaceFromServer({}); })},
      {"deleteById", write([] { LocalOpponentsStorage::deleteById(QStringLiteral("1")); })},
      {"addOrUpdateWork", write([] { LocalAdministrativeWorksStorage::addOrUpdateWork(AdministrativeWorkModel{}); })},
      {"removeWorkFromList", write([] { LocalAdministrativeWorksStorage::removeWorkFromList(1); })},
      {"addOrUpdateReport",
       write([] { LocalCourtOfficerReportStorage(nullptr).addOrUpdateReport(CourtOfficerReportModel{}); })},
      {"removeReportFromList", write([] { LocalCourtOfficerReportStorage(nullptr).removeReportFromList(1); })},
      {"saveEmployees", write([] { LocalEmployeesListStorage().saveEmployees({employee(1, "أ")}); })},
      {"clearEmployees", write([] { LocalEmployeesListStorage().clearEmployees(); })},
      {"saveEmployeeDetails",
       write([] { LocalEmployeeDetailsStorage().saveEmployeeDetails(QStringLiteral("1"), parse("{}")); })},
      {"removeEmployeeDetails", write([] { LocalEmployeeDetailsStorage().removeEmployeeDetails(QStringLiteral("1")); })},
      {"syncCaseData", write([] {
         // The sync calls work across several stores, and they too must report the closed account
         // and return normally.
         DataSyncService::syncCaseData(QStringLiteral("1"), std::nullopt, QStringLiteral("ع"), std::nullopt);
       })},
      {"syncClientData", write([] {
         DataSyncService::syncClientData(QStringLiteral("client"), QStringLiteral("1"), QStringLiteral("م"),
                                         std::nullopt);
       })},
      {"syncCaseSubCollections", write([] { DataSyncService::syncCaseSubCollections(QStringLiteral("1"), {}, {}, {}); })},
      {"deleteCaseData", write([] { DataSyncService::deleteCaseData(QStringLiteral("1")); })},
      {"unlinkClientData",
       write([] { DataSyncService::unlinkClientData(QStringLiteral("client"), QStringLiteral("1")); })},
  };
  for (const StoreCall& store : calls) {
    // Cleared for each call, so the line checked below was printed by this store and not by the
    // one before it.
    console_.lines().clear();
    // Starts as false, so a call that throws also fails the check of its result.
    bool empty = false;
    EXPECT_NO_THROW(empty = store.call()) << store.name;
    EXPECT_TRUE(empty) << store.name;
    // An assertion that ends the test, because front() on an empty list is undefined.
    ASSERT_FALSE(console_.lines().isEmpty()) << store.name << " printed nothing";
    // Only the first line is checked, since one call may print more than one.
    const QString& line = console_.lines().front();
    EXPECT_TRUE(line.startsWith(QStringLiteral("❌")) || line.startsWith(QStringLiteral("⚠️"))) << line.toStdString();
  }
  // Building the key needs no open account. No user has been saved in this test, so the anon form
  // comes out.
  EXPECT_EQ(LocalOpponentsStorage::detailsCacheKey(QStringLiteral("1")), QStringLiteral("opponent_details:anon:1"));
  // The exception to the rule of this test: the form save lets the error out, so its caller learns
  // that the user's edit was not kept.
  EXPECT_THROW(LocalOpponentsStorage::saveFromForm(QStringLiteral("1"), opponentForm("أ")), StateError);
}

// The stores are used through static calls and fresh objects, so they must look up the open
// account each time. The fixture starts on account 7; the test goes to 8 and back.
TEST_F(RecordStores, AfterAnAccountSwitchTheStoresReachTheNewAccount) {
  LocalSessionStorage::saveSessions({parse(R"({"id": "1"})")});
  LocalEmployeesListStorage().saveEmployees({employee(5, "سعاد")});

  DbManager::initUser(QStringLiteral("8"));
  // An open account without sessions gives an empty list, unlike a closed one, which gives no list
  // at all.
  EXPECT_TRUE(LocalSessionStorage::getSessions()->isEmpty());
  EXPECT_TRUE(LocalEmployeesListStorage().getEmployees().isEmpty());
  LocalSessionStorage::saveSessions({parse(R"({"id": "2"})")});

  DbManager::initUser(QStringLiteral("7"));
  // One session with id 1 shows both halves of the separation: the data of account 7 survived the
  // switch, and session 2, saved under account 8, did not reach it.
  ASSERT_EQ(LocalSessionStorage::getSessions()->size(), 1);
  EXPECT_EQ(LocalSessionStorage::getSessions()->front().id, QStringLiteral("1"));
  EXPECT_EQ(LocalEmployeesListStorage().getEmployees().size(), 1);
}

}  // namespace
}  // namespace corvel
