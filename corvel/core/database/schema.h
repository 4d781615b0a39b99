#pragma once
// The tables of the two kinds of database and their numbered upgrade steps.

#include <QSqlDatabase>

namespace corvel::schema {

// A new "global.db": every table at the current version. Throws SqlError on failure.
void createGlobalTables(const QSqlDatabase& db);
// An existing "global.db" whose stored version is below the current one.
void upgradeGlobal(const QSqlDatabase& db, int oldVersion);

// A new account database. Throws SqlError on failure.
void createUserTables(const QSqlDatabase& db);
// An existing account database whose stored version is below the current one.
void upgradeUser(const QSqlDatabase& db, int oldVersion);

}  // namespace corvel::schema
