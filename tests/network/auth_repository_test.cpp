/*
 * Checks what sign-in, restore and sign-out leave on the device as well as what they return. A
 * full login takes two answers in turn: the token from the login request, then the account data,
 * asked for with that token. After a repository call has run to its end, the tests read the held
 * token, the vault, the account file, the stored profile and the sync counters. Failed sign-ins
 * form a table of server answers and user texts, and all its rows share the rule that no session
 * remains, not even an earlier one.
 */
#include <gtest/gtest.h>

#include "corvel/core/network/failure_messages.h"
#include "tests/network/auth_fixture.h"

namespace corvel {
namespace {

using testing::AuthTest;
using testing::CannedAnswer;
using testing::kVaultKey;
using testing::loginAnswer;
using testing::ownerInfo;
using testing::runSync;

// A success and a failure without a text get their own markers, so a comparison with an expected
// sentence fails with a readable reason in both cases.
QString messageOf(const ApiResult<LoginResult>& result) {
  if (!result.isFailure()) return QStringLiteral("<success>");
  return userMessageFor(result.failure()).value_or(QStringLiteral("<none>"));
}

TEST_F(AuthTest, AnAccountChoiceListsUsableAccountsInServerOrderAndStoresNothing) {
  // An earlier session is in place first, so the missing token and vault entry checked below show
  // that the login dropped it, and not merely that it stored nothing new.
  signIn(QStringLiteral("previous"));
  // Of the five entries only the first and the last are usable: "not a map" is no object, the
  // third has no name and the fourth has a null one. The number 42 is a usable name and becomes
  // the text "42", so the result has two accounts.
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200,
                 Json{{"success", true},
                      {"status", "choose_account"},
                      {"accounts",
                       {{{"name", "مكتب ب"}, {"email", "b@x.test"}, {"office_name", "ب"}},
                        "not a map",
                        {{"email", "noname@x.test"}},
                        {{"name", nullptr}},
                        {{"name", 42}}}}});
  auto repository = makeRepository();
  const auto result = runSync(repository->login(QStringLiteral("x@x.test"), QStringLiteral("pw"), true));
  ASSERT_TRUE(result.isSuccess());
  const auto* choice = std::get_if<AccountChoiceRequired>(&result.data());
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->accounts.size(), 2);
  EXPECT_EQ(choice->accounts[0].name, QStringLiteral("مكتب ب"));
  EXPECT_EQ(choice->accounts[0].email, QStringLiteral("b@x.test"));
  EXPECT_EQ(choice->accounts[0].officeName, QStringLiteral("ب"));
  EXPECT_EQ(choice->accounts[1].name, QStringLiteral("42"));
  // Only the name is required of an account; an absent email stays empty instead of ruling the
  // entry out.
  EXPECT_EQ(choice->accounts[1].email, std::nullopt);
  EXPECT_EQ(heldToken(), std::nullopt);
  EXPECT_FALSE(vault_->entries.contains(kVaultKey));
  // An answer that asks for a choice brings no token, so there is nothing to ask for the account
  // data with.
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/user/info")).empty());
}

TEST_F(AuthTest, AnAnswerWithoutUserNamesTheAccountDatabaseByTypeAndProfileId) {
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, loginAnswer("tok-1"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  auto repository = makeRepository();
  const auto result = runSync(repository->login(QStringLiteral("owner@office.test"), QStringLiteral("s3cret"), false));
  ASSERT_TRUE(result.isSuccess()) << messageOf(result).toStdString();
  const auto& user = std::get<LoggedIn>(result.data()).user;
  EXPECT_EQ(user.id, QStringLiteral("17"));
  // The login answer named no user, so the identifier is made from the account data: type "Owner"
  // and office id 17 give "Owner_17", which is also the name behind the file and the stored
  // profile checked next.
  EXPECT_EQ(user.dbIdentifier, QStringLiteral("Owner_17"));
  EXPECT_TRUE(accountFileExists(QStringLiteral("Owner_17")));
  EXPECT_EQ(AuthStorageService::getDesktopProfile()->at("db_identifier"), "Owner_17");
  EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("office_stats")), (Json{{"cases", 3}}));
  EXPECT_EQ(sync_->starts, 1);
  // The account request went out with the new token.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/info")).front().header("Authorization"), "Bearer tok-1");
  // Without this check the loop below would also pass if nothing had been printed at all.
  EXPECT_FALSE(console_.taken().empty());
  for (const QString& line : testing::ConsoleCapture::lines())
    EXPECT_FALSE(line.contains(QStringLiteral("tok-1")) || line.contains(QStringLiteral("s3cret"))) << line.toStdString();
}

TEST_F(AuthTest, AnAnswerWithUserNamesTheDatabaseByTheAccountsEmail) {
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, loginAnswer("tok-1", true));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  const auto result = runSync(makeRepository()->login(QStringLiteral("a"), QStringLiteral("pw"), false));
  ASSERT_TRUE(result.isSuccess());
  // The account data is the same as in the test above, which gave "Owner_17"; the user in the
  // login answer takes precedence.
  EXPECT_EQ(std::get<LoggedIn>(result.data()).user.dbIdentifier, QStringLiteral("ahmed@office.test"));
}

class RememberTokenTest : public AuthTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RememberTokenTest, TheTokenReachesTheVaultOnlyWhenRemembered) {
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, loginAnswer("tok-1"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  const auto result = runSync(makeRepository()->login(QStringLiteral("a"), QStringLiteral("pw"), GetParam()));
  ASSERT_TRUE(result.isSuccess());
  // For a missing key value() returns an empty QString, which is what the row without remembering
  // expects. The token is held for the running session in both rows.
  EXPECT_EQ(vault_->entries.value(kVaultKey), GetParam() ? QStringLiteral("tok-1") : QString());
  EXPECT_EQ(heldToken(), QStringLiteral("tok-1"));
}

INSTANTIATE_TEST_SUITE_P(Choices, RememberTokenTest, ::testing::Bool());

// One row of the failure table: how the server answers and the text the user reads.
struct FailureRow {
  const char* name;
  // Registers the row's answers. It may be null, as in the row without a connection, so the test
  // checks it before the call.
  std::function<void(testing::TestServer&)> serve;
  QString text;
  // Points the client at a closed local port in place of the test server, so the request fails
  // before any answer.
  bool noConnection = false;
};

class SignInFailureTest : public AuthTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(SignInFailureTest, ShowsItsTextAndLeavesNoSession) {
  const FailureRow& row = GetParam();
  signIn(QStringLiteral("previous"));
  if (row.serve) row.serve(server_);
  if (row.noConnection) pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  // Some rows, such as UnsupportedType, fail only after the login has handed out tok-1. With
  // remembering on, the checks below therefore catch a new token left in the vault as well as the
  // previous one.
  const auto result = runSync(makeRepository()->login(QStringLiteral("a"), QStringLiteral("pw"), true));
  EXPECT_EQ(messageOf(result), row.text);
  EXPECT_EQ(heldToken(), std::nullopt);
  EXPECT_FALSE(vault_->entries.contains(kVaultKey));
  EXPECT_FALSE(DbManager::hasUser());
}

// For failures after a good login: the token is given and the account request then fails the
// sign-in. loginAnswers serves the rows that already fail at the first request.
void loginThen(testing::TestServer& server, const Json& info, int infoStatus = 200) {
  server.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, loginAnswer("tok-1"));
  server.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), infoStatus, info);
}

void loginAnswers(testing::TestServer& server, int status, const Json& body) {
  server.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), status, body);
}

// A refusal can come with status 200, through a false "success" or a false "status". The server's
// own message is shown only when it is Arabic, and trimmed: " الحساب موقوف " loses its outer
// spaces, while "blocked" gives way to a fixed sentence. A login body that is a list is reported
// as an unavailable server, but account data that is text is reported as an account that could not
// be checked.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInFailureTest,
    ::testing::Values(
        FailureRow{"NoToken", [](auto& s) { loginAnswers(s, 200, Json{{"success", true}, {"data", {{"token", ""}}}}); },
                   QStringLiteral("لم تكتمل عملية تسجيل الدخول")},
        FailureRow{"UnsupportedType",
                   [](auto& s) { loginThen(s, Json{{"success", true}, {"data", {{"type", "ClientIndividual"}}}}); },
                   QStringLiteral("هذه النسخة مخصصة لحساب المكتب وفريقه")},
        FailureRow{"IncompleteAccount",
                   [](auto& s) { loginThen(s, Json{{"success", true}, {"data", {{"type", "Owner"}}}}); },
                   QStringLiteral("بيانات حساب غير مكتملة")},
        FailureRow{"RefusedWithArabicMessage",
                   [](auto& s) { loginAnswers(s, 200, Json{{"success", false}, {"message", " الحساب موقوف "}}); },
                   QStringLiteral("الحساب موقوف")},
        FailureRow{"RefusedWithLatinMessage",
                   [](auto& s) { loginAnswers(s, 200, Json{{"status", false}, {"message", "blocked"}}); },
                   QStringLiteral("راجع البيانات المدخلة والحقول المطلوبة")},
        FailureRow{"RefusedWithoutMessage", [](auto& s) { loginAnswers(s, 200, Json{{"success", false}}); },
                   QStringLiteral("تعذّر تنفيذ الطلب")},
        FailureRow{"AccountDataNotAMap", [](auto& s) { loginThen(s, Json{{"success", true}, {"data", "x"}}); },
                   QStringLiteral("تعذّر التحقق من بيانات الحساب")},
        FailureRow{"AnswerNotAMap", [](auto& s) { loginAnswers(s, 200, Json::array({1, 2})); },
                   QStringLiteral("الخادم غير متاح مؤقتًا؛ أعد المحاولة لاحقًا")},
        FailureRow{"WrongPassword", [](auto& s) { loginAnswers(s, 401, Json{{"message", "Unauthenticated"}}); },
                   QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة")},
        FailureRow{"NoConnection", nullptr, QStringLiteral("تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة"),
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthTest, EmptyFieldsAreRefusedWithoutARequest) {
  auto useCases = AuthUseCases(makeRepository(), std::make_shared<RecentAccountsRepositoryImpl>(
                                                     QStringLiteral("h"), nullptr));
  // The name "  " counts as empty although it has characters, and the second pair has a name but
  // no password; either gap is enough for a refusal.
  for (const auto& [name, password] : {std::pair{"  ", "pw"}, std::pair{"a@b.test", ""}}) {
    const auto result = runSync(useCases.login(QString::fromUtf8(name), QString::fromUtf8(password), true));
    EXPECT_EQ(messageOf(result), QStringLiteral("أدخل البريد أو الهاتف وكلمة المرور"));
  }
  // Checked once after both rounds, since the log would still hold a request from either.
  EXPECT_TRUE(server_.requests().empty());
}

// --- Restore at start.

TEST_F(AuthTest, WithoutATokenAQueuedWriteKeepsTheAccountFileAndCaches) {
  for (const char* status : {"failed", "sent"}) {
    SCOPED_TRACE(status);
    SessionUser profile = SessionUser::fromUserInfo(ownerInfo(17)["data"], QStringLiteral("Owner_17"));
    // The stored profile carries the db_identifier, which links the session that is gone to the
    // file Owner_17.
    AuthStorageService::saveDesktopProfile(profile.toJson());
    LocalKeyValueStorage::save(QStringLiteral("home_cache"), Json{{"x", 1}});
    LocalKeyValueStorage::save(QStringLiteral("desktop_recent_accounts"), Json::array());
    queueWrite(QStringLiteral("Owner_17"), status);
    // A failed write has not reached the server, so deleting the file would lose it. A sent one
    // has, so the file and the home cache may go.
    const bool kept = QLatin1String(status) == QLatin1String("failed");

    const auto result = runSync(makeRepository()->restoreSession());
    ASSERT_TRUE(result.isSuccess());
    // No token is an ordinary start and not an error: the call succeeds and simply holds no
    // session.
    EXPECT_FALSE(result.data().has_value());
    EXPECT_EQ(accountFileExists(QStringLiteral("Owner_17")), kept);
    EXPECT_EQ(LocalKeyValueStorage::get(QStringLiteral("home_cache")).is_null(), !kept);
    // The list of recent accounts belongs to the device and stays in both rounds, while the
    // profile is removed in both, even when the file is kept.
    EXPECT_FALSE(LocalKeyValueStorage::get(QStringLiteral("desktop_recent_accounts")).is_null());
    EXPECT_FALSE(AuthStorageService::getDesktopProfile().has_value());
    // The recorder is shared by both rounds and keeps counting, so an exact number would hold only
    // for the first.
    EXPECT_GE(sync_->stops, 1);
    // The file kept in the first round still holds its failed write. Left in place, it would make
    // the second round keep the file too and break the "sent" case.
    DbManager::deleteUserDatabase(QStringLiteral("Owner_17"));
  }
}

TEST_F(AuthTest, AServerOutageRestoresOfflineFromTheStoredProfileWithoutRewritingIt) {
  signIn(QStringLiteral("tok"));
  Json profile = SessionUser::fromUserInfo(ownerInfo(17)["data"], QStringLiteral("Owner_17")).toJson();
  profile["name"] = "الاسم المحفوظ";
  AuthStorageService::saveDesktopProfile(profile);
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 503, Json{{"message", "down"}});

  const auto result = runSync(makeRepository()->restoreSession());
  ASSERT_TRUE(result.isSuccess());
  ASSERT_TRUE(result.data().has_value());
  EXPECT_TRUE(result.data()->offline);
  EXPECT_EQ(result.data()->user.name, QStringLiteral("الاسم المحفوظ"));
  // The whole stored object is compared, so a restore that saved the profile again with any
  // difference would fail here.
  EXPECT_EQ(*AuthStorageService::getDesktopProfile(), profile);
  EXPECT_TRUE(DbManager::hasUser());
  // Being offline does not hold back the rest of the session: the account database is open and the
  // sync has been started.
  EXPECT_EQ(sync_->starts, 1);
}

TEST_F(AuthTest, RestoreOnlineRewritesTheProfile) {
  // No profile is saved in this test, so the identifier and the name below have to come from the
  // server's answer.
  signIn(QStringLiteral("tok"));
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  const auto result = runSync(makeRepository()->restoreSession());
  ASSERT_TRUE(result.isSuccess() && result.data().has_value());
  EXPECT_FALSE(result.data()->offline);
  EXPECT_EQ(result.data()->user.dbIdentifier, QStringLiteral("Owner_17"));
  EXPECT_EQ(AuthStorageService::getDesktopProfile()->at("name"), "أحمد سالم");
}

TEST_F(AuthTest, NoProfileAndNoConnectionFailsButKeepsTheToken) {
  signIn(QStringLiteral("tok"));
  // With no server and no profile there is no account to show, so the restore fails. The token was
  // not refused, though, so it stays in the vault and a later start can try again.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  const auto result = runSync(makeRepository()->restoreSession());
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.failure()->is<NetworkFailure>());
  EXPECT_EQ(vault_->entries.value(kVaultKey), QStringLiteral("tok"));
}

TEST_F(AuthTest, ARefusalAtRestoreRemovesTheSession) {
  for (int status : {401, 403}) {
    SCOPED_TRACE(status);
    // Signs in again for each status, because the round before has removed the token and the
    // profile.
    signIn(QStringLiteral("tok"));
    AuthStorageService::saveDesktopProfile(
        SessionUser::fromUserInfo(ownerInfo(17)["data"], QStringLiteral("Owner_17")).toJson());
    // A 401 also goes through one token renewal, which is refused too.
    server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), status, Json{{"message", "no"}});
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/refresh"), 401, Json{{"message", "no"}});
    const auto result = runSync(makeRepository()->restoreSession());
    ASSERT_TRUE(result.isFailure());
    EXPECT_FALSE(vault_->entries.contains(kVaultKey));
    EXPECT_EQ(heldToken(), std::nullopt);
    // Here the profile goes as well: after a refusal, unlike an outage, it must not be used for an
    // offline start.
    EXPECT_FALSE(AuthStorageService::getDesktopProfile().has_value());
  }
}

TEST_F(AuthTest, SignOutTellsTheServerOnlyWhenAsked) {
  for (bool notify : {false, true}) {
    signIn(QStringLiteral("tok"));
    // The log is emptied after signing in, so the count below covers only this round's sign-out.
    server_.clearRequests();
    runSync(makeRepository()->logout(notify));
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/logout")).size(), notify ? 1u : 0u);
    EXPECT_EQ(heldToken(), std::nullopt);
  }
}

}  // namespace
}  // namespace corvel
