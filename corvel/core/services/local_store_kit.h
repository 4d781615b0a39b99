#pragma once
// What the local stores and the sync cascades share: writing a server item onto the row that may
// already hold it, replacing one client's detail rows, and the text of a caught failure.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel::local_store {

// A column and the item keys its value is read from, in the reader's order.
struct ColumnSource {
  const char* column;
  std::vector<std::string_view> keys;
};

// The stored row of the table with this server id (all columns), or nothing.
std::optional<Json> storedRow(const QSqlDatabase& db, const QString& table, const QString& serverId);

// A row written offline whose change still waits in the outbox: a server copy must not
// overwrite it, or the edit would vanish from every list until the replay.
bool isPending(const Json& stored);

// Writes onto the stored row of the same server id only the columns whose item value is present
// and not null, plus the `always` columns, all taken from `row` (the row the mapper built). What
// a mapper fills in for an absent key, and every other column, stay as stored.
void updatePresentColumns(const QSqlDatabase& db, const QString& table, const Json& row, const Json& item,
                          const std::vector<ColumnSource>& sources, std::initializer_list<const char*> always);

// Replaces every row of the client in the table by the given rows, in one transaction with plain
// inserts: a server id taken twice rolls it all back. Raises on failure.
void replaceClientRows(const QString& table, const QString& clientId, const QList<Json>& rows);
// The same on a connection of the caller's (the account worker's).
void replaceClientRows(const QSqlDatabase& db, const QString& table, const QString& clientId, const QList<Json>& rows);

// The text of a caught failure for a console line.
QString failureText(const std::exception& error);

// The open account's connection of this thread; nullopt, after `failed` was told why, when there is none.
std::optional<QSqlDatabase> userDb(const std::function<void(const std::exception&)>& failed);

// An item of a server list that a model must read: anything else than an object is refused.
const Json& requireObject(const Json& item, const char* what);

}  // namespace corvel::local_store
