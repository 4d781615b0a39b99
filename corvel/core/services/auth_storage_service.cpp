#include "corvel/core/services/auth_storage_service.h"

#include <memory>
#include <utility>

#include "corvel/core/config/app_config.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/console.h"

namespace corvel {

// Named rather than anonymous: the coroutine frames of AuthStorageService's members hold these.
namespace auth_storage {

const QString kUserDataKey = QStringLiteral("user_data");
const QString kIsLoggedInKey = QStringLiteral("is_logged_in");
const QString kDesktopProfileKey = QStringLiteral("desktop_profile");
const QString kOfficeDataKey = QStringLiteral("office_data");
const QString kOfficeStatsKey = QStringLiteral("office_stats");
const QString kTeamMembersKey = QStringLiteral("team_members");
const QString kClientDataKey = QStringLiteral("client_data");
const QString kEmployeeDataKey = QStringLiteral("employee_data");

// Keys of the device, not of an account: they survive forgetting an account.
const QStringList kDeviceKeys = {QStringLiteral("desktop_recent_accounts"), QStringLiteral("desktop_display_preferences"),
                                 QStringLiteral("themeMode"), QStringLiteral("appLocale"),
                                 QStringLiteral("cached_deadlines_v1")};

struct SessionState {
  std::optional<QString> token;
  bool remember = false;
  std::unique_ptr<SecureTokenVault> vault;
  void (*cancelRequests)() = nullptr;
  // False while a sign-out removes the vault entry, and after one that could not remove it: no
  // read may bring the signed-out token back. A new session makes the vault trusted again.
  bool vaultTrusted = true;
};

SessionState& session() {
  static SessionState state;
  return state;
}

std::optional<Json> storedObject(const QString& key) {
  Json value = LocalKeyValueStorage::get(key);
  if (!value.is_object()) return std::nullopt;
  return value;
}

// A part of the server's user information: absent (or null) gives nullptr, another type than the
// expected one raises.
const Json* infoPart(const Json& info, const char* key, bool list) {
  const Json* value = json::find(info, key);
  if (!value || value->is_null()) return nullptr;
  if (list ? !value->is_array() : !value->is_object())
    throw JsonFormatError(std::string("user information '") + key + "' is not " + (list ? "a list" : "an object"));
  return value;
}

}  // namespace auth_storage

using namespace auth_storage;

namespace auth_storage {
// Removes the vault entry; when that fails, overwrites it with the empty text, which reads as no
// token (after a restart too). False when the old token may still be there.
QCoro::Task<bool> eraseVaultEntry() {
  try {
    co_await AuthStorageService::vault().clear();
    co_return true;
  } catch (const std::exception&) {
  }
  try {
    co_await AuthStorageService::vault().write(QString());
  } catch (const std::exception&) {
  }
  co_return false;
}
}  // namespace auth_storage

QCoro::Task<std::optional<QString>> SecureTokenVault::read() const {
  std::optional<QString> stored = co_await secureStore().read(key_);
  if (!stored || stored->isEmpty()) co_return std::nullopt;
  co_return stored;
}

QCoro::Task<void> SecureTokenVault::write(QString token) const { co_await secureStore().write(key_, token); }

QCoro::Task<void> SecureTokenVault::clear() const { co_await secureStore().remove(key_); }

const SecureTokenVault& AuthStorageService::vault() {
  auto& state = session();
  if (!state.vault)
    state.vault = std::make_unique<SecureTokenVault>(QStringLiteral("corvel.desktop.") + AppConfig::apiUri().host() +
                                                     QStringLiteral(".token"));
  return *state.vault;
}

bool AuthStorageService::isRemembered() { return session().remember; }

quint64 AuthStorageService::sessionGeneration() { return account_session::sessionSerial(); }

void AuthStorageService::setRequestCanceller(void (*cancel)()) { session().cancelRequests = cancel; }

void AuthStorageService::dropMemoryForTesting() {
  auto& state = session();
  state.token.reset();
  state.remember = false;
  state.vault.reset();
  state.vaultTrusted = true;
  account_session::sessionChanged();
}

QCoro::Task<std::optional<QString>> AuthStorageService::getToken() {
  auto& state = session();
  // co_return of a non-const lvalue moves out of it (QCoro), so the token is handed out as const.
  if (state.token) co_return std::as_const(state.token);
  if (!state.vaultTrusted) co_return std::nullopt;
  const quint64 generation = account_session::sessionSerial();
  std::optional<QString> stored;
  try {
    stored = co_await vault().read();
  } catch (const std::exception& error) {
    // Nothing is deleted: the keychain may only be locked or not running yet.
    consoleLine(QStringLiteral("⚠️ Secure store could not be read, going on without a saved session: ") +
                QString::fromUtf8(error.what()));
    state.remember = false;
    co_return std::nullopt;
  }
  // A session that began or ended while the vault was read decides; the old entry does not.
  if (generation != account_session::sessionSerial() || state.token) co_return std::as_const(state.token);
  if (stored) {
    state.token = stored;
    state.remember = true;  // only a remembered session leaves a token in the vault
  }
  co_return stored;
}

QCoro::Task<void> AuthStorageService::updateToken(QString token) {
  auto& state = session();
  state.token = token;
  if (!state.remember) co_return;
  try {
    co_await vault().write(token);
  } catch (const std::exception&) {
    state.remember = false;
  }
}

QCoro::Task<void> AuthStorageService::startSession(std::optional<UserModel> user, QString token, bool remember) {
  auto& state = session();
  account_session::sessionChanged();
  state.remember = remember;
  state.token = token;
  state.vaultTrusted = true;
  if (remember) {
    try {
      co_await vault().write(token);
    } catch (const std::exception&) {
      state.remember = false;
    }
  } else if (!co_await eraseVaultEntry()) {
    state.remember = false;
    state.vaultTrusted = false;  // an older session's token may still be there
  }
  if (user) LocalKeyValueStorage::save(kUserDataKey, user->toJson());
  LocalKeyValueStorage::save(kIsLoggedInKey, true);
}

QCoro::Task<void> AuthStorageService::saveUserData(UserModel user, QString token) {
  co_await updateToken(token);
  LocalKeyValueStorage::save(kUserDataKey, user.toJson());
  LocalKeyValueStorage::save(kIsLoggedInKey, true);
}

std::optional<UserModel> AuthStorageService::getUserData() {
  auto stored = storedObject(kUserDataKey);
  if (!stored) return std::nullopt;
  try {
    return UserModel::fromJson(*stored);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QCoro::Task<bool> AuthStorageService::isLoggedIn() {
  if (LocalKeyValueStorage::get(kIsLoggedInKey) != Json(true)) co_return false;
  const auto token = co_await getToken();
  co_return token && !token->isEmpty();
}

void AuthStorageService::saveDesktopProfile(const Json& profile) { LocalKeyValueStorage::save(kDesktopProfileKey, profile); }
std::optional<Json> AuthStorageService::getDesktopProfile() { return storedObject(kDesktopProfileKey); }
void AuthStorageService::saveEmployeeData(const Json& data) { LocalKeyValueStorage::save(kEmployeeDataKey, data); }
std::optional<Json> AuthStorageService::getEmployeeData() { return storedObject(kEmployeeDataKey); }
void AuthStorageService::saveClientData(const Json& data) { LocalKeyValueStorage::save(kClientDataKey, data); }
void AuthStorageService::saveTeamMembers(const Json& members) { LocalKeyValueStorage::save(kTeamMembersKey, members); }
void AuthStorageService::saveOfficeStats(const Json& stats) { LocalKeyValueStorage::save(kOfficeStatsKey, stats); }
void AuthStorageService::saveOfficeData(const Json& data) { LocalKeyValueStorage::save(kOfficeDataKey, data); }

QCoro::Task<void> AuthStorageService::saveUserInfoData(Json info) {
  const Json* user = json::find(info, "user");
  if (user && user->is_null()) user = nullptr;
  if (user && !user->is_object()) throw JsonFormatError("user information 'user' is not an object");
  const std::optional<QString> userId = user ? json::optText(*user, {"id"}) : std::nullopt;

  if (!co_await isLoggedIn()) co_return;
  // An answer about another account (one that arrives after a switch) must not overwrite this one.
  if (const auto stored = getUserData(); stored && userId && *userId != QString::number(stored->id)) co_return;

  const Json* officeData = infoPart(info, "officeData", false);
  const Json* officeStats = infoPart(info, "officeStats", false);
  const Json* clientData = infoPart(info, "clientData", false);
  const Json* employeeData = infoPart(info, "employeeData", false);
  const Json* teamMembers = infoPart(info, "teamMembers", true);

  if (user) {
    try {
      LocalKeyValueStorage::save(kUserDataKey, UserModel::fromJson(*user).toJson());
    } catch (const std::exception&) {
    }
  }
  if (officeData) saveOfficeData(*officeData);
  if (officeStats) saveOfficeStats(*officeStats);
  if (teamMembers) saveTeamMembers(*teamMembers);
  if (clientData) saveClientData(*clientData);
  if (employeeData) saveEmployeeData(*employeeData);
}

QCoro::Task<void> AuthStorageService::logout() {
  // The token goes first: cancelling finishes the running requests at once, and a caller that
  // reacts by sending again must find no session to send it with.
  // Until the vault entry is gone, nothing may read it back either.
  auto& state = session();
  account_session::sessionChanged();
  state.token.reset();
  state.remember = false;
  state.vaultTrusted = false;
  if (state.cancelRequests) state.cancelRequests();
  // An entry that stays would bring the signed-out token back: then the vault stays unread here.
  if (co_await eraseVaultEntry()) state.vaultTrusted = true;
  for (const QString& key : {kUserDataKey, kDesktopProfileKey, kOfficeDataKey, kOfficeStatsKey, kTeamMembersKey,
                             kClientDataKey, kEmployeeDataKey})
    LocalKeyValueStorage::remove(key);
  LocalKeyValueStorage::save(kIsLoggedInKey, false);
  try {
    DbManager::closeUser();
  } catch (const std::exception&) {
  }
}

void AuthStorageService::forgetAccountCaches() {
  try {
    QStringList marks;
    QVariantList keys;
    for (const QString& key : kDeviceKeys) {
      marks << QStringLiteral("?");
      keys << key;
    }
    sql::remove(DbManager::globalDb(), QStringLiteral("local_key_values"),
                QStringLiteral("kv_key NOT IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), keys);
  } catch (const std::exception&) {
  }
}

QString AuthStorageService::getIsarUserIdentifier(const UserModel& user) {
  if (!user.email.isEmpty()) return user.email;
  if (!user.phoneNumber.isEmpty()) return user.phoneNumber;
  return QString::number(user.id);
}

}  // namespace corvel
