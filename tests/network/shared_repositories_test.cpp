/*
 * Checks two repositories against a local server with canned answers: one sends delete requests,
 * the other reveals or resets a managed login. Tests register answers on server_, run the
 * asynchronous call to its end with runSync or apiErrorOf, then look at the result and at the
 * requests the server recorded. SetUp signs in first, so those requests can be checked for the
 * bearer token. The credential tests also count rows in the account database, to show that the
 * calls leave nothing stored there.
 */
#include <gtest/gtest.h>

#include "corvel/core/repositories/delete_request_repository.h"
#include "corvel/features/account_credentials/data/managed_accounts_repository.h"
#include "corvel/core/services/response_cache_storage.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::apiErrorOf;
using testing::CannedAnswer;
using testing::closedPort;
using testing::NetworkTest;
using testing::runSync;

class SharedRepositoriesTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("owner-token"));
  }
  // Counts with plain SQL over the whole table, so an entry under any key is seen. The result is
  // dereferenced directly, so the table has to exist before the SELECT runs; the lookup is made
  // only for that side effect.
  int storedAnswers() {
    ResponseCacheStorage::get(QStringLiteral("-"));  // the table exists from the first use on
    return sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT COUNT(*) FROM api_response_cache"))->toInt();
  }
};

TEST_F(SharedRepositoriesTest, ADeleteRequestNamesTheRecordAndNeedsBooleanSuccess) {
  server_.onJson("POST", "/api/employee/delete-request", 200, {{"success", true}});
  runSync(DeleteRequestRepository().request(QStringLiteral("case"), 41));
  const auto& sent = server_.requests().at(0);
  // Comparing the dumped text also fixes the types: 41 must travel as a JSON number, because a
  // quoted "41" would dump differently.
  EXPECT_EQ(sent.json().dump(), (Json{{"entity_type", "case"}, {"entity_id", 41}}).dump());
  EXPECT_EQ(sent.header("Authorization"), "Bearer owner-token");
}

class DeleteRequestRefusalTest : public SharedRepositoriesTest, public ::testing::WithParamInterface<const char*> {};

// The status is 200 in every case, so only the body can tell the repository that the request was
// refused.
TEST_P(DeleteRequestRefusalTest, IsReportedAsNotSent) {
  server_.on("POST", "/api/employee/delete-request",
             CannedAnswer{200, GetParam(), {{"Content-Type", "application/json"}}});
  const ApiException error = apiErrorOf(DeleteRequestRepository().request(QStringLiteral("opponent"), 3));
  // The server sent neither this text nor a 422, so both come from the client side, which turns an
  // unconfirmed 200 into an ApiException.
  EXPECT_EQ(error.message(), QStringLiteral("فشل إرسال الطلب"));
  EXPECT_EQ(error.statusCode(), 422);
}

// Near misses for a success answer: the text "true", the number 1, false, a list holding true, and
// an object without the key. Each must count as a refusal.
INSTANTIATE_TEST_SUITE_P(Answers, DeleteRequestRefusalTest,
                         ::testing::Values(R"({"success":"true"})", R"({"success":1})", R"({"success":false})", R"([true])",
                                           R"({"message":"ok"})"));

TEST_F(SharedRepositoriesTest, DeleteRequestServerErrorsPassUnchanged) {
  // With an error status the server's own text and code must come through, not the fixed 422 used
  // for an unconfirmed 200.
  server_.onJson("POST", "/api/employee/delete-request", 403, {{"message", "ليس لديك صلاحية"}});
  const ApiException error = apiErrorOf(DeleteRequestRepository().request(QStringLiteral("case"), 1));
  EXPECT_EQ(error.statusCode(), 403);
  EXPECT_EQ(error.message(), QStringLiteral("ليس لديك صلاحية"));
}

TEST_F(SharedRepositoriesTest, RevealAndResetGiveTheLoginPair) {
  // The login is a JSON number here: 201001 must come out as the text "201001", not be rejected
  // for its type.
  server_.onJson("GET", "/api/managed-credentials/8", 200, {{"data", {{"login_email", 201001}, {"password", "p@ss"}}}});
  server_.onJson("POST", "/api/managed-credentials/8/reset", 200, {{"data", {{"login_email", "e@x"}, {"password", "new"}}}});
  const ManagedAccountsRepository repository;

  const auto revealed = runSync(repository.reveal(8));
  ASSERT_TRUE(revealed.has_value());
  EXPECT_EQ(revealed->login, QStringLiteral("201001"));
  EXPECT_EQ(revealed->password, QStringLiteral("p@ss"));
  const auto renewed = runSync(repository.reset(8));
  ASSERT_TRUE(renewed.has_value());
  EXPECT_EQ(renewed->password, QStringLiteral("new"));

  const auto resets = server_.requestsTo(QStringLiteral("/api/managed-credentials/8/reset"));
  // Stops the test before at(0) could run on an empty list, and shows that the reset went out
  // exactly once.
  ASSERT_EQ(resets.size(), 1u);
  const testing::RecordedRequest& resetRequest = resets.at(0);
  // The POST carries an empty JSON object, {}, rather than no body at all.
  EXPECT_EQ(resetRequest.json(), Json::object());
  EXPECT_EQ(resetRequest.header("Authorization"), "Bearer owner-token");
  EXPECT_EQ(storedAnswers(), 0);  // a password never reaches the stored answers
}

struct CredentialRow {
  const char* name;
  int status;
  const char* body;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CredentialRow. Failures then print the row's name instead of raw bytes.
void PrintTo(const CredentialRow& row, std::ostream* os) { *os << row.name; }

class CredentialFailureTest : public SharedRepositoriesTest, public ::testing::WithParamInterface<CredentialRow> {};

TEST_P(CredentialFailureTest, GivesNothing) {
  // Both routes get the same answer, so each row tests reveal and reset alike. Even the error
  // statuses must end in an empty optional, not in an exception.
  const CannedAnswer answer{GetParam().status, GetParam().body, {{"Content-Type", "application/json"}}};
  server_.on("GET", "/api/managed-credentials/8", answer);
  server_.on("POST", "/api/managed-credentials/8/reset", answer);
  const ManagedAccountsRepository repository;
  EXPECT_FALSE(runSync(repository.reveal(8)).has_value());
  EXPECT_FALSE(runSync(repository.reset(8)).has_value());
}

// The first five rows are 200 answers without a usable pair; "listAnswer" holds a complete pair
// but inside a list, which is not accepted either. "serverError" sends a body that is not JSON
// although its header says so.
INSTANTIATE_TEST_SUITE_P(
    Answers, CredentialFailureTest,
    ::testing::Values(CredentialRow{"emptyPassword", 200, R"({"data":{"login_email":"e@x","password":""}})"},
                      CredentialRow{"nullLogin", 200, R"({"data":{"login_email":null,"password":"p"}})"},
                      CredentialRow{"dataNull", 200, R"({"data":null})"},
                      CredentialRow{"dataList", 200, R"({"data":["e@x","p"]})"},
                      CredentialRow{"listAnswer", 200, R"([{"login_email":"e@x","password":"p"}])"},
                      CredentialRow{"refused", 403, R"({"message":"no"})"},
                      CredentialRow{"serverError", 500, "<html>"}));

TEST_F(SharedRepositoriesTest, OfflineCredentialCallsGiveNothingAndLeaveNothingBehind) {
  // Nothing listens on this port, so the calls fail at the connection, without any HTTP status.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  const ManagedAccountsRepository repository;
  EXPECT_FALSE(runSync(repository.reveal(8)).has_value());
  EXPECT_FALSE(runSync(repository.reset(8)).has_value());
  EXPECT_EQ(storedAnswers(), 0);
  // Nothing is kept for a later attempt: no outbox entries exist in the account database.
  EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT COUNT(*) FROM pending_mutations"))->toInt(), 0);
}

}  // namespace
}  // namespace corvel
