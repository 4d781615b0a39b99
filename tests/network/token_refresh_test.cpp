/*
 * Exercises what ApiHelper does with a 401: it asks /api/refresh for a new token, stores it and
 * repeats the refused request once; if no new token comes, the caller gets the first 401. The
 * tests count requests per path on server_ to see how often each step ran, read the stored token
 * through AuthStorageService and count expiry signals with expirySpy_. SetUp signs in with the
 * token "old", which onlyNewToken refuses, so an ordinary request runs into the refresh by itself.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "corvel/core/services/session_expiry_handler.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::apiErrorOf;
using testing::CannedAnswer;
using testing::launch;
using testing::NetworkTest;
using testing::RecordedRequest;
using testing::runSync;
using testing::waitUntil;

// The server accepts only the renewed token.
std::optional<CannedAnswer> onlyNewToken(const RecordedRequest& request) {
  // Giving no answer passes the request on to the one registered for the route, so each test
  // decides what the refresh returns. Without this line the refresh, sent with the old token,
  // would itself get the 401.
  if (request.path == QLatin1String("/api/refresh")) return std::nullopt;
  if (request.header("Authorization") == "Bearer new") return CannedAnswer::json(200, {{"data", "fine"}});
  return CannedAnswer::json(401, {{"message", "Unauthenticated."}});
}

class TokenRefreshTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("old"));
  }
  // Pending events run first, so a signal raised from the event loop is counted. That matters most
  // where 0 is expected, since a count read too early would pass wrongly.
  int expiries() {
    QCoreApplication::processEvents();
    return expirySpy_.count();
  }
  // Connected while the fixture is constructed, before SetUp, and new for each test, so its count
  // starts at 0 although the handler is one shared instance.
  QSignalSpy expirySpy_{&SessionExpiryHandler::instance(), &SessionExpiryHandler::expired};
};

TEST_F(TokenRefreshTest, A401IsRepeatedOnceWithTheNewTokenAndAMultipartArrivesWholeBothTimes) {
  server_.handler = onlyNewToken;
  server_.onJson("POST", "/api/refresh", 200, {{"data", {{"token", "new"}}}});
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("scan.pdf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(20000, 'x'));
  // Closing flushes the data, so the upload finds all 20000 bytes on disk.
  file.close();

  const Json answer = runSync(ApiHelper::uploadFile(Json{{"client_id", 3}}, file.fileName(), QStringLiteral("old")));
  EXPECT_EQ(answer, (Json{{"data", "fine"}}));

  const auto uploads = server_.requestsTo(QStringLiteral("/api/add/client_doc"));
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[1].header("Authorization"), "Bearer new");
  // A file device read to its end by the first send would leave the repetition empty. Equal body
  // sizes show that the rest of the form was rebuilt in full too.
  EXPECT_TRUE(uploads[1].body.contains(QByteArray(20000, 'x')));
  EXPECT_EQ(uploads[0].body.size(), uploads[1].body.size());
  const auto refreshes = server_.requestsTo(QStringLiteral("/api/refresh"));
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0].header("Authorization"), "Bearer old");
  EXPECT_EQ(runSync(AuthStorageService::getToken()), QStringLiteral("new"));
  EXPECT_EQ(vault_->entries.value(testing::kVaultKey), QStringLiteral("new"));  // the session is remembered
  EXPECT_EQ(expiries(), 0);
}

TEST_F(TokenRefreshTest, ARefusedRepetitionAndRefusedSignInReachTheCallerAsTheir401) {
  server_.onJson("GET", "/api/cases", 401, {{"message", "no"}});
  server_.onJson("POST", "/api/login", 401, {{"message", "wrong password"}});
  server_.onJson("POST", "/api/refresh", 200, {{"data", {{"token", "new"}}}});

  EXPECT_EQ(apiErrorOf(ApiHelper::get(QStringLiteral("/cases"))).statusCode(), 401);
  // The original and one repetition. The second 401 goes to the caller and does not start another
  // refresh, which would otherwise loop.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases")).size(), 2u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/refresh")).size(), 1u);

  const ApiException login = apiErrorOf(ApiHelper::post(QStringLiteral("/login"), Json{{"password", "x"}}));
  EXPECT_EQ(login.message(), QStringLiteral("wrong password"));
  // A 401 from the login means a wrong password, not a stale token, so it is neither repeated nor
  // followed by a refresh; the refresh count stays at the 1 from above.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/login")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/refresh")).size(), 1u);
}

TEST_F(TokenRefreshTest, Concurrent401sShareOneRefreshAndALater401UsesTheStoredToken) {
  server_.handler = onlyNewToken;
  // The 150 ms delay keeps the refresh open while the other 401s arrive, so they have to join it.
  server_.on("POST", "/api/refresh", CannedAnswer::json(200, {{"data", {{"token", "new"}}}}, 150));

  std::vector<std::shared_ptr<testing::detail::Outcome<Json>>> calls;
  for (const char* path : {"/cases", "/clients", "/sessions"}) calls.push_back(launch(ApiHelper::get(QString::fromLatin1(path))));
  // Waits for all three together, since they overlap and may finish in any order.
  waitUntil([&] { return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c->done; }); });

  for (const auto& call : calls) {
    ASSERT_FALSE(call->error);
    EXPECT_EQ(*call->value, (Json{{"data", "fine"}}));
  }
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/refresh")).size(), 1u);
  EXPECT_EQ(server_.requests().size(), 7u);  // three refused, one refresh, three repeated

  // A request still holding the old token finds the renewed one stored: no second refresh.
  EXPECT_EQ(runSync(ApiHelper::get(QStringLiteral("/cases"), ApiOptions().withToken(QStringLiteral("old")))),
            (Json{{"data", "fine"}}));
  // The count covers the whole test, so it is still the one refresh shared by the first three
  // calls.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/refresh")).size(), 1u);
}

struct RefreshRow {
  const char* name;
  CannedAnswer answer;
  int expiries;
};
void PrintTo(const RefreshRow& row, std::ostream* os) { *os << row.name; }

class RefreshOutcomeTest : public TokenRefreshTest, public ::testing::WithParamInterface<RefreshRow> {};

TEST_P(RefreshOutcomeTest, OnlyARefusalSignalsExpiryAndTheFirst401ReachesTheCaller) {
  // Generous enough that a loaded machine answers in time; only the last row's answer is late.
  ApiHelper::setTimeoutsForTesting(std::pair{4000, 1500});
  server_.onJson("GET", "/api/cases", 401, {{"message", "expired"}});
  server_.on("POST", "/api/refresh", GetParam().answer);

  const ApiException error = apiErrorOf(ApiHelper::get(QStringLiteral("/cases")));
  EXPECT_EQ(error.statusCode(), 401);
  // The text comes from /api/cases, not from the refresh: its "no" or "oops" must not replace the
  // first error.
  EXPECT_EQ(error.message(), QStringLiteral("expired"));
  // Without a new token there is nothing to repeat the request with, so it was sent once.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases")).size(), 1u);
  EXPECT_EQ(expiries(), GetParam().expiries);
  EXPECT_EQ(runSync(AuthStorageService::getToken()), QStringLiteral("old"));  // nothing is signed out here
}

// A refusal, or a 200 without a usable token, means the session is over and signals once. A 500 or
// a late answer says nothing about the session and signals nothing. The last row's 3500 ms lie
// beyond the 1500 ms set in the test, so its valid token comes too late.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefreshOutcomeTest,
    ::testing::Values(RefreshRow{"refused401", CannedAnswer::json(401, {{"message", "no"}}), 1},
                      RefreshRow{"refused403", CannedAnswer::json(403, {{"message", "no"}}), 1},
                      RefreshRow{"emptyToken", CannedAnswer::json(200, {{"data", {{"token", ""}}}}), 1},
                      RefreshRow{"nullToken", CannedAnswer::json(200, {{"data", {{"token", nullptr}}}}), 1},
                      RefreshRow{"noData", CannedAnswer::json(200, {{"success", true}}), 1},
                      RefreshRow{"serverError", CannedAnswer::json(500, {{"message", "oops"}}), 0},
                      RefreshRow{"noAnswerInTime", CannedAnswer::json(200, {{"data", {{"token", "new"}}}}, 3500), 0}));

TEST_F(TokenRefreshTest, SignOutDuringTheRefreshLeavesNoTokenAndSignalsNothing) {
  server_.onJson("GET", "/api/cases", 401, {{"message", "expired"}});
  server_.on("POST", "/api/refresh", CannedAnswer::json(200, {{"data", {{"token", "new"}}}}, 150));

  auto call = launch(ApiHelper::get(QStringLiteral("/cases")));
  // Waits until the refresh has reached the server, so the sign-out falls within its 150 ms delay.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/refresh")).empty(); });
  runSync(AuthStorageService::logout());
  waitUntil([&] { return call->done; });

  EXPECT_TRUE(call->error);
  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
  EXPECT_FALSE(vault_->entries.contains(testing::kVaultKey));
  // Even after the refresh's answer would have come, nothing is written back.
  QTest::qWait(250);
  // The 250 ms wait outlasts the 150 ms delay, so the answer with "new" has had time to arrive and
  // must have been dropped.
  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
  EXPECT_EQ(expiries(), 0);
  // The refused request is not repeated once the user has signed out.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases")).size(), 1u);
}

}  // namespace
}  // namespace corvel
