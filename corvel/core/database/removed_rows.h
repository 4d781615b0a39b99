#pragma once
// Rows removed from a table, named by the values one of their columns held; the log that keeps the
// removals made while work begun earlier may still store; and the scope in which a thread's writes
// leave such rows out: an answer asked for before a removal must not write back what the removal
// took away, however long it took to arrive, be read or be handed over.
//
// A "table" of the log may also name a part of a row that a removal takes away while the row
// stays: "<table>.<column>" for a column a clean-up clears (its stores consult the log themselves).

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// What was removed from one table: the rows whose column holds one of the values.
class RemovedRows {
 public:
  bool empty() const { return where_.empty(); }
  void add(const QString& column, const QString& value) { where_[column].insert(value); }
  // Whether the row (its column map, as stored) is among them.
  bool covers(const Json& row) const;
  // The same for a row given as its columns and their values in that order.
  bool covers(const QStringList& columns, const QVariantList& values) const;
  // Whether `value` is among the values removed by `column`.
  bool covers(const QString& column, const QString& value) const;

 private:
  std::map<QString, QSet<QString>> where_;
};

// The removals of the open account, kept while some work that began before them may still store.
// Work takes a mark when it begins (a session ticket carries one, account_session.h); a removal is
// logged only while a mark lives, and the log is let go when the last one goes. Used from any
// thread.
namespace removal_log {

// Where the log stood when some work began, for the account open then.
class Mark {
 public:
  Mark(quint64 account, quint64 at) : account_(account), at_(at) {}
  ~Mark();
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;
  quint64 account() const { return account_; }
  quint64 at() const { return at_; }

 private:
  quint64 account_;
  quint64 at_;
};

// A mark for the account open now (account serial `account`), kept by whoever holds it.
std::shared_ptr<const Mark> take(quint64 account);
// The rows of `table` whose `column` holds `value` were removed from the account of serial
// `account`. Told before the rows go: work that is storing either sees it, or began its
// transaction first and the removal waits for it. A removal under a temporary id ("tmp_…") is also
// kept, whatever work is under way, until carry() learns the record's server id.
void note(quint64 account, const QString& table, const QString& column, const QString& value);
// The record of the temporary id `from` got the server id `to`: every removal made under `from` is
// logged again under `to`, as made now (every answer asked for until now may bring the record under
// that id: the delete that takes it off the server waited for it), and waits no more. Returns the
// tables and columns of those removals.
std::vector<std::pair<QString, QString>> carry(const QString& from, const QString& to);
// What was removed from `table` of the mark's account after the mark was taken.
RemovedRows since(const Mark& mark, const QString& table);
// Moves on with every removal logged (a cache of since() is good while it stays).
quint64 version();
// Removals kept now (tests see the log let go).
int kept();

}  // namespace removal_log

namespace sql {

// While one lives, every row written on this thread by insert, InsertStatement, MapInserter or
// writeKeyedRows that was removed from its table after `mark` is left out. Scopes nest: the inner
// one is asked.
class LeaveOutRemoved {
 public:
  explicit LeaveOutRemoved(std::shared_ptr<const removal_log::Mark> mark);
  ~LeaveOutRemoved();
  LeaveOutRemoved(const LeaveOutRemoved&) = delete;
  LeaveOutRemoved& operator=(const LeaveOutRemoved&) = delete;

 private:
  friend const RemovedRows& removedFrom(const QString& table);
  struct Cached {
    quint64 version = 0;
    RemovedRows rows;
  };
  std::shared_ptr<const removal_log::Mark> mark_;
  std::map<QString, Cached> cache_;
  LeaveOutRemoved* outer_;
};

// What the innermost scope of this thread says was removed from `table`; nothing without one.
// Good until the next call on this thread.
const RemovedRows& removedFrom(const QString& table);

}  // namespace sql

}  // namespace corvel
