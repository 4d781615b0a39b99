/*
 * Checks the list of remembered accounts that sign-in keeps for each host, together with the
 * passwords held apart from it in a vault. Entries live in local key-value storage under one key
 * for all hosts, passwords under a vault key made from host and user id, and loading joins the two
 * into entries that say whether a password exists. Password sign-ins run through the real
 * repository against the test server, browser sign-ins through a scripted one. Tests that begin
 * with known accounts must seed storage and vault before loading or signing in.
 */
#include <gtest/gtest.h>

#include "tests/network/auth_fixture.h"

namespace corvel {
namespace {

using testing::AuthTest;
using testing::loginAnswer;
using testing::ownerInfo;
using testing::runSync;

const QString kHost = QStringLiteral("api.corvel.example");
// Spells out the full vault key instead of asking the repository for it, so a change of the key
// layout, which would orphan passwords already kept, makes these tests fail.
QString passwordKey(const QString& userId) { return QStringLiteral("corvel.desktop.api.corvel.example.password.") + userId; }

// A null provider marks a password entry. The identifier is Json rather than text so that a test
// can store null there.
Json storedEntry(const char* host, const char* userId, const Json& identifier, const Json& provider = nullptr) {
  return Json{{"host", host}, {"user_id", userId}, {"name", std::string("اسم ") + userId},
              {"office_name", nullptr}, {"identifier", identifier}, {"provider", provider}};
}

QStringList idsOf(const QList<RecentAccount>& entries) {
  QStringList ids;
  for (const auto& entry : entries) ids << entry.userId;
  return ids;
}

// A repository whose sign-ins answer what the test scripted, for the browser paths.
class ScriptedRepository final : public AuthRepository {
 public:
  // Must be set before a sign-in, as it is dereferenced unchecked. It is copied out, so the same
  // answer is given until the test replaces it.
  std::optional<ApiResult<LoginResult>> next;
  QCoro::Task<ApiResult<LoginResult>> login(QString, QString, bool) override { co_return *next; }
  QCoro::Task<ApiResult<LoginResult>> loginWithSocial(SocialProvider, bool) override { co_return *next; }
  void cancelSocialLogin() override {}
  QCoro::Task<ApiResult<std::optional<RestoredSession>>> restoreSession() override {
    co_return ApiResult<std::optional<RestoredSession>>(Success<std::optional<RestoredSession>>{std::nullopt});
  }
  QCoro::Task<ApiResult<SessionUser>> revalidate() override { co_return ResultFailure{makeFailure<UnknownFailure>(QString())}; }
  QCoro::Task<void> logout(bool) override { co_return; }
  bool isServerOffline() const override { return false; }
  ServerReachability* serverOfflineSource() const override { return nullptr; }
};

ApiResult<LoginResult> loggedInAs(const char* id) {
  SessionUser user = SessionUser::fromUserInfo(ownerInfo(id)["data"], std::nullopt);
  LoginResult result = LoggedIn{user};
  return Success<LoginResult>{result};
}

class RecentAccountsTest : public AuthTest {
 protected:
  // Shared by the use cases and by load(), so a test reads through the same object the sign-in
  // wrote to.
  std::shared_ptr<RecentAccountsRepositoryImpl> recent_ = std::make_shared<RecentAccountsRepositoryImpl>(kHost);

  AuthUseCases serverUseCases() { return AuthUseCases(makeRepository(), recent_); }
  // A sign-in takes two requests, one for the token and one for the account. The id is a number by
  // default, yet the entries and vault keys carry it as text, "17".
  void answerSignIn(const Json& id = 17) {
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, loginAnswer("tok"));
    server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(id));
  }
  QList<RecentAccount> load() { return runSync(recent_->load()); }
};

TEST_F(RecentAccountsTest, APasswordSignInIsRememberedWithItsPasswordOnlyWhenAsked) {
  answerSignIn();
  auto useCases = serverUseCases();
  ASSERT_TRUE(runSync(useCases.login(QStringLiteral(" owner@office.test "), QStringLiteral(" pw "), false)).isSuccess());
  // The sign-in succeeded without the remember flag, so neither an entry nor a password may be
  // left behind.
  EXPECT_TRUE(load().isEmpty());
  EXPECT_FALSE(vault_->entries.contains(passwordKey(QStringLiteral("17"))));

  ASSERT_TRUE(runSync(useCases.login(QStringLiteral(" owner@office.test "), QStringLiteral(" pw "), true)).isSuccess());
  const auto entries = load();
  ASSERT_EQ(entries.size(), 1);
  // The identifier is kept trimmed, but the password below keeps its spaces, since they may belong
  // to it.
  EXPECT_EQ(entries[0].identifier, QStringLiteral("owner@office.test"));
  EXPECT_EQ(entries[0].officeName, QStringLiteral("مكتب سالم"));
  EXPECT_TRUE(entries[0].hasPassword);
  EXPECT_EQ(vault_->entries.value(passwordKey(QStringLiteral("17"))), QStringLiteral(" pw "));
}

// Five accounts of this host are already stored when 17 signs in. It goes to the front, the limit
// of five drops "5" from the end, and that account's password leaves the vault with it. The entry
// of the other host neither counts towards the limit nor moves from its place in the stored list.
TEST_F(RecentAccountsTest, ASixthAccountPushesOutTheOldestAndItsPasswordButNotOtherHosts) {
  Json stored = Json::array({storedEntry("other.example", "90", "x@other")});
  for (const char* id : {"1", "2", "3", "4", "5"}) {
    stored.push_back(storedEntry("api.corvel.example", id, std::string("u") + id));
    vault_->entries.insert(passwordKey(QString::fromLatin1(id)), QStringLiteral("p"));
  }
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey, stored);
  answerSignIn(17);
  ASSERT_TRUE(runSync(serverUseCases().login(QStringLiteral("new@office.test"), QStringLiteral("pw"), true)).isSuccess());

  EXPECT_EQ(idsOf(load()), (QStringList{"17", "1", "2", "3", "4"}));
  EXPECT_FALSE(vault_->entries.contains(passwordKey(QStringLiteral("5"))));
  EXPECT_TRUE(vault_->entries.contains(passwordKey(QStringLiteral("4"))));
  const Json all = LocalKeyValueStorage::get(RecentAccountsRepositoryImpl::kKey);
  EXPECT_EQ(all.front()["host"], "other.example");
  // Parsed by a repository made for that host, to show that the foreign entry is still usable
  // there.
  EXPECT_EQ(RecentAccountsRepositoryImpl(QStringLiteral("other.example")).parse(all.front())->identifier,
            QStringLiteral("x@other"));
}

TEST_F(RecentAccountsTest, ABrowserSignInKeepsAPasswordEntryAndAddsAProviderEntryOtherwise) {
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey,
                             Json::array({storedEntry("api.corvel.example", "17", "owner@office.test")}));
  vault_->entries.insert(passwordKey(QStringLiteral("17")), QStringLiteral("pw"));
  auto scripted = std::make_shared<ScriptedRepository>();
  AuthUseCases useCases(scripted, recent_);

  // Account 17 already has an entry with a password. A browser sign-in must not turn it into a
  // provider entry, which would lose the one-click sign-in.
  scripted->next = loggedInAs("17");
  ASSERT_TRUE(runSync(useCases.loginWithSocial(SocialProvider::google, true)).isSuccess());
  // Account 30 is unknown so far, so it gets a provider entry with neither identifier nor
  // password, placed before 17.
  scripted->next = loggedInAs("30");
  ASSERT_TRUE(runSync(useCases.loginWithSocial(SocialProvider::google, true)).isSuccess());

  const auto entries = load();
  ASSERT_EQ(idsOf(entries), (QStringList{"30", "17"}));
  EXPECT_EQ(entries[0].provider, SocialProvider::google);
  EXPECT_EQ(entries[0].identifier, std::nullopt);
  EXPECT_FALSE(entries[0].hasPassword);
  EXPECT_EQ(entries[1].provider, std::nullopt);
  EXPECT_EQ(entries[1].identifier, QStringLiteral("owner@office.test"));
  EXPECT_TRUE(entries[1].hasPassword);
}

TEST_F(RecentAccountsTest, LoadSkipsUnusableMapsAndDropsABrowserEntrysIdentifier) {
  // Of six items two survive. The first has an empty user id, "2" an empty name, "3" neither
  // identifier nor provider, and the fifth is plain text. "4" stays as a provider entry and loses
  // its identifier; "5" stays as a password entry.
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey,
                             Json::array({storedEntry("api.corvel.example", "", "a"),
                                          Json{{"host", "api.corvel.example"}, {"user_id", "2"}, {"name", ""}, {"identifier", "b"}},
                                          storedEntry("api.corvel.example", "3", nullptr),
                                          storedEntry("api.corvel.example", "4", "apple-user", "apple"),
                                          "not a map",
                                          storedEntry("api.corvel.example", "5", "e@x", "fax")}));
  vault_->entries.insert(passwordKey(QStringLiteral("5")), QString());  // an empty value is no password
  const auto entries = load();
  ASSERT_EQ(idsOf(entries), (QStringList{"4", "5"}));
  EXPECT_EQ(entries[0].provider, SocialProvider::apple);
  EXPECT_EQ(entries[0].identifier, std::nullopt);
  EXPECT_EQ(entries[1].provider, std::nullopt);  // an unknown provider reads as a password entry
  EXPECT_FALSE(entries[1].hasPassword);
}

TEST_F(RecentAccountsTest, AVaultThatCannotWriteStillSignsInAndListsTheEntryWithoutOneClick) {
  vault_->failWrites = true;
  answerSignIn();
  auto useCases = serverUseCases();
  // Remembering comes second to signing in: a failed vault write must not turn a successful login
  // into a failure.
  ASSERT_TRUE(runSync(useCases.login(QStringLiteral("owner@office.test"), QStringLiteral("pw"), true)).isSuccess());
  const auto entries = runSync(useCases.recentAccounts());
  ASSERT_EQ(entries.size(), 1);
  EXPECT_FALSE(entries[0].hasPassword);
  // With no password to send, the result is an empty optional, which is distinct from a sign-in
  // that was tried and failed.
  EXPECT_FALSE(runSync(useCases.loginRemembered(entries[0])).has_value());
}

TEST_F(RecentAccountsTest, AnUnreadableVaultListsEntriesWithoutPasswords) {
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey,
                             Json::array({storedEntry("api.corvel.example", "17", "owner@office.test")}));
  vault_->entries.insert(passwordKey(QStringLiteral("17")), QStringLiteral("pw"));
  // Set after the password was inserted, so the vault does hold it and just the reading fails; the
  // entry must still be listed.
  vault_->failReads = true;
  const auto entries = load();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_FALSE(entries[0].hasPassword);
}

TEST_F(RecentAccountsTest, ForgettingAnAccountRemovesItAndItsPassword) {
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey,
                             Json::array({storedEntry("api.corvel.example", "17", "a"),
                                          storedEntry("api.corvel.example", "18", "b")}));
  vault_->entries.insert(passwordKey(QStringLiteral("17")), QStringLiteral("pw"));
  // The call returns the list that remains, so the caller needs no second load.
  const auto left = runSync(serverUseCases().forgetRecentAccount(QStringLiteral("17")));
  EXPECT_EQ(idsOf(left), QStringList{"18"});
  EXPECT_FALSE(vault_->entries.contains(passwordKey(QStringLiteral("17"))));
}

// The kept password goes only when the server refused the credentials or the account.
struct KeepRow {
  const char* name;
  int status;  // 0: no answer
  // Whether the password is still in the vault after the failed sign-in.
  bool kept;
};

class RememberedFailureTest : public RecentAccountsTest, public ::testing::WithParamInterface<KeepRow> {};

// Seeds one account with a password, makes its remembered sign-in fail in the way the row says,
// and then looks at the vault. The account stays listed in either case; what may change is its
// password.
TEST_P(RememberedFailureTest, KeepsThePasswordUnlessRefused) {
  const KeepRow& row = GetParam();
  LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey,
                             Json::array({storedEntry("api.corvel.example", "17", "owner@office.test")}));
  vault_->entries.insert(passwordKey(QStringLiteral("17")), QStringLiteral("pw"));
  if (row.status == 0) {
    pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  } else if (row.status == 422) {
    // The 422 row is not an HTTP 422: the server answers 200 with success false, and that refusal
    // must drop the password too.
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, Json{{"success", false}, {"message", "x"}});
  } else {
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), row.status, Json{{"message", "x"}});
  }
  auto useCases = serverUseCases();
  const auto entry = load().front();
  // Without a password at the start, the rows that expect it gone would pass for the wrong reason.
  ASSERT_TRUE(entry.hasPassword);
  const auto result = runSync(useCases.loginRemembered(entry));
  // An empty optional would mean that no sign-in was attempted at all.
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->isFailure());
  // The number of requests is checked for these three rows and left open for 403, 429, 500 and
  // 503. With no answer the count is 0, because the address points away from the test server.
  if (row.status == 0 || row.status == 401 || row.status == 422)
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/login")).size(), row.status == 0 ? 0u : 1u);
  EXPECT_EQ(vault_->entries.contains(passwordKey(QStringLiteral("17"))), row.kept);
  EXPECT_EQ(load().front().hasPassword, row.kept);
}

// 401, 403 and the refusal in the body speak about the credentials or the account, so the password
// goes. 429, 500, 503 and silence say nothing about it, so a passing outage must not cost the user
// the kept password.
INSTANTIATE_TEST_SUITE_P(Table, RememberedFailureTest,
                         ::testing::Values(KeepRow{"Unavailable503", 503, true}, KeepRow{"ServerError500", 500, true},
                                           KeepRow{"Throttled429", 429, true}, KeepRow{"NoAnswer", 0, true},
                                           KeepRow{"Unauthorised401", 401, false}, KeepRow{"Refused422", 422, false},
                                           KeepRow{"Forbidden403", 403, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefusalRule, TheUnsupportedAccountFailureIsToldByIdentityNotText) {
  EXPECT_TRUE(refusesCredentials(unsupportedAccountFailure()));
  // A new failure with the very same message is not a refusal, so a server text that happens to
  // match cannot delete a password. Status 499 below shows that not every 4xx code counts either.
  EXPECT_FALSE(refusesCredentials(makeFailure<ServerFailure>(unsupportedAccountFailure()->message())));
  EXPECT_FALSE(refusesCredentials(makeFailure<ServerFailure>(QStringLiteral("x"), 499)));
  EXPECT_FALSE(refusesCredentials(makeFailure<UnknownFailure>(QStringLiteral("x"))));
}

}  // namespace
}  // namespace corvel
