/*
 * Puts the real repository and remote data source on top of the test server, with a counting sync
 * that every repository from makeRepository shares. The builders give the JSON for the account and
 * login requests. The helpers read the token, look for database files and queue writes without
 * going through the repository under test, so a check does not depend on the code it checks.
 */
#pragma once
// The sign-in layer against the test server: answers of a real account, a recorder in place of the
// outbox, and short ways to read what the device kept.

#include <QDir>
#include <QFile>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/auth/data/account_sync.h"
#include "corvel/features/auth/data/auth_remote_data_source.h"
#include "corvel/features/auth/data/auth_repository.h"
#include "corvel/features/auth/data/recent_accounts_repository.h"
#include "corvel/features/auth/domain/auth_use_cases.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing {

class RecordingSync final : public AccountSync {
 public:
  void start() override { ++starts; }
  void stop() override { ++stops; }
  int starts = 0;
  int stops = 0;
};

inline Json ownerInfo(const Json& id = 17, const char* name = "أحمد سالم") {
  return Json{{"success", true},
              {"data",
               {{"type", "Owner"},
                {"officeData", {{"id", id}, {"ownerName", name}, {"name", "مكتب سالم"}}},
                {"officeStats", {{"cases", 3}}}}}};
}

inline Json employeeInfo(const Json& id = 40) {
  return Json{{"success", true},
              {"data",
               {{"type", "LawyerEmployee"},
                {"employeeData",
                 {{"id", id}, {"name", "منى"}, {"office_name", "مكتب سالم"}, {"permissions", {{"cases_can_view", true}}}}}}}};
}

inline Json loginAnswer(const char* token, bool withUser = false) {
  Json data = {{"token", token}};
  if (withUser) data["user"] = {{"id", 9},
                                 {"name", "أحمد"},
                                 {"email", "ahmed@office.test"},
                                 {"created_at", "2024-01-01T10:00:00Z"},
                                 {"updated_at", "2024-02-01T10:00:00Z"},
                                 {"user_type", "lawyer"}};
  return Json{{"success", true}, {"data", data}};
}

class AuthTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    // The open account database is static state, so one left open by an earlier test would
    // otherwise still count in hasUser().
    DbManager::closeUser();
  }

  std::shared_ptr<AuthRepositoryImpl> makeRepository(std::shared_ptr<SocialSignInDataSource> social = nullptr) {
    return std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthRemoteDataSource>(), std::move(social), sync_);
  }

  std::optional<QString> heldToken() { return runSync(AuthStorageService::getToken()); }
  // Looks at the disk only, so it gives the same answer whether or not the database is open.
  static bool accountFileExists(const QString& identifier) {
    return QFile::exists(QDir(DbManager::databasesPath()).filePath(DbManager::userDbFileName(identifier)));
  }
  static void queueWrite(const QString& identifier, const char* status) {
    // The database is opened only for this insert and closed again, so the repository starts with
    // no account open and just a file to find. The tests use "failed" for a write that must keep
    // the file and "sent" for one that need not.
    DbManager::initUser(identifier);
    sql::exec(DbManager::ensureUserDb(),
              QStringLiteral("INSERT INTO pending_mutations (local_uuid, entity_type, endpoint, payload_json, status, "
                             "created_at, updated_at) VALUES ('u1', 'case', '/cases', '{}', ?, 'now', 'now')"),
              {QString::fromLatin1(status)});
    DbManager::closeUser();
  }

  std::shared_ptr<RecordingSync> sync_ = std::make_shared<RecordingSync>();
};

}  // namespace corvel::testing
