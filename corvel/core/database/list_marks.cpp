/*
 * Keeps one digest per table in list_marks and lets SQLite itself drop it when the table changes.
 * keep() sets up the marks table and three triggers on the named table, then stores the digest;
 * read() returns the digest only while all three triggers are still there. Both build trigger
 * names through the same helper, so what one creates the other can find.
 */
#include "corvel/core/database/list_marks.h"

#include <QStringList>

#include "corvel/core/database/sql.h"

namespace corvel::list_marks {

namespace {

const QString kMarksTable = QStringLiteral("list_marks");

// The table's name goes into statements: only the program's own names, never outside input.
bool plainName(const QString& table) {
  // An empty name would leave a broken statement. The ASCII bound matters because isLetterOrNumber
  // also accepts letters of other scripts.
  if (table.isEmpty()) return false;
  for (const QChar c : table)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
  return true;
}

// For table "cases" and event "insert" this gives list_mark_cases_insert.
QString triggerName(const QString& table, const char* event) {
  return QStringLiteral("list_mark_") + table + u'_' + QLatin1String(event);
}

// Selecting from a table that does not exist is an error in SQLite, so callers ask the schema
// first.
bool marksTableExists(const QSqlDatabase& db) {
  return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {kMarksTable})
             .value_or(QVariant(0))
             .toInt() > 0;
}

constexpr const char* kEvents[] = {"insert", "update", "delete"};

}  // namespace

void keep(const QSqlDatabase& db, const QString& table, const QByteArray& digest) {
  if (!plainName(table)) throw SqlError(QStringLiteral("no list mark for ") + table, QString());
  if (digest.isEmpty()) {
    // Clearing never creates the marks table: without it there is nothing to clear.
    if (marksTableExists(db)) sql::exec(db, QStringLiteral("DELETE FROM list_marks WHERE list = ?"), {table});
    return;
  }
  sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS list_marks (list TEXT PRIMARY KEY, digest BLOB NOT NULL)"));
  for (const char* event : kEvents) {
    sql::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + triggerName(table, event) + QStringLiteral(" AFTER ") +
                      QString::fromLatin1(event).toUpper() + QStringLiteral(" ON ") + table +
                      QStringLiteral(" BEGIN DELETE FROM list_marks WHERE list = '") + table +
                      QStringLiteral("'; END"));
  }
  // The triggers sit on the list's own table, so this write does not fire them. A later write to
  // that table does, which is why the mark has to come last.
  sql::exec(db, QStringLiteral("INSERT OR REPLACE INTO list_marks (list, digest) VALUES (?, ?)"), {table, digest});
}

QByteArray read(const QSqlDatabase& db, const QString& table) {
  // A name that keep() refuses with an exception simply has no mark here.
  if (!plainName(table) || !marksTableExists(db)) return {};
  // A table made anew has lost its triggers: a mark left from before vouches for nothing.
  QStringList names;
  for (const char* event : kEvents) names << triggerName(table, event);
  const int triggers =
      sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name IN (?, ?, ?)"),
                  {table, names[0], names[1], names[2]})
          .value_or(QVariant(0))
          .toInt();
  // The 3 and the three placeholders above follow kEvents: a new event has to change all of them.
  if (triggers != 3) return {};
  const std::optional<QVariant> digest =
      sql::scalar(db, QStringLiteral("SELECT digest FROM list_marks WHERE list = ?"), {table});
  return digest ? digest->toByteArray() : QByteArray();
}

}  // namespace corvel::list_marks
