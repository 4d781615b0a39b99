#pragma once
// Writing a whole list of rows into a table whose rows are known by a unique "server_id", as the
// server's lists are stored: one statement prepared per shape of row and bound for every row, and
// a row whose stored columns already hold the new values is left untouched, so that a refresh that
// brings nothing new writes next to nothing. Runs inside the caller's transaction.
//
// The order of the local ids stays what replacing every listed row would give: the rows the list
// does not name first, then the list in its order. A stored row already in its place keeps its id
// (and is updated in place when it differs); one that would stand out of order is written anew.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel::sql {

struct KeyedRow {
  QStringList columns;  // the program's own names, "server_id" among them
  QVariantList values;  // in the order of `columns`
};

enum class Unlisted {
  Keep,           // a batch of rows among others: every other row stays
  DeleteSettled,  // the whole list: only rows under a temporary id, where the table tracks it rows
                  // still pending, and rows the office changed (the edited ones of the log and of
                  // the open changes, removed_rows.h) stay
};

// The row a record's column map gives; `previous` is the row before it, whose list of columns is
// shared when the names are the same, as they are for every row of one list.
KeyedRow keyedRowOf(const Json& map, const KeyedRow* previous = nullptr);

// Writes `rows` into `table`. Columns named in `notCompared` (the local time of the write) do not
// make a row differ, but are written with a row that does. Throws SqlError; the caller's
// transaction rolls the whole batch back.
//
// Afterwards the rows the list does not name and that stay come first in the order of the local
// id, then the list's rows in the list's order (a server id listed twice where its last copy
// stands). `keptUnlisted`, when given, receives the local ids of the former, ascending.
void writeKeyedRows(const QSqlDatabase& db, const QString& table, const std::vector<KeyedRow>& rows, Unlisted unlisted,
                    const QStringList& notCompared = {QStringLiteral("cached_at")},
                    std::vector<qint64>* keptUnlisted = nullptr);

}  // namespace corvel::sql
