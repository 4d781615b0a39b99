#include "corvel/core/database/keyed_rows.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include "corvel/core/database/sql.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"

namespace corvel::sql {
namespace {

const QString kServerId = QStringLiteral("server_id");

[[noreturn]] void fail(const QSqlQuery& query, const QString& statement) {
  QString message = query.lastError().text().trimmed();
  if (message.isEmpty()) message = QStringLiteral("SQL error");
  throw SqlError(message + QStringLiteral(" (") + statement.left(200) + QLatin1Char(')'),
                 query.lastError().nativeErrorCode());
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.prepare(statement)) fail(query, statement);
  return query;
}

void runBound(QSqlQuery& query, const QString& statement, const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
  if (!query.exec()) fail(query, statement);
}

struct TableColumn {
  QString name;
  QString defaultValue;  // the schema's own expression, "NULL" when it names none
};

// The table's columns other than its row id, with the value a fresh row gets.
std::vector<TableColumn> tableColumns(const QSqlDatabase& db, const QString& table) {
  std::vector<TableColumn> found;
  for (const Json& column : select(db, QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'))) {
    if (column.value("pk", 0) != 0) continue;
    const Json fallback = column.value("dflt_value", Json());
    found.push_back({json::textForm(column.value("name", Json())), fallback.is_null() ? QStringLiteral("NULL") : json::textForm(fallback)});
  }
  return found;
}

// The two statements for rows of one set of columns: the update in place, which leaves a row
// whose values are the same alone, and the insert that replaces a row by server id.
struct Statements {
  QString updateText;
  QString replaceText;
  QSqlQuery update;
  QSqlQuery replace;
  int serverIdAt = -1;
};

std::unique_ptr<Statements> statementsFor(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                                          const std::vector<TableColumn>& tableColumns, const QStringList& notCompared) {
  auto made = std::make_unique<Statements>();
  made->serverIdAt = int(columns.indexOf(kServerId));
  if (made->serverIdAt < 0) throw SqlError(QStringLiteral("a keyed row without server_id for ") + table, QString());
  QStringList marks;
  QStringList sets;
  QStringList differs;
  for (const QString& column : columns) {
    marks << QStringLiteral("?");
    if (column == kServerId) continue;
    sets << column + QStringLiteral(" = excluded.") + column;
    if (!notCompared.contains(column)) differs << table + QLatin1Char('.') + column + QStringLiteral(" IS NOT excluded.") + column;
  }
  // A column the row does not carry (the local sync state) is reset as a replaced row would have it.
  for (const TableColumn& column : tableColumns) {
    if (column.name == kServerId || columns.contains(column.name)) continue;
    sets << column.name + QStringLiteral(" = ") + column.defaultValue;
    differs << table + QLatin1Char('.') + column.name + QStringLiteral(" IS NOT ") + column.defaultValue;
  }
  const QString insert =
      table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
      marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  made->replaceText = QStringLiteral("INSERT OR REPLACE INTO ") + insert;
  made->updateText = QStringLiteral("INSERT INTO ") + insert + QStringLiteral(" ON CONFLICT(server_id) DO UPDATE SET ") +
                     (sets.isEmpty() ? QStringLiteral("server_id = excluded.server_id") : sets.join(QStringLiteral(", "))) +
                     QStringLiteral(" WHERE ") + (differs.isEmpty() ? QStringLiteral("0") : differs.join(QStringLiteral(" OR ")));
  made->update = prepared(db, made->updateText);
  made->replace = prepared(db, made->replaceText);
  return made;
}

}  // namespace

KeyedRow keyedRowOf(const Json& map, const KeyedRow* previous) {
  KeyedRow row;
  row.values.reserve(qsizetype(map.size()));
  bool sameNames = previous && previous->columns.size() == qsizetype(map.size());
  qsizetype at = 0;
  for (auto it = map.begin(); it != map.end(); ++it, ++at) {
    if (sameNames) {
      const std::string& key = it.key();
      sameNames = previous->columns[at] == QLatin1String(key.data(), qsizetype(key.size()));
    }
    row.values << toVariant(it.value());
  }
  if (sameNames) {
    row.columns = previous->columns;
  } else {
    row.columns.reserve(qsizetype(map.size()));
    for (auto it = map.begin(); it != map.end(); ++it) row.columns << json::toQString(it.key());
  }
  return row;
}

void writeKeyedRows(const QSqlDatabase& db, const QString& table, const std::vector<KeyedRow>& rows, Unlisted unlisted,
                    const QStringList& notCompared, std::vector<qint64>* keptUnlisted) {
  const std::vector<TableColumn> columns = tableColumns(db, table);
  const bool tracksSync =
      std::any_of(columns.begin(), columns.end(), [](const TableColumn& c) { return c.name == QLatin1String("sync_status"); });

  QSet<QString> listed;
  listed.reserve(qsizetype(rows.size()));
  for (const KeyedRow& row : rows) {
    const int at = int(row.columns.indexOf(kServerId));
    if (at >= 0 && at < row.values.size()) listed.insert(row.values[at].toString());
  }

  // What is stored: the local id of every server id, and which rows the whole list settles.
  QString settled = QStringLiteral("0");
  if (unlisted == Unlisted::DeleteSettled) {
    settled = QStringLiteral("(server_id IS NULL OR server_id NOT LIKE 'tmp_%')");
    if (tracksSync) settled += QStringLiteral(" AND (sync_status IS NULL OR sync_status = 'synced')");
  }
  QHash<QString, qint64> stored;
  QList<qint64> gone;
  // The list's rows come after every row that stays without being listed.
  qint64 lastId = 0;
  qint64 read = 0;
  {
    QSqlQuery query = run(db, QStringLiteral("SELECT id, server_id, ") + settled + QStringLiteral(" FROM ") + table);
    while (query.next()) {
      ++read;
      const qint64 id = query.value(0).toLongLong();
      const QString serverId = query.value(1).toString();
      if (listed.contains(serverId)) {
        stored.insert(serverId, id);
      } else if (query.value(2).toInt() != 0) {
        gone << id;
      } else {
        lastId = std::max(lastId, id);
        if (keptUnlisted) keptUnlisted->push_back(id);
      }
    }
    if (query.lastError().isValid()) fail(query, table);
  }
  if (keptUnlisted) std::sort(keptUnlisted->begin(), keptUnlisted->end());
  // The list's write as one statement of the guard's: as many rows as it read or names.
  gui_thread_guard::noteRows(std::max(read, qint64(rows.size())));
  if (!gone.isEmpty()) {
    const QString text = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id = ?");
    QSqlQuery remove = prepared(db, text);
    for (qint64 id : gone) runBound(remove, text, {id});
  }

  QHash<QString, std::shared_ptr<Statements>> shapes;
  QStringList lastColumns;
  std::shared_ptr<Statements> current;
  for (const KeyedRow& row : rows) {
    if (!current || row.columns != lastColumns) {
      const QString shape = row.columns.join(QLatin1Char(','));
      auto found = shapes.constFind(shape);
      if (found == shapes.constEnd())
        found = shapes.insert(shape, statementsFor(db, table, row.columns, columns, notCompared));
      current = *found;
      lastColumns = row.columns;
    }
    const QString serverId = row.values.value(current->serverIdAt).toString();
    const auto place = stored.constFind(serverId);
    if (place != stored.constEnd() && *place > lastId) {
      runBound(current->update, current->updateText, row.values);
      lastId = *place;
    } else {
      runBound(current->replace, current->replaceText, row.values);
      lastId = current->replace.lastInsertId().toLongLong();
      stored.insert(serverId, lastId);
    }
  }
}

}  // namespace corvel::sql
