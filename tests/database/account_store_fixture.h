#pragma once
// An open account database ("7") with short ways to seed rows and read them back, for the tests of
// the local stores and the sync cascades.

#include <QStringList>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/administrative_work_collection.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/court_officer_report_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/database/sql.h"
#include "tests/database/database_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {

// A row with every required column filled, ready for the given changes.
inline Json seedSession(const QString& serverId) {
  SessionCollection row;
  row.serverId = serverId;
  return row.toMap();
}
inline Json seedCase(const QString& serverId) {
  CaseCollection row;
  row.serverId = serverId;
  return row.toMap();
}
inline Json seedWork(const QString& serverId) {
  AdministrativeWorkCollection row;
  row.serverId = serverId;
  row.workType = QString();
  row.notes = QString();
  return row.toMap();
}
inline Json seedReport(const QString& serverId) {
  CourtOfficerReportCollection row;
  row.serverId = serverId;
  return row.toMap();
}
inline Json with(Json row, const Json& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) row[it.key()] = it.value();
  return row;
}

class AccountStoreTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
    ConsoleCapture::lines().clear();
  }

  static QSqlDatabase db() { return DbManager::ensureUserDb(); }
  static void put(const char* table, const Json& row) { sql::insert(db(), QLatin1String(table), row); }
  static std::vector<Json> all(const char* table) {
    return sql::select(db(), QStringLiteral("SELECT * FROM ") + QLatin1String(table) + QStringLiteral(" ORDER BY id"));
  }
  // The stored row with the server id; a null value when there is none.
  static Json row(const char* table, const QString& serverId) {
    const auto rows = sql::select(
        db(), QStringLiteral("SELECT * FROM ") + QLatin1String(table) + QStringLiteral(" WHERE server_id = ?"), {serverId});
    return rows.empty() ? Json() : rows.front();
  }
  static QStringList serverIds(const char* table) {
    QStringList ids;
    for (const Json& r : all(table)) ids << json::textForm(r["server_id"]);
    return ids;
  }
  static QStringList consoleLines() { return ConsoleCapture::lines(); }
};

}  // namespace corvel::testing
