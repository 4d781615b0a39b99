#pragma once
// Rows removed from a table, named by the values one of their columns held, and the scope in which
// a thread's writes leave such rows out: work handed over before a removal must not write back
// what the removal took away (account_worker.h installs the scope around each of its jobs).

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>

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

 private:
  std::map<QString, QSet<QString>> where_;
};

namespace sql {

// While one lives, every row written on this thread by insert, InsertStatement, MapInserter or
// writeKeyedRows that `removed` says was removed from its table is left out. Scopes nest: the
// inner one is asked.
class LeaveOutRemoved {
 public:
  using Source = std::function<RemovedRows(const QString& table)>;
  explicit LeaveOutRemoved(Source removed);
  ~LeaveOutRemoved();
  LeaveOutRemoved(const LeaveOutRemoved&) = delete;
  LeaveOutRemoved& operator=(const LeaveOutRemoved&) = delete;

 private:
  friend RemovedRows removedFrom(const QString& table);
  Source removed_;
  LeaveOutRemoved* outer_;
};

// What the innermost scope of this thread says was removed from `table`; nothing without one.
RemovedRows removedFrom(const QString& table);

}  // namespace sql

}  // namespace corvel
