/*
 * Checks how the user type, the employee data kept on the device and the server's info answer
 * together decide what EmployeePermissions reports. A typical test signs a user in, scripts the
 * info answer, calls load() and then counts the requests, which tells rights that were fetched
 * from rights that were already stored. Reading a permissions map and the three office questions
 * are tested apart from fetching. EmployeePermissions is reached through static functions, so the
 * fixture resets it before and after each test, and the refresh test moves the fixture's clock
 * instead of waiting.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "corvel/core/services/employee_permissions_service.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::NetworkTest;
using testing::runSync;
using testing::waitUntil;

const QString kInfoPath = QStringLiteral("/api/employee/info");

// Builds the JSON that UserModel::fromJson turns into the signed-in user. The default id of 77
// comes back as the id in the info request's query, which the refresh test checks, so the two have
// to change together.
Json storedUser(const QString& type, qint64 id = 77) {
  return Json{{"id", id},
              {"name", "موظف"},
              {"email", "staff@office.test"},
              {"created_at", "2024-01-01T10:00:00Z"},
              {"updated_at", "2024-02-01T10:00:00Z"},
              {"user_type", json::toStd(type)}};
}

// Rights of a clerk who may only look at clients.
const Json kViewClients = Json{{"clients_can_view", true}};

class EmployeePermissionsTest : public NetworkTest {
 protected:
  // Tests that expect a request from their first load() rely on no refresh being on record from an
  // earlier test in the same process.
  void SetUp() override {
    NetworkTest::SetUp();
    EmployeePermissions::resetForTesting();
  }
  // Passing nullopt drops the short wait that the slow server test sets. Doing it here and not at
  // the end of that test means it also happens when an assertion ends the test early.
  void TearDown() override {
    EmployeePermissions::setRefreshWaitForTesting(std::nullopt);
    EmployeePermissions::resetForTesting();
    NetworkTest::TearDown();
  }

  // Runs the session start to its end before returning, so a load() right after it finds the user
  // type in storage.
  void signInAs(const QString& type) {
    runSync(AuthStorageService::startSession(UserModel::fromJson(storedUser(type)), QStringLiteral("tok"), false));
  }
  // Puts the map where the client looks for it, under data.employee.permissions. Calling it twice
  // scripts two answers in a row: the first request gets the first, the next request the second. A
  // delay holds the answer back, which the slow server test uses to outlast the client's wait.
  void answerInfo(const Json& permissions, int delayMs = 0) {
    server_.on("GET", kInfoPath,
               CannedAnswer::json(200, {{"data", {{"employee", {{"permissions", permissions}}}}}}, delayMs));
  }
  // Zero means that the rights came from the type or from storage alone.
  size_t infoRequests() const { return server_.requestsTo(kInfoPath).size(); }
  static EmployeePermissions load() { return runSync(EmployeePermissions::load()); }
};

// Says what decides the rights: full and none follow from the type without a request, fromServer
// takes them from the info answer.
struct TypeCase {
  const char* type;
  enum { full, none, fromServer } expected;
};

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class UserTypeTest : public EmployeePermissionsTest, public ::testing::WithParamInterface<TypeCase> {};

// The answer that grants viewing clients is scripted for all types, also those that must not ask.
// A client type that asked by mistake would show up both in the request count and in
// clients.canView.
TEST_P(UserTypeTest, GivesRightsByTypeAndAsksTheServerOnlyForEmployees) {
  const TypeCase c = GetParam();
  signInAs(QString::fromUtf8(c.type));
  answerInfo(kViewClients);

  const EmployeePermissions rights = load();
  switch (c.expected) {
    case TypeCase::full:
      EXPECT_EQ(rights, EmployeePermissions::fullRights());
      // The comparison above would still hold if fullRights() itself lost its delete mode, so the
      // value is pinned here as well.
      EXPECT_EQ(rights.clients.deleteMode, QStringLiteral("DIRECT"));
      EXPECT_EQ(infoRequests(), 0u);
      break;
    case TypeCase::none:
      EXPECT_EQ(rights, EmployeePermissions::noRights());
      // Membership is what separates noRights() from an employee without a single granted flag,
      // who still counts as an office member.
      EXPECT_FALSE(rights.isOfficeMember);
      EXPECT_FALSE(rights.clients.canView);
      EXPECT_EQ(infoRequests(), 0u);
      break;
    case TypeCase::fromServer:
      EXPECT_TRUE(rights.clients.canView);
      // The answer names just clients_can_view, so another flag of the same resource and the same
      // flag of another resource must both stay false.
      EXPECT_FALSE(rights.clients.canAdd);
      EXPECT_FALSE(rights.cases.canView);
      EXPECT_TRUE(rights.isOfficeMember);
      ASSERT_EQ(infoRequests(), 1u);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Types, UserTypeTest,
                         ::testing::Values(TypeCase{"Owner", TypeCase::full}, TypeCase{"Lawyer", TypeCase::full},
                                           TypeCase{"LawyerEmployee", TypeCase::fromServer},
                                           TypeCase{"AdminEmployee", TypeCase::fromServer},
                                           TypeCase{"Client", TypeCase::none},
                                           TypeCase{"ClientIndividual", TypeCase::none},
                                           TypeCase{"ClientCorporate", TypeCase::none},
                                           TypeCase{"Accountant", TypeCase::none},  // unknown: fail closed
                                           TypeCase{"owner", TypeCase::none},       // types are exact
                                           TypeCase{"", TypeCase::none}));

// One JSON text that is given to four flags and one delete mode at once, with what each kind must
// read from it. For example the text "DIRECT" is no grant for a flag but a valid delete mode.
struct FlagCase {
  const char* valueJson;  // nullptr: the key is absent
  bool flag;
  const char* deleteMode;
};

// fromMap gets all its input as an argument, so these cases need neither the server nor a session.
class FlagReadingTest : public ::testing::TestWithParam<FlagCase> {};

// A flag is granted by true, the integer 1, the string "1" and the string "true" in upper, lower
// or mixed case. The other listed values read as false, so an unexpected format withholds a right
// instead of giving one. A delete mode has to match DIRECT or REQUEST exactly, and falls back to
// NONE.
TEST_P(FlagReadingTest, OnlyExactValuesGrant) {
  const FlagCase c = GetParam();
  Json map = Json::object();
  // Without a value the map stays an empty object. That differs from the case "null", where the
  // keys are present and hold null; both must read as nothing granted.
  if (c.valueJson) {
    const Json value = Json::parse(c.valueJson);
    // The keys cover flags inside two resources, flags that stand alone and a mode, so each kind
    // of reading meets the same value.
    for (const char* key : {"cases_can_view", "opponents_can_edit", "cases_can_view_documents",
                            "can_edit_court_officer_report", "clients_delete_mode"}) {
      map[key] = value;
    }
  }
  const EmployeePermissions rights = EmployeePermissions::fromMap(map);
  EXPECT_EQ(rights.cases.canView, c.flag);
  EXPECT_EQ(rights.opponents.canEdit, c.flag);
  EXPECT_EQ(rights.casesCanViewDocuments, c.flag);
  EXPECT_EQ(rights.canEditCourtOfficerReport, c.flag);
  // No case puts cases_can_add into the map, so a true here would mean that keys are mixed up.
  EXPECT_FALSE(rights.cases.canAdd);
  EXPECT_EQ(rights.clients.deleteMode, QString::fromUtf8(c.deleteMode));
  EXPECT_TRUE(rights.isOfficeMember);
}

// The texts are parsed as JSON, so "1" is the number 1 while R"("1")" is the string. 1.0 parses as
// a floating-point number and does not grant, although it equals 1.
INSTANTIATE_TEST_SUITE_P(
    Values, FlagReadingTest,
    ::testing::Values(FlagCase{"true", true, "NONE"}, FlagCase{"1", true, "NONE"}, FlagCase{R"("1")", true, "NONE"},
                      FlagCase{R"("TRUE")", true, "NONE"}, FlagCase{R"("tRuE")", true, "NONE"},
                      FlagCase{"false", false, "NONE"}, FlagCase{"0", false, "NONE"}, FlagCase{"1.0", false, "NONE"},
                      FlagCase{"2", false, "NONE"}, FlagCase{"-1", false, "NONE"}, FlagCase{R"("yes")", false, "NONE"},
                      FlagCase{R"(" true")", false, "NONE"}, FlagCase{"null", false, "NONE"}, FlagCase{"[1]", false, "NONE"},
                      FlagCase{R"({"v":true})", false, "NONE"}, FlagCase{nullptr, false, "NONE"},
                      FlagCase{R"("DIRECT")", false, "DIRECT"}, FlagCase{R"("REQUEST")", false, "REQUEST"},
                      FlagCase{R"("direct")", false, "NONE"}, FlagCase{R"("DIRECT ")", false, "NONE"},
                      FlagCase{R"("ALL")", false, "NONE"}));

// The array holds an object that would grant the right, and the string spells the key itself, so a
// reader that looked inside either one would fail here.
TEST(EmployeePermissionsReading, SomethingOtherThanAnObjectReadsAsEmpty) {
  for (const Json& notAnObject : {Json(), Json::array({Json{{"cases_can_view", true}}}), Json("cases_can_view")}) {
    const EmployeePermissions rights = EmployeePermissions::fromMap(notAnObject);
    EXPECT_FALSE(rights.cases.canView);
    EXPECT_EQ(rights.cases.deleteMode, QStringLiteral("NONE"));
  }
}

TEST_F(EmployeePermissionsTest, RefreshesAtMostEveryTwentySeconds) {
  signInAs(QStringLiteral("AdminEmployee"));
  answerInfo(kViewClients);
  answerInfo({{"cases_can_add", 1}});  // the second refresh's answer

  load();
  clock_.advanceMs(5000);
  EXPECT_TRUE(load().clients.canView);
  // Stops the test if nothing was sent, because the next line takes the first request.
  ASSERT_EQ(infoRequests(), 1u);
  const auto first = server_.requestsTo(kInfoPath).at(0);
  EXPECT_EQ(first.query.queryItemValue(QStringLiteral("id")), QStringLiteral("77"));
  EXPECT_EQ(first.query.queryItemValue(QStringLiteral("id_type")), QStringLiteral("user"));

  // 5000 + 14999 = 19999 ms since the refresh, one short of the limit, so the stored rights still
  // serve.
  clock_.advanceMs(14999);
  EXPECT_TRUE(load().clients.canView);
  EXPECT_EQ(infoRequests(), 1u);

  // The interval counts from the last refresh and not from the last load(): the loads at 5 s and
  // 19.999 s did not put it off.
  clock_.advanceMs(1);  // 20 s after the first refresh
  const EmployeePermissions changed = load();
  EXPECT_EQ(infoRequests(), 2u);
  // The new map replaces the stored one and is not merged into it. The second answer leaves
  // clients_can_view out, so that right is gone.
  EXPECT_FALSE(changed.clients.canView);
  EXPECT_TRUE(changed.cases.canAdd);
}

TEST_F(EmployeePermissionsTest, RefreshKeepsOtherStoredEntriesAndStoresTheLevel) {
  // Saved before signing in, so the entry also has to outlast the session start for the office_id
  // check below to hold.
  AuthStorageService::saveEmployeeData({{"office_id", 3}, {"permissions", {{"cases_can_view", true}}}});
  signInAs(QStringLiteral("LawyerEmployee"));
  // Scripted directly because answerInfo() has no place for an access level beside the
  // permissions.
  server_.onJson("GET", kInfoPath, 200,
                 {{"data", {{"employee", {{"permissions", kViewClients}, {"access_level", "FULL"}}}}}});

  load();
  const Json stored = *AuthStorageService::getEmployeeData();
  EXPECT_EQ(stored.value("office_id", 0), 3);
  // The old cases_can_view entry must be gone: permissions are replaced whole, while office_id
  // next to them stays.
  EXPECT_EQ(stored["permissions"].dump(), kViewClients.dump());
  EXPECT_EQ(stored.value("access_level", ""), "FULL");
  // Nothing stored an access level before the refresh, so this yes can only rest on the level from
  // the answer.
  EXPECT_TRUE(runSync(EmployeePermissions::canDeleteOfficeRecords()));
}

// The parameter is the HTTP status and the raw body of the info answer.
class MalformedInfoTest : public EmployeePermissionsTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// The second load() follows without moving the clock. That it sends a request again shows that a
// failed refresh does not start the twenty-second interval.
TEST_P(MalformedInfoTest, KeepsTheStoredRightsAndTriesAgainNextTime) {
  AuthStorageService::saveEmployeeData({{"permissions", kViewClients}});
  signInAs(QStringLiteral("LawyerEmployee"));
  server_.on("GET", kInfoPath, CannedAnswer{GetParam().first, GetParam().second, {{"Content-Type", "application/json"}}});

  EXPECT_TRUE(load().clients.canView);
  EXPECT_TRUE(load().clients.canView);
  EXPECT_EQ(infoRequests(), 2u);
  // Compares the whole stored entry as text, so an added key or a null written from the broken
  // answer would also be noticed.
  EXPECT_EQ(AuthStorageService::getEmployeeData()->dump(), (Json{{"permissions", kViewClients}}).dump());
}

// One error status, then three answers with status 200 that go wrong one level deeper each time:
// the top, data, and employee.
INSTANTIATE_TEST_SUITE_P(Answers, MalformedInfoTest,
                         ::testing::Values(std::pair{500, R"({"message":"x"})"}, std::pair{200, R"([1])"},
                                           std::pair{200, R"({"data":[]})"}, std::pair{200, R"({"data":{"employee":null}})"}));

TEST_F(EmployeePermissionsTest, ASlowServerDelaysLoadOnlyUpToTheCapAndItsLateAnswerIsDropped) {
  // With a cap of 300 ms and an answer after 1200 ms, load() has to take between 280 and 1000 ms.
  // The lower bound shows that it did wait, with a little slack for the timer, and the upper one
  // that it did not wait for the answer.
  constexpr int kCapMs = 300;
  constexpr int kServerMs = 1200;
  EmployeePermissions::setRefreshWaitForTesting(std::chrono::milliseconds(kCapMs));
  AuthStorageService::saveEmployeeData({{"permissions", kViewClients}});
  signInAs(QStringLiteral("AdminEmployee"));
  answerInfo({{"cases_can_view", true}}, kServerMs);
  answerInfo({{"cases_can_view", true}});  // the next refresh is answered at once

  QElapsedTimer timer;
  timer.start();
  const EmployeePermissions rights = load();
  const qint64 tookMs = timer.elapsed();
  EXPECT_GE(tookMs, kCapMs - 20);
  EXPECT_LT(tookMs, kServerMs - 200);
  // The stored rights grant clients and the pending answer grants cases, so these two checks tell
  // which of them was used.
  EXPECT_TRUE(rights.clients.canView);
  EXPECT_FALSE(rights.cases.canView);

  // Let the late answer arrive: it changes nothing and the server counts as reachable.
  waitUntil([&] { return timer.elapsed() > kServerMs + 300; });
  EXPECT_EQ(AuthStorageService::getEmployeeData()->dump(), (Json{{"permissions", kViewClients}}).dump());
  EXPECT_FALSE(ServerReachability::instance().isOffline());

  EXPECT_TRUE(load().cases.canView);  // no refresh was recorded, so this one asks again
  EXPECT_EQ(infoRequests(), 2u);
}

struct LevelCase {
  const char* userType;  // nullptr: no stored user
  // A null value means that no employee data is saved at all.
  Json employeeData;
  bool expected;
};

class OfficeRecordsQuestionTest : public EmployeePermissionsTest, public ::testing::WithParamInterface<LevelCase> {};

// For a stored user all three questions follow the same rule. Lawyer and Owner get a yes whatever
// the level, employee types need exactly "FULL", and for an empty type or no user the level does
// not count.
TEST_P(OfficeRecordsQuestionTest, FollowsTypeThenAccessLevel) {
  const LevelCase& c = GetParam();
  if (c.userType) signInAs(QString::fromUtf8(c.userType));
  if (!c.employeeData.is_null()) AuthStorageService::saveEmployeeData(c.employeeData);

  EXPECT_EQ(runSync(EmployeePermissions::canDeleteOfficeRecords()), c.expected);
  EXPECT_EQ(runSync(EmployeePermissions::canPrepareWorksheet()), c.expected);
  EXPECT_EQ(runSync(EmployeePermissions::canManageClientUserAccounts()), c.expected);
  // Unlike load(), the questions are answered from storage for employee types too, so they must
  // not send a request.
  EXPECT_EQ(infoRequests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, OfficeRecordsQuestionTest,
    ::testing::Values(LevelCase{"Lawyer", Json{{"access_level", "LIMITED"}}, true}, LevelCase{"Owner", Json(), true},
                      LevelCase{"LawyerEmployee", Json{{"access_level", "FULL"}}, true},
                      LevelCase{"AdminEmployee", Json{{"permissions", {{"access_level", "FULL"}}}}, true},
                      // a level at the top takes precedence over the one inside the permissions
                      LevelCase{"AdminEmployee", Json{{"access_level", "LIMITED"}, {"permissions", {{"access_level", "FULL"}}}}, false},
                      LevelCase{"AdminEmployee", Json{{"access_level", "full"}}, false},
                      LevelCase{"AdminEmployee", Json(), false},
                      LevelCase{"", Json{{"access_level", "FULL"}}, false},
                      LevelCase{nullptr, Json{{"access_level", "FULL"}}, false}));  // signed out

TEST_F(EmployeePermissionsTest, SignedOutEverythingIsFalse) {
  const EmployeePermissions rights = load();
  // A default-constructed ResourcePermissions serves as the value for no rights on a resource.
  EXPECT_EQ(rights.clients, ResourcePermissions());
  EXPECT_EQ(rights.cases, ResourcePermissions());
  EXPECT_EQ(rights.opponents, ResourcePermissions());
  EXPECT_FALSE(rights.casesCanViewDocuments || rights.canAddAdministrativeWork || rights.canEditAdministrativeWork ||
               rights.canAddCourtOfficerReport || rights.canEditCourtOfficerReport);
  EXPECT_FALSE(runSync(EmployeePermissions::canDeleteOfficeRecords()));
  EXPECT_FALSE(runSync(EmployeePermissions::canPrepareWorksheet()));
  EXPECT_FALSE(runSync(EmployeePermissions::canManageClientUserAccounts()));
  EXPECT_EQ(infoRequests(), 0u);
}

// With no stored user, load() and canDeleteOfficeRecords() fall back to the user type in the
// desktop profile.
TEST_F(EmployeePermissionsTest, WithoutAStoredUserTheSessionProfileDecides) {
  AuthStorageService::saveEmployeeData({{"permissions", kViewClients}});
  AuthStorageService::saveDesktopProfile({{"user_type", "Owner"}});
  EXPECT_EQ(load(), EmployeePermissions::fullRights());
  EXPECT_TRUE(runSync(EmployeePermissions::canDeleteOfficeRecords()));
  EXPECT_FALSE(runSync(EmployeePermissions::canPrepareWorksheet()));  // the profile is not consulted

  // An employee type from the profile gets the stored permissions as they are: the count below
  // stays at zero, so this path does not refresh.
  AuthStorageService::saveDesktopProfile({{"user_type", "AdminEmployee"}});
  const EmployeePermissions stored = load();
  EXPECT_TRUE(stored.clients.canView);
  EXPECT_FALSE(stored.clients.canAdd);
  EXPECT_EQ(infoRequests(), 0u);
}

}  // namespace
}  // namespace corvel
