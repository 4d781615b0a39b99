#include "corvel/core/database/keyed_rows.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <memory>
#include <sqlite3.h>

#include "corvel/core/database/removed_rows.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/sqlite_handle.h"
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
  // For each table column but server_id, in the table's order: where the row carries its value,
  // -1 when it does not (the update resets it to NULL), kNotCompared when a difference there alone
  // does not make the update write. Empty when rows of this shape are never checked in memory
  // (a column the row does not carry has a default other than NULL).
  std::vector<int> compared;
};

constexpr int kNotCompared = -2;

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
  for (const TableColumn& column : tableColumns) {
    if (column.name == kServerId) continue;
    const int at = int(columns.indexOf(column.name));
    if (at < 0 && column.defaultValue != QLatin1String("NULL")) {
      made->compared.clear();
      break;
    }
    made->compared.push_back(at >= 0 && notCompared.contains(column.name) ? kNotCompared : at);
  }
  return made;
}

// What a listed row holds in the table: its local id and, when every value is NULL or text, its
// columns but server_id in the table's order, packed into one string of bytes (a tag per cell: 'N'
// for NULL; 'T', the length in four bytes and the text as stored, in UTF-8).
struct StoredRow {
  qint64 id = 0;
  QByteArray cells;
  bool comparable = false;
};

struct Finalized {
  sqlite3_stmt* statement = nullptr;
  ~Finalized() { sqlite3_finalize(statement); }
};

bool boundNull(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  return value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull();
}

// Whether `stored`, text in UTF-8 as SQLite keeps it, is the very text `bound` (UTF-16) becomes when
// SQLite stores it. Only well-formed UTF-8 (no overlong form, no surrogate) is decoded, so that two
// texts are the same here exactly when their bytes are the same there.
bool sameText(QByteArrayView stored, QStringView bound) {
  const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
  const unsigned char* const end = p + stored.size();
  const char16_t* q = bound.utf16();
  const char16_t* const qend = q + bound.size();
  auto follows = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
  while (p < end) {
    if (q == qend) return false;
    const unsigned char lead = *p;
    char32_t c;
    if (lead < 0x80) {
      c = lead;
      p += 1;
    } else if ((lead & 0xE0) == 0xC0) {
      if (end - p < 2 || !follows(p[1])) return false;
      c = (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
      if (c < 0x80) return false;
      p += 2;
    } else if ((lead & 0xF0) == 0xE0) {
      if (end - p < 3 || !follows(p[1]) || !follows(p[2])) return false;
      c = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return false;
      p += 3;
    } else if ((lead & 0xF8) == 0xF0) {
      if (end - p < 4 || !follows(p[1]) || !follows(p[2]) || !follows(p[3])) return false;
      c = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      if (c < 0x10000 || c > 0x10FFFF) return false;
      p += 4;
    } else {
      return false;
    }
    if (c < 0x10000) {
      if (*q != c) return false;
      ++q;
    } else {
      const char32_t offset = c - 0x10000;
      if (qend - q < 2 || q[0] != 0xD800 + (offset >> 10) || q[1] != 0xDC00 + (offset & 0x3FF)) return false;
      q += 2;
    }
  }
  return q == qend;
}

// Whether the update in place of `row` would leave `stored` as it is: every compared column holds
// the same text (or NULL) that the row binds. Anything else (a number, a blob) counts as a
// difference, and the statement decides.
bool unchanged(const StoredRow& stored, const KeyedRow& row, const Statements& shape) {
  if (!stored.comparable || shape.compared.empty()) return false;
  const char* at = stored.cells.constData();
  const char* const end = at + stored.cells.size();
  for (const int valueAt : shape.compared) {
    if (at == end) return false;
    const char tag = *at++;
    QByteArrayView text;
    if (tag == 'T') {
      quint32 length = 0;
      if (end - at < qsizetype(sizeof length)) return false;
      std::memcpy(&length, at, sizeof length);
      at += sizeof length;
      if (end - at < qsizetype(length)) return false;
      text = QByteArrayView(at, qsizetype(length));
      at += length;
    }
    if (valueAt == kNotCompared) continue;
    if (valueAt < 0) {
      if (tag != 'N') return false;
      continue;
    }
    if (valueAt >= row.values.size()) return false;
    const QVariant& value = row.values[valueAt];
    if (boundNull(value)) {
      if (tag != 'N') return false;
      continue;
    }
    if (tag != 'T' || value.typeId() != QMetaType::QString) return false;
    if (!sameText(text, *static_cast<const QString*>(value.constData()))) return false;
  }
  return at == end;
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

void writeKeyedRows(const QSqlDatabase& db, const QString& table, const std::vector<KeyedRow>& given, Unlisted unlisted,
                    const QStringList& notCompared, std::vector<qint64>* keptUnlisted) {
  // Rows removed or edited on another connection since this work began stay out; an edited one
  // keeps its stored row, which the whole list does not settle either.
  std::vector<KeyedRow> kept;
  const RemovedRows& removed = removedFrom(table);
  const QSet<QString>* edited = removed.editedBy(kServerId);
  if (!removed.empty()) {
    kept.reserve(given.size());
    for (const KeyedRow& row : given)
      if (!removed.covers(row.columns, row.values)) kept.push_back(row);
  }
  const std::vector<KeyedRow>& rows = removed.empty() ? given : kept;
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
  QHash<QString, StoredRow> stored;
  stored.reserve(listed.size());
  QList<qint64> gone;
  // The list's rows come after every row that stays without being listed.
  qint64 lastId = 0;
  qint64 read = 0;
  auto note = [&](qint64 id, const QString& serverId, bool settles, StoredRow* row) {
    ++read;
    if (row) {
      row->id = id;
      stored.insert(serverId, std::move(*row));
    } else if (settles && !(edited && edited->contains(serverId))) {
      gone << id;
    } else {
      lastId = std::max(lastId, id);
      if (keptUnlisted) keptUnlisted->push_back(id);
    }
  };
  QString selected = QStringLiteral("SELECT id, server_id, ") + settled;
  for (const TableColumn& column : columns)
    if (column.name != kServerId) selected += QStringLiteral(", ") + column.name;
  selected += QStringLiteral(" FROM ") + table;
  if (sqlite3* handle = sqliteHandle(db)) {
    // Read through SQLite itself: the listed rows' values are kept to be compared with the list's,
    // which Qt's reading of every cell would make cost as much as the writes it saves.
    Finalized query;
    const QByteArray text = selected.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &query.statement, nullptr) != SQLITE_OK)
      failSqlite(handle, selected);
    const int cells = sqlite3_column_count(query.statement);
    qsizetype cellsSize = 0;
    int status;
    while ((status = sqlite3_step(query.statement)) == SQLITE_ROW) {
      const qint64 id = sqlite3_column_int64(query.statement, 0);
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 1));
      const QString serverId = key ? QString::fromUtf8(key, sqlite3_column_bytes(query.statement, 1)) : QString();
      if (!listed.contains(serverId)) {
        note(id, serverId, sqlite3_column_int(query.statement, 2) != 0, nullptr);
        continue;
      }
      StoredRow row;
      row.comparable = true;
      row.cells.reserve(cellsSize);
      for (int cell = 3; cell < cells && row.comparable; ++cell) {
        switch (sqlite3_column_type(query.statement, cell)) {
          case SQLITE_NULL:
            row.cells += 'N';
            break;
          case SQLITE_TEXT: {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(query.statement, cell));
            const quint32 length = quint32(sqlite3_column_bytes(query.statement, cell));
            row.cells += 'T';
            row.cells.append(reinterpret_cast<const char*>(&length), sizeof length);
            row.cells.append(value, qsizetype(length));
            break;
          }
          default:
            row.comparable = false;
        }
      }
      cellsSize = std::max(cellsSize, row.cells.size() + row.cells.size() / 4);
      if (!row.comparable) row.cells.clear();
      note(id, serverId, false, &row);
    }
    if (status != SQLITE_DONE) failSqlite(handle, selected);
  } else {
    QSqlQuery query = run(db, QStringLiteral("SELECT id, server_id, ") + settled + QStringLiteral(" FROM ") + table);
    while (query.next()) {
      const QString serverId = query.value(1).toString();
      StoredRow row;
      note(query.value(0).toLongLong(), serverId, query.value(2).toInt() != 0,
           listed.contains(serverId) ? &row : nullptr);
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
    if (place != stored.constEnd() && place->id > lastId) {
      // A row already in its place that holds these values is left alone, as the update's own
      // check would leave it.
      if (!unchanged(*place, row, *current)) runBound(current->update, current->updateText, row.values);
      lastId = place->id;
    } else {
      runBound(current->replace, current->replaceText, row.values);
      lastId = current->replace.lastInsertId().toLongLong();
      StoredRow written;
      written.id = lastId;
      stored.insert(serverId, std::move(written));
    }
  }
}

}  // namespace corvel::sql
