#include "corvel/core/database/schema.h"
#include "corvel/core/database/sql.h"

namespace corvel::schema {

void createGlobalTables(const QSqlDatabase& db) {
  sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS local_key_values ("
                               "id INTEGER PRIMARY KEY AUTOINCREMENT, kv_key TEXT UNIQUE NOT NULL, "
                               "value TEXT NOT NULL, updated_at TEXT NOT NULL)"));
}

void upgradeGlobal(const QSqlDatabase&, int) {}

}  // namespace corvel::schema
