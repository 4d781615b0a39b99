#pragma once
// Helpers of the schema tests: a real SQLite file per test, the console lines printed while a
// routine runs, and the shape of tables and indexes as read back from SQLite itself.

#include <gtest/gtest.h>

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/console_capture.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/json_kit.h"

// Own namespace: other suites of this executable keep helpers of their own.
namespace corvel::schema_test {

using Strings = std::vector<std::string>;

inline Strings toStd(const QStringList& list) {
  Strings result;
  for (const QString& item : list) result.push_back(item.toStdString());
  return result;
}

// One SQLite file in a fresh folder, on a connection of its own.
class TempDatabase {
 public:
  TempDatabase() {
    static QAtomicInt counter;
    name_ = QStringLiteral("schema_test_%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(dir_.filePath(QStringLiteral("test.db")));
    if (!db.open()) ADD_FAILURE() << "cannot open the test database";
  }
  ~TempDatabase() {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

  // Statements that build an older file by hand.
  void run(std::initializer_list<const char*> statements) const {
    for (const char* statement : statements) sql::exec(db(), QString::fromUtf8(statement));
  }

 private:
  QTemporaryDir dir_;
  QString name_;
};

using corvel::testing::ConsoleCapture;


// Runs a schema routine the way the database owner does: inside one transaction.
inline void inTransaction(const QSqlDatabase& db, const std::function<void()>& body) {
  sql::Transaction transaction(db);
  body();
  transaction.commit();
}

inline QString text(const Json& value) { return value.is_null() ? QString() : json::textForm(value); }

// Every column as "name TYPE [PK] [AI] [U] [NN] [=default]", in table order.
inline Strings describeColumns(const QSqlDatabase& db, const QString& table) {
  QStringList singleUnique;
  for (const Json& index : sql::select(db, QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
    if (text(index["unique"]) != QLatin1String("1") || text(index["origin"]) != QLatin1String("u")) continue;
    auto parts = sql::select(db, QStringLiteral("PRAGMA index_info(%1)").arg(text(index["name"])));
    if (parts.size() == 1) singleUnique << text(parts[0]["name"]);
  }
  const QString createText =
      sql::scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
          .value_or(QVariant())
          .toString();

  QStringList described;
  for (const Json& column : sql::select(db, QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
    const QString name = text(column["name"]);
    QString line = name + QLatin1Char(' ') + text(column["type"]);
    if (text(column["pk"]) != QLatin1String("0")) {
      line += QStringLiteral(" PK");
      if (createText.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive)) line += QStringLiteral(" AI");
    }
    if (singleUnique.contains(name)) line += QStringLiteral(" U");
    if (text(column["notnull"]) == QLatin1String("1")) line += QStringLiteral(" NN");
    if (!column["dflt_value"].is_null()) line += QStringLiteral(" =") + text(column["dflt_value"]);
    described << line;
  }
  return toStd(described);
}

// Table constraints over more than one column, as "UNIQUE(a, b)".
inline Strings compositeUniques(const QSqlDatabase& db, const QString& table) {
  QStringList result;
  for (const Json& index : sql::select(db, QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
    if (text(index["origin"]) != QLatin1String("u")) continue;
    QStringList names;
    for (const Json& part : sql::select(db, QStringLiteral("PRAGMA index_info(%1)").arg(text(index["name"]))))
      names << text(part["name"]);
    if (names.size() > 1) result << QStringLiteral("UNIQUE(%1)").arg(names.join(QStringLiteral(", ")));
  }
  return toStd(result);
}

// Tables and explicit indexes in the order they were created; an index as "name ON table(a, b DESC)".
inline Strings schemaObjects(const QSqlDatabase& db) {
  QStringList result;
  for (const Json& row : sql::select(db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                                                        "WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
    const QString name = text(row["name"]);
    if (text(row["type"]) != QLatin1String("index")) {
      result << name;
      continue;
    }
    QStringList keys;
    for (const Json& part : sql::select(db, QStringLiteral("PRAGMA index_xinfo(%1)").arg(name))) {
      if (text(part["key"]) != QLatin1String("1")) continue;
      keys << text(part["name"]) + (text(part["desc"]) == QLatin1String("1") ? QStringLiteral(" DESC") : QString());
    }
    result << QStringLiteral("%1 ON %2(%3)").arg(name, text(row["tbl_name"]), keys.join(QStringLiteral(", ")));
  }
  return toStd(result);
}

inline Strings tableNames(const QSqlDatabase& db) {
  QStringList result;
  for (const Json& row : sql::select(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                        "name NOT LIKE 'sqlite_%' ORDER BY name")))
    result << text(row["name"]);
  return toStd(result);
}

// The full text of the schema, to show that a routine changed nothing.
inline Strings schemaText(const QSqlDatabase& db) {
  QStringList result;
  for (const Json& row : sql::select(db, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid")))
    result << text(row["sql"]);
  return toStd(result);
}

inline qint64 rowCount(const QSqlDatabase& db, const QString& table) {
  return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value_or(QVariant(-1)).toLongLong();
}

inline Strings columnNames(const QSqlDatabase& db, const QString& table) {
  return toStd(sql::columns(db, table));
}

}  // namespace corvel::schema_test
