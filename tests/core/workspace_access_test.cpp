/*
 * Pins down which screens a user may open, given the user type and a permissions map in JSON. The
 * expected sets are built from two shared blocks, the screens each employee keeps and the record
 * screens, joined with whatever the case adds. Whole sets are compared, so a screen too many fails
 * a test just as a missing one does. Owners, employees with full access and employees with single
 * flags are covered in turn.
 */
#include <gtest/gtest.h>

#include "corvel/features/workspace/domain/workspace_access.h"

using corvel::Json;
using corvel::SessionUser;
using corvel::WorkspaceAccess;

namespace {

// Builds a set, so the order of the ids in a list has no effect and a repeated id counts once.
QSet<QString> ids(const std::vector<const char*>& list) {
  QSet<QString> set;
  for (const char* id : list) set.insert(QString::fromLatin1(id));
  return set;
}

SessionUser user(const char* type, const char* permissions = "{}") {
  SessionUser u;
  u.id = QStringLiteral("1");
  u.name = QStringLiteral("x");
  u.userType = QString::fromLatin1(type);
  // The map is given as JSON text, so a case can also pass something that is not an object, such
  // as "[]".
  u.permissions = Json::parse(permissions);
  return u;
}

// Screens every employee keeps: steps 1 and 7 less what steps 8 and 9 take away, plus
// "myFinance" and "jobEdit".
const QSet<QString> kEmployeeBase =
    ids({"home", "agenda", "office", "news", "daily", "judicial", "judicialAgendas", "community", "jobs", "jobEdit",
         "activity", "settings", "preferences", "notifications", "notificationSettings", "lawyerResources", "password",
         "help", "supportIdea", "supportProblem", "privacy", "terms", "deleteAccount", "templates", "forms", "documents",
         "portfolio", "settlement", "digitalEgypt", "signatureRequest", "civilRequest", "prosecution", "platforms",
         "myFinance"});

// The record screens as one block: owners and full-access employees get all of them, limited
// employees only the parts their flags open.
const QSet<QString> kAllRecords = ids({"clients", "clientEdit", "corporateClient", "opponents", "opponentEdit", "cases",
                                       "caseCreate", "sessions", "tasks", "taskEdit", "reports", "reportEdit"});

TEST(WorkspaceAccess, OwnerGetsEverything) {
  // The operators work from left to right: "myFinance" is taken out of the employee screens first,
  // then the records and the owner's own screens are added.
  const QSet<QString> expected =
      kEmployeeBase - ids({"myFinance"}) + kAllRecords +
      ids({"library", "reminders", "reminderEdit", "cooperation", "cooperationRequests", "cooperationSession",
           "cooperationPayment", "clientAccount", "assistant", "legalAssistant", "analysis", "caseAnalysis",
           "contractAnalysis", "contractWriting", "worksheet", "worksheetSetup", "employees", "staffAccounts",
           "employeeEdit", "permissions", "employeeFinance", "officeProfile", "accounts", "ai"});
  // Whatever the map says: the owner's rights do not come from it.
  EXPECT_EQ(WorkspaceAccess::availableScreens(user("Owner")), expected);
  EXPECT_EQ(WorkspaceAccess::availableScreens(user("Owner", R"({"clients_can_view": false})")), expected);
}

TEST(WorkspaceAccess, FullAccessEmployeeGetsRecordsAndWorksheetButNoOwnerScreens) {
  const auto screens =
      WorkspaceAccess::availableScreens(user("LawyerEmployee", R"({"access_level": "FULL", "cases_can_add": false})"));
  // Full access outweighs single flags: "caseCreate" is part of the records block and stays in the
  // result although cases_can_add is false.
  EXPECT_EQ(screens, kEmployeeBase + kAllRecords + ids({"worksheet", "worksheetSetup"}));
}

struct LimitedCase {
  const char* name;
  const char* type;
  const char* permissions;
  // The screens expected beyond the employee base; an empty list means the permissions open
  // nothing more.
  std::vector<const char*> extra;
};
// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const LimitedCase& c, std::ostream* os) { *os << c.name; }

class LimitedEmployeeTest : public ::testing::TestWithParam<LimitedCase> {};

TEST_P(LimitedEmployeeTest, GetsOnlyWhatItsTrueFlagsOpen) {
  EXPECT_EQ(WorkspaceAccess::availableScreens(user(GetParam().type, GetParam().permissions)),
            kEmployeeBase + ids(GetParam().extra));
}

// Only a JSON true opens a screen: the number 1 and the text "true" do not. The flag cases_can_add
// works only together with cases_can_view, so in the third case it opens nothing. With each view
// flag set but no add flag, "caseCreate" is still absent. The case names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Maps, LimitedEmployeeTest,
    ::testing::Values(
        LimitedCase{"empty_map", "AdminEmployee", "{}", {}},
        LimitedCase{"not_a_map", "LawyerEmployee", "[]", {}},
        LimitedCase{"number_and_text_never_grant", "LawyerEmployee",
                    R"({"cases_can_view": 1, "clients_can_view": "true", "cases_can_add": true, "access_level": "LIMITED"})",
                    {}},
        LimitedCase{"clients_without_client_accounts", "LawyerEmployee", R"({"clients_can_view": true})",
                    {"clients", "clientEdit", "corporateClient"}},
        LimitedCase{"cases_without_add", "AdminEmployee", R"({"cases_can_view": true, "cases_can_add": 1})", {"cases"}},
        LimitedCase{"cases_with_add", "AdminEmployee", R"({"cases_can_view": true, "cases_can_add": true})",
                    {"cases", "caseCreate"}},
        LimitedCase{"every_view_flag", "LawyerEmployee",
                    R"({"clients_can_view": true, "opponents_can_view": true, "cases_can_view": true,
                        "sessions_can_view": true, "admin_works_can_view": true, "reports_can_view": true})",
                    {"clients", "clientEdit", "corporateClient", "opponents", "opponentEdit", "cases", "sessions",
                     "tasks", "taskEdit", "reports", "reportEdit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceAccess, EachCallAnswersANewSet) {
  const SessionUser owner = user("Owner");
  QSet<QString> first = WorkspaceAccess::availableScreens(owner);
  // Emptying the returned set must leave the next answer whole, so callers may change what they
  // receive.
  first.clear();
  EXPECT_TRUE(WorkspaceAccess::availableScreens(owner).contains(QStringLiteral("accounts")));
}

}  // namespace
