#include "corvel/core/database/schema.h"
#include "corvel/core/database/sql.h"

namespace corvel::schema {

void createUserTables(const QSqlDatabase&) {}

void upgradeUser(const QSqlDatabase&, int) {}

}  // namespace corvel::schema
