/*
 * Follows a session through the places that keep it: the token in memory, the token in the vault
 * when it is remembered, and the account's data in the key-value store. startSession begins it,
 * updateToken replaces its token and logout ends it, while a simulated restart in between shows
 * what the device alone still knows. The vault can be made to fail on reads, writes or removes,
 * and the service has to carry on without raising. The service's functions are static, so the
 * calls within a test build on the state left by those before them.
 */
#include <gtest/gtest.h>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::kVaultKey;
using testing::launch;
using testing::NetworkTest;
using testing::runSync;
using testing::waitUntil;

// This is the server's shape of a user and not the stored one: the last two keys are not among
// those the model writes back, which lets a test tell a stored model from a copied answer.
Json serverUser(qint64 id, const char* email = "owner@office.test") {
  return Json{{"id", id},
              {"name", "مكتب"},
              {"email", email},
              {"created_at", "2024-01-01T10:00:00Z"},
              {"updated_at", "2024-02-01T10:00:00Z"},
              {"user_type", "lawyer"},
              {"can_add_new_client", 1},
              {"unknown_extra", "dropped"}};
}

class AuthStorageTest : public NetworkTest {
 protected:
  // Drops only what the service holds in memory; the vault and the key-value store stay, as they
  // would for a new process.
  void restart() { AuthStorageService::dropMemoryForTesting(); }
  static Json stored(const char* key) { return LocalKeyValueStorage::get(QString::fromLatin1(key)); }
};

class RememberTest : public AuthStorageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RememberTest, OnlyARememberedSessionSurvivesARestart) {
  const bool remember = GetParam();
  runSync(AuthStorageService::startSession(UserModel::fromJson(serverUser(5)), QStringLiteral("t1"), remember));
  EXPECT_EQ(vault_->entries.contains(kVaultKey), remember);
  EXPECT_TRUE(runSync(AuthStorageService::isLoggedIn()));

  restart();
  EXPECT_EQ(runSync(AuthStorageService::getToken()), remember ? std::optional(QStringLiteral("t1")) : std::nullopt);
  EXPECT_EQ(runSync(AuthStorageService::isLoggedIn()), remember);
  EXPECT_EQ(AuthStorageService::isRemembered(), remember);

  // A renewed token follows the earlier choice. When remembered, it replaces t1 in the vault;
  // otherwise the vault stays without an entry and value() gives the empty string.
  runSync(AuthStorageService::updateToken(QStringLiteral("t2")));
  EXPECT_EQ(vault_->entries.value(kVaultKey), remember ? QStringLiteral("t2") : QString());
}

INSTANTIATE_TEST_SUITE_P(Choices, RememberTest, ::testing::Bool());

TEST_F(AuthStorageTest, AnEmptyVaultEntryIsNoToken) {
  vault_->entries.insert(kVaultKey, QString());
  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
  EXPECT_FALSE(AuthStorageService::isRemembered());
}

TEST_F(AuthStorageTest, AnUnreadableVaultMeansSignedOutNotAFailedRequest) {
  vault_->entries.insert(kVaultKey, QStringLiteral("secret-token"));
  // The entry is there but cannot be read. This must look like being signed out, so the request
  // below goes out without an Authorization header instead of failing.
  vault_->failReads = true;
  server_.onJson("GET", "/api/news", 200, {{"data", Json::array()}});

  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
  const auto result = runSync(guardApi([] { return ApiHelper::get(QStringLiteral("/news")); }));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "");
  EXPECT_FALSE(AuthStorageService::isRemembered());
  EXPECT_EQ(vault_->entries.value(kVaultKey), QStringLiteral("secret-token"));  // nothing deleted
  ASSERT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ Secure store could not be read")));
  for (const QString& line : testing::ConsoleCapture::lines()) EXPECT_FALSE(line.contains(QStringLiteral("secret-token")));
}

TEST_F(AuthStorageTest, FailedVaultWritesAndClearsTurnRememberingOffAndRaiseNothing) {
  vault_->failWrites = true;
  runSync(AuthStorageService::startSession(std::nullopt, QStringLiteral("t1"), true));
  EXPECT_FALSE(AuthStorageService::isRemembered());
  EXPECT_EQ(runSync(AuthStorageService::getToken()), QStringLiteral("t1"));  // the session still works

  vault_->failWrites = false;
  runSync(AuthStorageService::startSession(std::nullopt, QStringLiteral("t2"), true));
  ASSERT_TRUE(AuthStorageService::isRemembered());
  vault_->failWrites = true;
  runSync(AuthStorageService::updateToken(QStringLiteral("t3")));
  EXPECT_FALSE(AuthStorageService::isRemembered());
  EXPECT_EQ(runSync(AuthStorageService::getToken()), QStringLiteral("t3"));
  // The vault still has the older t2 while the session runs on t3. As the two no longer agree, the
  // session does not count as remembered.
  EXPECT_EQ(vault_->entries.value(kVaultKey), QStringLiteral("t2"));

  // A sign-out whose vault entry cannot be removed must not be undone by the next read.
  vault_->failWrites = false;
  vault_->failRemoves = true;
  runSync(AuthStorageService::startSession(std::nullopt, QStringLiteral("t4"), true));
  runSync(AuthStorageService::logout());
  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
  // The read above could have been answered from memory. After the restart the service has to
  // ignore the t4 that the failed removal left in the vault.
  restart();
  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
}

struct LoggedInRow {
  const char* name;
  // Held as Json so that a row can store the text "true" or the number 1, neither of which counts
  // as the JSON value true.
  Json flag;
  bool token;
  bool expected;
};
// GoogleTest finds this function by its name and parameter types, and prints the row's name in
// place of its raw bytes.
void PrintTo(const LoggedInRow& row, std::ostream* os) { *os << row.name; }

class IsLoggedInTest : public AuthStorageTest, public ::testing::WithParamInterface<LoggedInRow> {};

TEST_P(IsLoggedInTest, NeedsTheJsonTrueAndAToken) {
  if (GetParam().token) runSync(AuthStorageService::updateToken(QStringLiteral("t")));
  // Saved after the token, so that this value is the one read whatever updateToken may have
  // stored.
  LocalKeyValueStorage::save(QStringLiteral("is_logged_in"), GetParam().flag);
  EXPECT_EQ(runSync(AuthStorageService::isLoggedIn()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, IsLoggedInTest,
                         ::testing::Values(LoggedInRow{"trueWithToken", true, true, true},
                                           LoggedInRow{"textTrue", "true", true, false},
                                           LoggedInRow{"one", 1, true, false},
                                           LoggedInRow{"trueWithoutToken", true, false, false}));

TEST_F(AuthStorageTest, UserInformationIsStoredOnlyForTheSignedInAccount) {
  const Json info = {{"user", serverUser(5)},
                     {"officeData", {{"name", "مكتب"}}},
                     {"officeStats", {{"cases", 3}}},
                     {"teamMembers", Json::array({Json{{"id", 9}}})},
                     {"clientData", nullptr},
                     {"employeeData", {{"access_level", "FULL"}}}};

  runSync(AuthStorageService::saveUserInfoData(info));  // no session yet
  EXPECT_TRUE(stored("office_data").is_null());

  // The session begins without a user, so there is no account yet for the first information to
  // disagree with, and user 5 is accepted.
  runSync(AuthStorageService::startSession(std::nullopt, QStringLiteral("t"), false));
  // The information has a null clientData, so this value can show whether null overwrites a stored
  // part or leaves it alone.
  LocalKeyValueStorage::save(QStringLiteral("client_data"), Json{{"kept", true}});
  runSync(AuthStorageService::saveUserInfoData(info));
  EXPECT_EQ(stored("user_data"), UserModel::fromJson(serverUser(5)).toJson());  // the model's keys, not the server's
  EXPECT_FALSE(stored("user_data").contains("can_add_new_client"));
  EXPECT_EQ(stored("office_data"), info["officeData"]);
  EXPECT_EQ(stored("office_stats"), info["officeStats"]);
  EXPECT_EQ(stored("team_members"), info["teamMembers"]);
  EXPECT_EQ(stored("employee_data"), info["employeeData"]);
  EXPECT_EQ(stored("client_data"), (Json{{"kept", true}}));  // an absent part leaves the stored one

  Json other = info;
  // User 6 is not the signed-in user 5, so the whole answer has to be dropped, including an office
  // part that would be valid by itself.
  other["user"] = serverUser(6, "other@office.test");
  other["officeData"] = {{"name", "another office"}};
  runSync(AuthStorageService::saveUserInfoData(other));
  EXPECT_EQ(stored("office_data"), info["officeData"]);
  EXPECT_EQ(AuthStorageService::getUserData()->id, 5);

  Json wrongType = info;
  wrongType["user"]["name"] = "renamed";
  wrongType["officeData"] = {{"name", "renamed office"}};
  // An object stands where a list is expected, so the save throws. The changed user and office
  // name are valid, yet neither may be stored: a bad part must stop the save before any of it is
  // written.
  wrongType["teamMembers"] = {{"id", 9}};
  EXPECT_THROW(runSync(AuthStorageService::saveUserInfoData(wrongType)), JsonFormatError);
  EXPECT_EQ(AuthStorageService::getUserData()->name, QStringLiteral("مكتب"));
  EXPECT_EQ(stored("office_data"), info["officeData"]);
}

TEST_F(AuthStorageTest, StoredObjectsThatAreNotReadableGiveNone) {
  // Each value is valid JSON of the wrong kind: an id as text, a list where an object belongs, and
  // plain text. Reading them gives none and does not throw.
  LocalKeyValueStorage::save(QStringLiteral("user_data"), Json{{"id", "5"}});
  LocalKeyValueStorage::save(QStringLiteral("desktop_profile"), Json::array());
  LocalKeyValueStorage::save(QStringLiteral("employee_data"), "text");
  EXPECT_FALSE(AuthStorageService::getUserData().has_value());
  EXPECT_FALSE(AuthStorageService::getDesktopProfile().has_value());
  EXPECT_FALSE(AuthStorageService::getEmployeeData().has_value());
}

TEST_F(AuthStorageTest, LogoutCancelsRequestsAndForgetsTheAccountOnTheDevice) {
  runSync(AuthStorageService::startSession(UserModel::fromJson(serverUser(5)), QStringLiteral("t"), true));
  for (const char* key : {"desktop_profile", "office_data", "office_stats", "team_members", "client_data", "employee_data",
                          "themeMode"})
    LocalKeyValueStorage::save(QString::fromLatin1(key), Json{{"x", 1}});
  server_.on("GET", "/api/slow", CannedAnswer::json(200, {{"late", true}}, 2000));
  auto running = launch(ApiHelper::get(QStringLiteral("/slow")));
  // Waits until the server has the request, so the logout cancels one that is really running and
  // not one still to be sent.
  waitUntil([&] { return !server_.requests().empty(); });

  runSync(AuthStorageService::logout());
  waitUntil([&] { return running->done; });
  try {
    std::rethrow_exception(running->error);
  } catch (const ApiException& e) {
    // A cancelled request ends with status 499, raised by the client; the 200 from the slow route
    // must not be what the caller gets.
    EXPECT_EQ(e.statusCode(), 499);
  }
  EXPECT_EQ(runSync(AuthStorageService::getToken()), std::nullopt);
  EXPECT_FALSE(vault_->entries.contains(kVaultKey));
  // The flag is stored as false, whereas the account's own entries below are removed and read as
  // null.
  EXPECT_EQ(stored("is_logged_in"), Json(false));
  for (const char* key : {"user_data", "desktop_profile", "office_data", "office_stats", "team_members", "client_data",
                          "employee_data"})
    EXPECT_TRUE(stored(key).is_null()) << key;
  // The theme belongs to the device and not to the account, so it outlives the sign-out.
  EXPECT_EQ(stored("themeMode"), (Json{{"x", 1}}));
  EXPECT_FALSE(DbManager::hasUser());
}

TEST_F(AuthStorageTest, ForgettingAnAccountKeepsOnlyTheDeviceKeys) {
  const QStringList device = {"desktop_recent_accounts", "desktop_display_preferences", "themeMode", "appLocale",
                              "cached_deadlines_v1"};
  for (const QString& key : device + QStringList{"user_data", "home_cache_x", "is_logged_in"})
    LocalKeyValueStorage::save(key, Json(1));
  AuthStorageService::forgetAccountCaches();
  // Reads all the keys from the table itself, so a leftover that nobody thought to name would show
  // up too.
  const auto rows = sql::select(DbManager::globalDb(), QStringLiteral("SELECT kv_key FROM local_key_values ORDER BY kv_key"));
  QStringList left;
  for (const Json& row : rows) left << json::text(row, {"kv_key"});
  QStringList expected = device;
  // The query returns its keys sorted, so the expected list has to be in the same order to compare
  // equal.
  expected.sort();
  EXPECT_EQ(left, expected);
}

struct IdentifierRow {
  const char* email;
  const char* phone;
  const char* expected;
};
// The identifier depends only on the user passed in, so no server, vault or storage is set up
// here.
class IdentifierTest : public ::testing::TestWithParam<IdentifierRow> {};

TEST_P(IdentifierTest, EmailThenPhoneThenId) {
  UserModel user;
  user.id = 77;
  user.email = QString::fromUtf8(GetParam().email);
  user.phoneNumber = QString::fromUtf8(GetParam().phone);
  EXPECT_EQ(AuthStorageService::getIsarUserIdentifier(user), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Users, IdentifierTest,
                         ::testing::Values(IdentifierRow{"a@b.c", "0100", "a@b.c"}, IdentifierRow{"", "0100", "0100"},
                                           IdentifierRow{"", "", "77"}));

}  // namespace
}  // namespace corvel
