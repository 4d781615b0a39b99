#pragma once
// A mark that a table still holds exactly what the store of one server list left in it: the
// digest of that list's answer, kept in the account file beside the table. Any write to the table
// afterwards, through any connection (an edit, a create made offline, a delete, a replayed or
// remapped record, another list's store), clears it by trigger, so a mark that is still there
// means that the same answer stored again would change nothing.
//
// The mark and its triggers are made by the first store that keeps one; a file without them has
// no marks.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace corvel::list_marks {

// Inside the caller's transaction, after the store's writes: `digest` becomes `table`'s mark.
// An empty digest clears it.
void keep(const QSqlDatabase& db, const QString& table, const QByteArray& digest);

// `table`'s mark; empty when there is none. Read it in the same transaction as what it vouches for.
QByteArray read(const QSqlDatabase& db, const QString& table);

}  // namespace corvel::list_marks

#include <QList>

namespace corvel {

// Rows of a marked table with the mark read or kept in the same transaction.
template <typename Model>
struct MarkedRows {
  QList<Model> rows;
  QByteArray mark;         // empty when the table had none
  bool unchanged = false;  // nothing was read: the table still holds the list of `mark`
};

}  // namespace corvel
