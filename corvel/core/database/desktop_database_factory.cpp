/*
 * Tries SQLite out on a scratch connection with one real query, and throws a failed probe's error
 * only after the connection is unregistered.
 */
#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

void configureDesktopDatabaseFactory() {
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
    throw StateError(QStringLiteral("The SQLite driver (QSQLITE) is not available."));
  // A throw-away in-memory database loads the native library now rather than at the first real open.
  const QString name = QStringLiteral("corvel_sqlite_probe");
  // Carries the error past the cleanup: thrown inside the block, it would skip removeDatabase and
  // leave the probe's name registered.
  std::optional<SqlError> failure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) {
      failure.emplace(db.lastError().text().trimmed(), db.lastError().nativeErrorCode());
    } else {
      try {
        sql::scalar(db, QStringLiteral("SELECT sqlite_version()"));
      } catch (const SqlError& error) {
        failure = error;
      }
    }
    db.close();
  }
  // Must follow the block's end, because Qt warns of a connection still in use while `db` exists.
  QSqlDatabase::removeDatabase(name);
  if (failure) throw *failure;
}

}  // namespace corvel
