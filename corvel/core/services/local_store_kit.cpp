/*
 * Shared helpers for the local tables: they look up a stored row, tell whether it still waits for
 * the server, write rows and word failures. Most take the database from the caller, so they can
 * work on the connection it already uses. Table names are joined into the SQL text and must come
 * from code, while ids are bound as values.
 */
#include "corvel/core/services/local_store_kit.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"

namespace corvel::local_store {

std::optional<Json> storedRow(const QSqlDatabase& db, const QString& table, const QString& serverId) {
  auto rows = sql::select(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE server_id = ? LIMIT 1"),
                          {serverId});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

bool isPending(const Json& stored) {
  // The same rule as the list refresh's: anything but empty or "synced" is waiting for the server.
  const Json* status = json::find(stored, "sync_status");
  // A row without a status, or with a null one, counts as synced. "pending" gives true, and so
  // does a status that is not a string.
  if (!status || status->is_null()) return false;
  return !(status->is_string() && status->get_ref<const std::string&>() == "synced");
}

void updatePresentColumns(const QSqlDatabase& db, const QString& table, const Json& row, const Json& item,
                          const std::vector<ColumnSource>& sources, std::initializer_list<const char*> always) {
  Json values = Json::object();
  for (const ColumnSource& source : sources) {
    // The keys are alternative spellings for one column, and the first with a non-null value
    // decides. With keys {a, b} and an item {a: null, b: 5}, b selects the column. The value
    // written comes from `row`, not from the item; a column with no match is left out, so its
    // stored value stays.
    for (std::string_view key : source.keys) {
      const Json* value = json::find(item, key);
      if (value && !value->is_null()) {
        values[source.column] = row.at(source.column);
        break;
      }
    }
  }
  // These columns are written whatever the item holds, so `row` must contain each of them: at()
  // throws on a missing key.
  for (const char* column : always) values[column] = row.at(column);
  sql::update(db, table, values, QStringLiteral("server_id = ?"), {sql::toVariant(row.at("server_id"))});
}

void replaceClientRows(const QString& table, const QString& clientId, const QList<Json>& rows) {
  replaceClientRows(DbManager::ensureUserDb(), table, clientId, rows);
}

void replaceClientRows(const QSqlDatabase& db, const QString& table, const QString& clientId, const QList<Json>& rows) {
  // The delete and the inserts belong to one transaction, and commit comes last, so an insert that
  // throws skips it. An empty list just removes the client's rows.
  sql::Transaction transaction(db);
  sql::remove(db, table, QStringLiteral("client_id = ?"), {clientId});
  for (const Json& row : rows) sql::insert(db, table, row);
  transaction.commit();
}

QString failureText(const std::exception& error) { return QString::fromUtf8(error.what()); }

std::optional<QSqlDatabase> userDb(const std::function<void(const std::exception&)>& failed) {
  try {
    return DbManager::ensureUserDb();
  } catch (const std::exception& error) {
    // The callback gets the exception before nullopt is returned, so the caller can word its own
    // message; whatever the callback throws goes on to the caller.
    failed(error);
    return std::nullopt;
  }
}

// Returns the very reference it was given, so the result is valid only as long as the item is.
const Json& requireObject(const Json& item, const char* what) {
  if (!item.is_object()) throw JsonFormatError(std::string(what) + " is not an object but " + item.type_name());
  return item;
}

}  // namespace corvel::local_store
