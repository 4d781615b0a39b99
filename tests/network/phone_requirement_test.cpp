/*
 * Checks when an account must be asked for its phone number, how a number is saved, and which map
 * the account information call returns. The phone tests start a session with a chosen stored
 * number, script the test server and run the use cases to completion. The stored user record links
 * one step to the next: a number found there settles the check without a request, so it has to be
 * set before the check it should influence. The later tests feed whole answers to the home service
 * and compare the resulting maps exactly.
 */
#include <gtest/gtest.h>

#include "corvel/core/network/failure_messages.h"
#include "corvel/features/auth/domain/phone_requirement_use_cases.h"
#include "corvel/features/home/data/home_service.h"
#include "tests/network/auth_fixture.h"

namespace corvel {
namespace {

using testing::NetworkTest;
using testing::ownerInfo;
using testing::runSync;

UserModel storedUser(const char* phone) {
  return UserModel::fromJson(Json{{"id", 9},
                                  {"name", "أحمد"},
                                  {"email", "ahmed@office.test"},
                                  {"phone_number", phone},
                                  {"created_at", "2024-01-01T10:00:00Z"},
                                  {"updated_at", "2024-02-01T10:00:00Z"},
                                  {"user_type", "lawyer"}});
}

SessionUser owner() { return SessionUser::fromUserInfo(ownerInfo(17)["data"], std::nullopt); }

class PhoneRequirementTest : public NetworkTest {
 protected:
  // The token given here is the one the fetch must later present, as "Bearer tok".
  void signInWithPhone(const char* phone) {
    runSync(AuthStorageService::startSession(storedUser(phone), QStringLiteral("tok"), false));
  }
  void serverData(const Json& data) {
    // The data is captured by value because the handler runs after this function has returned,
    // when the caller's temporary is gone.
    server_.handler = [data](const testing::RecordedRequest& request) -> std::optional<testing::CannedAnswer> {
      if (request.path != QLatin1String("/api/user/info")) return std::nullopt;
      return testing::CannedAnswer::json(200, Json{{"success", true}, {"data", data}});
    };
  }
  // A failed check becomes nullopt, so comparing with false fails both when the dialog is required
  // and when the fetch broke.
  std::optional<bool> required(const SessionUser& user) {
    const auto result = runSync(useCases_.isRequired(user));
    if (result.isFailure()) return std::nullopt;
    return result.data();
  }
  PhoneRequirementUseCases useCases_{std::make_shared<PhoneRequirementRepository>()};
};

TEST_F(PhoneRequirementTest, EmployeesAndOwnersWithAStoredNumberAreNotAskedAndNothingIsSent) {
  signInWithPhone("");
  const SessionUser employee = SessionUser::fromUserInfo(testing::employeeInfo()["data"], std::nullopt);
  EXPECT_EQ(required(employee), false);
  signInWithPhone(" 01012345678 ");
  EXPECT_EQ(required(owner()), false);
  // Read after both checks, so it covers the employee, who has no number at all, and the owner,
  // whose padded number counts as present.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(PhoneRequirementTest, AServerNumberIsKeptTrimmedAndEndsTheNextCheckLocally) {
  signInWithPhone("");
  serverData(Json{{"phone_number", "  01012345678 "}});
  EXPECT_EQ(required(owner()), false);
  EXPECT_EQ(AuthStorageService::getUserData()->phoneNumber, QStringLiteral("01012345678"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/info")).front().header("Authorization"), "Bearer tok");
  // The first check stored the fetched number, so this one is settled from storage and the request
  // count below stays at one.
  EXPECT_EQ(required(owner()), false);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/info")).size(), 1u);
}

// Null and blank both give true. An answer without the key gives false, so a missing field must
// not be treated like an empty one.
TEST_F(PhoneRequirementTest, OnlyAnEmptyOrNullServerNumberRequiresTheDialog) {
  struct Row {
    Json data;
    std::optional<bool> expected;
  };
  for (const Row& row : {Row{Json{{"phone_number", nullptr}}, true}, Row{Json{{"phone_number", " "}}, true},
                         Row{Json{{"name", "x"}}, false}}) {
    SCOPED_TRACE(json::dump(row.data).toStdString());
    // Clears the stored number for the coming row, since a number in storage would settle the
    // check before the server is asked.
    signInWithPhone("");
    serverData(row.data);
    EXPECT_EQ(required(owner()), row.expected);
  }
}

TEST_F(PhoneRequirementTest, AFailedFetchIsItsOwnFailure) {
  signInWithPhone("");
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 500, Json{{"message", "x"}});
  const auto result = runSync(useCases_.isRequired(owner()));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.failure()->is<NetworkFailure>());
  EXPECT_EQ(result.failure()->message(), QStringLiteral("تعذّر جلب بيانات الحساب"));
}

TEST_F(PhoneRequirementTest, SavingSendsTheDigitsAndKeepsThemOnlyWhenAccepted) {
  signInWithPhone("");
  // Two answers are queued for the same route: the first save meets the refusal, the second the
  // acceptance. The refusal comes with HTTP 200, so the body decides, and the acceptance says
  // "status" where the refusal says "success".
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/user/phone"), 200, Json{{"success", false}});
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/user/phone"), 200, Json{{"status", true}});
  auto refused = runSync(useCases_.save(QStringLiteral(" 010-1234 5678 ")));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(userMessageFor(refused.failure()), QStringLiteral("تعذّر حفظ رقم الهاتف"));
  // A refused save must leave the stored number as it was, here empty.
  EXPECT_EQ(AuthStorageService::getUserData()->phoneNumber, QString());

  EXPECT_TRUE(runSync(useCases_.save(QStringLiteral(" 010-1234 5678 "))).isSuccess());
  // Spaces and the hyphen are dropped before sending: " 010-1234 5678 " becomes "01012345678", and
  // the same form is stored.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/phone")).back().json(), (Json{{"phone_number", "01012345678"}}));
  EXPECT_EQ(AuthStorageService::getUserData()->phoneNumber, QStringLiteral("01012345678"));
}

// --- The account information service.

struct InfoRow {
  // Becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  Json answer;
  Json expected;
};

// NetworkTest already brings the test base class, so just the parameter interface is added;
// TestWithParam would bring in that base a second time.
class UserInfoTest : public NetworkTest, public ::testing::WithParamInterface<InfoRow> {};

TEST_P(UserInfoTest, TurnsTheAnswerIntoItsResultMap) {
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, GetParam().answer);
  EXPECT_EQ(runSync(HomeService::fetchUserInfo()), GetParam().expected);
}

// The text "true" is not the boolean and counts as a failure. In LegacyKeys the old names stay and
// the new ones are added beside them: a statistics entry with expert_session_count 2 gains
// expert_sessions_count 2, while a new name already present keeps its value, 5 in the list and 9
// at the top. A null is copied as null, the number 7 in the list passes through, and statistics
// given as a map are left alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserInfoTest,
    ::testing::Values(
        InfoRow{"SuccessWithoutData", Json{{"success", true}}, Json{{"success", true}, {"data", Json::object()}}},
        InfoRow{"SuccessAsText", Json{{"success", "true"}}, Json{{"success", false}, {"message", "حدث خطأ غير متوقع"}}},
        InfoRow{"RefusedWithoutMessage", Json{{"success", false}},
                Json{{"success", false}, {"message", "حدث خطأ غير معروف"}}},
        InfoRow{"NotAMap", Json::array({1}), Json{{"success", false}, {"message", "رد غير متوقع من السيرفر"}}},
        InfoRow{"LegacyKeys",
                Json{{"success", true},
                     {"data",
                      {{"statistics", {{{"expert_session_count", 2}}, 7, {{"expert_session_count", 1}, {"expert_sessions_count", 5}}}},
                       {"court_officer_reportsCount", nullptr},
                       {"expert_session", 3},
                       {"expert_session_count", 4},
                       {"expert_sessions_count", 9}}}},
                Json{{"success", true},
                     {"data",
                      {{"statistics",
                        {{{"expert_session_count", 2}, {"expert_sessions_count", 2}},
                         7,
                         {{"expert_session_count", 1}, {"expert_sessions_count", 5}}}},
                       {"court_officer_reportsCount", nullptr},
                       {"expert_session", 3},
                       {"expert_session_count", 4},
                       {"expert_sessions_count", 9},
                       {"court_officer_reports_count", nullptr},
                       {"expert_sessions", 3}}}}},
        InfoRow{"StatisticsAsAMap", Json{{"success", true}, {"data", {{"statistics", {{"expert_session_count", 1}}}}}},
                Json{{"success", true}, {"data", {{"statistics", {{"expert_session_count", 1}}}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkTest, UserInfoWithoutAnAnswerCarriesANullStatus) {
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  const Json result = runSync(HomeService::fetchUserInfo());
  EXPECT_EQ(result["success"], false);
  // A key holding null and an absent key are different results, so presence is asserted before the
  // value is looked at.
  ASSERT_TRUE(result.contains("statusCode"));
  EXPECT_TRUE(result["statusCode"].is_null());
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ خطأ API في /user/info: ")));
}

}  // namespace
}  // namespace corvel
