#pragma once
// The SQLite connection under Qt's driver, for the few paths that run statements through SQLite's
// own interface (kept statements of the account worker, the list store's comparison read).

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace corvel::sql {

// The connection's handle; nullptr when the database is not an open SQLite one.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// Throws SqlError with the connection's last error, the statement (shortened) and the error's
// primary code.
[[noreturn]] void failSqlite(sqlite3* handle, const QString& statement);

}  // namespace corvel::sql
