#pragma once
// The session on the device: the bearer token (in memory, and in the secure credential store when
// the user chose to be remembered), the account entries of the key-value store, the device side
// of sign-out, forgetting an account's caches, and the name of the account's database.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/user_model.h"

namespace corvel {

// The session token's entry in the secure credential store: "corvel.desktop.<API host>.token".
class SecureTokenVault {
 public:
  explicit SecureTokenVault(QString key) : key_(std::move(key)) {}
  const QString& key() const { return key_; }

  // The stored token; an empty text counts as none. Failures of the store raise.
  QCoro::Task<std::optional<QString>> read() const;
  QCoro::Task<void> write(QString token) const;
  QCoro::Task<void> clear() const;

 private:
  QString key_;
};

class AuthStorageService {
 public:
  // The token in memory, else the vault's (which turns the remember flag on). A vault that cannot
  // be read counts as holding nothing, so a machine without a keychain still works (signed out).
  static QCoro::Task<std::optional<QString>> getToken();
  // Replaces the token in memory and, when remembered, in the vault; a failed vault write turns
  // remembering off and raises nothing.
  static QCoro::Task<void> updateToken(QString token);
  static QCoro::Task<void> startSession(std::optional<UserModel> user, QString token, bool remember);
  static QCoro::Task<void> saveUserData(UserModel user, QString token);
  static std::optional<UserModel> getUserData();
  // True only when "is_logged_in" holds the JSON value true and a token exists.
  static QCoro::Task<bool> isLoggedIn();

  static void saveDesktopProfile(const Json& profile);
  static std::optional<Json> getDesktopProfile();
  static void saveEmployeeData(const Json& data);
  static std::optional<Json> getEmployeeData();
  static void saveClientData(const Json& data);
  static void saveTeamMembers(const Json& members);
  static void saveOfficeStats(const Json& stats);
  static void saveOfficeData(const Json& data);

  // Stores the parts of the server's user information for the signed-in account only. A part of
  // the wrong type raises JsonFormatError and stores nothing more.
  static QCoro::Task<void> saveUserInfoData(Json info);

  // Cancels every running request, forgets the token (memory and vault), removes the account
  // entries, marks the device signed out and closes the account database.
  static QCoro::Task<void> logout();
  // What cancels the running requests at a sign-out, right after the token is forgotten. The API
  // client hands its own in when it starts, so there is nothing to cancel before it does.
  static void setRequestCanceller(void (*cancel)());
  // Deletes every key-value entry but the five that belong to the device.
  static void forgetAccountCaches();
  // The account's name for its database: email, else phone number, else id.
  static QString getIsarUserIdentifier(const UserModel& user);

  static bool isRemembered();
  static const SecureTokenVault& vault();
  // Changes whenever a session starts or ends, so work begun for one session can tell that it
  // outlived it.
  static quint64 sessionGeneration();

  // Forgets what lives in memory (token, remember flag, vault), as a restart would (tests only).
  static void dropMemoryForTesting();

  AuthStorageService() = delete;
};

}  // namespace corvel
