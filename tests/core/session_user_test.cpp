/*
 * Pins down how SessionUser is built from an account answer, what it permits, and how it survives
 * storage as JSON. fromUserInfo() reads the office or the employee part according to the account
 * type and throws on input it cannot use, while fromJson() reads a stored profile and returns an
 * empty optional instead. Permission checks run over a table of cases, and the employee tests
 * share a helper that inserts a chosen permissions value.
 */
#include <gtest/gtest.h>

#include "corvel/features/auth/domain/session_user.h"

using corvel::Json;
using corvel::SessionUser;

namespace {

// permissions is JSON text of any kind, so a caller can pass a quoted string where a map belongs.
// The spaces around the name let a test check trimming.
Json employeeInfo(const char* permissions) {
  Json data = Json::parse(R"({"type": "LawyerEmployee", "employeeData": {"id": 41, "name": " منى ",
      "office_name": "مكتب النور", "Degree_of_restriction": "استئناف"}})");
  data["employeeData"]["permissions"] = Json::parse(permissions);
  return data;
}

TEST(SessionUser, ReadsAnOwnerFromTheAccountAnswer) {
  const Json data = Json::parse(R"({"type": "Owner", "officeData": {"id": 7, "ownerName": "أ. سامي",
      "name": "مكتب سامي", "Degree_of_restriction": "نقض", "permissions": {"access_level": "LIMITED"}},
      "employeeData": {"id": 99, "name": "x"}})");
  // Both parts are present, and the type Owner must select officeData: id 7 wins over 99 and turns
  // from a number into text.
  const SessionUser user = SessionUser::fromUserInfo(data, QStringLiteral("sami@example.com"));
  EXPECT_EQ(user.id, QStringLiteral("7"));
  EXPECT_EQ(user.name, QStringLiteral("أ. سامي"));
  EXPECT_EQ(user.userType, QStringLiteral("Owner"));
  EXPECT_EQ(user.officeName, QStringLiteral("مكتب سامي"));
  EXPECT_EQ(user.degreeOfRestriction, QStringLiteral("نقض"));
  EXPECT_EQ(user.dbIdentifier, QStringLiteral("sami@example.com"));
  // The LIMITED map in the answer is dropped for an owner, whose can() grants even an unknown
  // permission.
  EXPECT_TRUE(user.permissions.empty());
  EXPECT_TRUE(user.isOwner());
  EXPECT_FALSE(user.isClient());
  EXPECT_TRUE(user.can("anything_at_all"));
}

TEST(SessionUser, ReadsAnEmployeeWithACopyOfItsPermissions) {
  const SessionUser user =
      SessionUser::fromUserInfo(employeeInfo(R"({"cases_can_view": true, "access_level": "LIMITED"})"), std::nullopt);
  EXPECT_EQ(user.id, QStringLiteral("41"));
  EXPECT_EQ(user.name, QStringLiteral("منى"));
  EXPECT_EQ(user.officeName, QStringLiteral("مكتب النور"));
  EXPECT_EQ(user.degreeOfRestriction, QStringLiteral("استئناف"));
  EXPECT_EQ(user.permissions["cases_can_view"], true);
  EXPECT_EQ(user.dbIdentifier, std::nullopt);

  // A string instead of a map reads as no permissions, not as an error, even when it says FULL.
  Json noMap = employeeInfo(R"("FULL")");
  EXPECT_TRUE(SessionUser::fromUserInfo(noMap, std::nullopt).permissions.empty());
}

TEST(SessionUser, RefusesOtherAccountTypesAndIncompleteProfiles) {
  // The inner quotes belong to the JSON text. These are an unsupported type, a wrong letter case,
  // two values that are not strings, and a blank.
  for (const char* type : {R"("ClientIndividual")", R"("owner")", "null", "1", R"(" ")"}) {
    Json data = Json::parse(R"({"officeData": {"id": 1, "ownerName": "x"}})");
    data["type"] = Json::parse(type);
    EXPECT_THROW(SessionUser::fromUserInfo(data, std::nullopt), corvel::UnsupportedAccountException) << type;
  }
  // The types are accepted but the data is not: officeData is an array, officeData is absent and
  // employeeData cannot replace it, ownerName is absent, and the id is the text "null", which
  // counts as missing.
  for (const char* data : {R"({"type": "Owner", "officeData": [1]})", R"({"type": "Owner", "employeeData": {"id": 1, "name": "x"}})",
                           R"({"type": "Owner", "officeData": {"id": 1, "name": "مكتب"}})",
                           R"({"type": "AdminEmployee", "employeeData": {"id": "null", "name": "x"}})"}) {
    // Caught by hand so that the message can be compared as well. Any other exception type escapes
    // and fails the test.
    try {
      SessionUser::fromUserInfo(Json::parse(data), std::nullopt);
      ADD_FAILURE() << "accepted " << data;
    } catch (const corvel::JsonFormatError& error) {
      EXPECT_STREQ(error.what(), "بيانات حساب غير مكتملة");
    }
  }
}

struct CanCase {
  // Becomes the suffix of the generated test name, so it must be unique and use only letters,
  // digits and underscores.
  const char* name;
  const char* permissions;
  bool canViewCases;
  bool officeManager;
};
// GoogleTest finds this through the argument's namespace and prints the case name rather than raw
// bytes.
void PrintTo(const CanCase& c, std::ostream* os) { *os << c.name; }

class SessionUserCanTest : public ::testing::TestWithParam<CanCase> {};

TEST_P(SessionUserCanTest, OnlyBooleanTrueOrFullAccessGrants) {
  // Always an employee, since an owner would pass whatever the map says.
  const SessionUser user = SessionUser::fromUserInfo(employeeInfo(GetParam().permissions), std::nullopt);
  EXPECT_EQ(user.can("cases_can_view"), GetParam().canViewCases);
  EXPECT_EQ(user.isOfficeManager(), GetParam().officeManager);
}

// A permission needs JSON true or an access_level of exactly FULL: 1, "true", "full" and " FULL"
// grant nothing. FULL overrides an explicit false, and it alone makes an office manager, which is
// why boolean_true expects true, false and full_access expects true, true.
INSTANTIATE_TEST_SUITE_P(
    Permissions, SessionUserCanTest,
    ::testing::Values(CanCase{"boolean_true", R"({"cases_can_view": true})", true, false},
                      CanCase{"number_one", R"({"cases_can_view": 1, "access_level": "LIMITED"})", false, false},
                      CanCase{"text_true", R"({"cases_can_view": "true"})", false, false},
                      CanCase{"boolean_false", R"({"cases_can_view": false})", false, false},
                      CanCase{"full_access", R"({"cases_can_view": false, "access_level": "FULL"})", true, true},
                      CanCase{"full_lower_case", R"({"access_level": "full"})", false, false},
                      CanCase{"full_padded", R"({"access_level": " FULL"})", false, false},
                      CanCase{"empty", R"({})", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionUser, StoredProfileRoundTrips) {
  SessionUser user = SessionUser::fromUserInfo(employeeInfo(R"({"clients_can_view": true, "access_level": "FULL"})"),
                                               QStringLiteral("0100"));
  const Json stored = user.toJson();
  // Compared as text, so key order counts: fields follow a fixed order, and permissions keep the
  // order they were parsed in, with clients_can_view before access_level.
  EXPECT_EQ(corvel::json::dump(stored),
            QStringLiteral(R"({"id":"41","name":"منى","user_type":"LawyerEmployee","office_name":"مكتب النور",)"
                           R"("degree_of_restriction":"استئناف","permissions":{"clients_can_view":true,"access_level":"FULL"},)"
                           R"("db_identifier":"0100"})"));
  auto back = SessionUser::fromJson(&stored);
  ASSERT_TRUE(back.has_value());
  // Comparing the JSON again covers every stored field at once.
  EXPECT_EQ(back->toJson(), stored);

  SessionUser owner;
  owner.id = QStringLiteral("1");
  owner.name = QStringLiteral("أ");
  owner.userType = QStringLiteral("Owner");
  // Unset optional fields are written as null rather than left out, while empty permissions become
  // {}.
  EXPECT_EQ(corvel::json::dump(owner.toJson()),
            QStringLiteral(R"({"id":"1","name":"أ","user_type":"Owner","office_name":null,)"
                           R"("degree_of_restriction":null,"permissions":{},"db_identifier":null})"));
}

TEST(SessionUser, UnusableStoredProfilesReadAsNone) {
  // A null pointer stands for no stored profile and is allowed.
  EXPECT_FALSE(SessionUser::fromJson(nullptr));
  // In order: not an object, an unsupported type, no type, the text "null" as id, and a blank
  // name.
  for (const char* stored :
       {R"([])", R"({"id": "1", "name": "x", "user_type": "ClientIndividual"})", R"({"id": "1", "name": "x"})",
        R"({"id": "null", "name": "x", "user_type": "Owner"})", R"({"id": 1, "name": " ", "user_type": "Owner"})"}) {
    const Json json = Json::parse(stored);
    EXPECT_FALSE(SessionUser::fromJson(&json)) << stored;
  }
  // An owner's stored permissions are not taken over.
  const Json owner = Json::parse(R"({"id": 1, "name": "x", "user_type": "Owner", "permissions": {"a": true}})");
  // The numeric id is accepted, so the profile loads and the arrow has a value to reach.
  EXPECT_TRUE(SessionUser::fromJson(&owner)->permissions.empty());
}

}  // namespace
