#include "corvel/core/database/removed_rows.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace corvel {

bool RemovedRows::covers(const Json& row) const {
  for (const auto& [column, values] : where_) {
    const auto it = row.find(column.toStdString());
    if (it == row.end() || it->is_null()) continue;
    if (values.contains(json::textForm(*it))) return true;
  }
  return false;
}

bool RemovedRows::covers(const QStringList& columns, const QVariantList& values) const {
  for (const auto& [column, removed] : where_) {
    const qsizetype at = columns.indexOf(column);
    if (at < 0 || at >= values.size() || values[at].isNull()) continue;
    if (removed.contains(values[at].toString())) return true;
  }
  return false;
}

bool RemovedRows::covers(const QString& column, const QString& value) const {
  const auto found = where_.find(column);
  return found != where_.end() && found->second.contains(value);
}

namespace removal_log {

namespace {
struct Removal {
  quint64 at;
  quint64 account;
  QString column;
  QString value;
};

// A removal made under a temporary id, by the table and column it named, waiting for the record's
// server id.
struct Waiting {
  quint64 account;
  QString table;
  QString column;
};

struct Log {
  std::mutex lock;
  quint64 sequence = 0;
  int marks = 0;
  int kept = 0;
  std::map<QString, std::vector<Removal>> byTable;
  // By temporary id, until the server id is known (carry), whatever work is under way: any of it
  // may bring the record back under that id.
  std::map<QString, std::vector<Waiting>> byTempId;
};

bool isTempId(const QString& value) { return value.startsWith(QLatin1String("tmp_")); }

Log& log() {
  // Never destroyed: a mark may be let go by a thread that ends after static objects are.
  static Log* const instance = new Log;
  return *instance;
}

std::atomic<quint64> logVersion{0};
}  // namespace

Mark::~Mark() {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  if (--l.marks == 0 && l.kept > 0) {
    l.byTable.clear();
    l.kept = 0;
  }
}

std::shared_ptr<const Mark> take(quint64 account) {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  ++l.marks;
  return std::make_shared<const Mark>(account, l.sequence);
}

void note(quint64 account, const QString& table, const QString& column, const QString& value) {
  Log& l = log();
  {
    const std::lock_guard guard(l.lock);
    if (isTempId(value)) l.byTempId[value].push_back(Waiting{account, table, column});
    // Nothing begun before this removal can store any more: there is nothing to keep it for.
    if (l.marks == 0) return;
    l.byTable[table].push_back(Removal{++l.sequence, account, column, value});
    ++l.kept;
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<std::pair<QString, QString>> carry(const QString& from, const QString& to) {
  Log& l = log();
  std::vector<std::pair<QString, QString>> carried;
  {
    const std::lock_guard guard(l.lock);
    const auto found = l.byTempId.find(from);
    if (found == l.byTempId.end()) return carried;
    const std::vector<Waiting> removals = std::move(found->second);
    l.byTempId.erase(found);
    for (const Waiting& removal : removals) {
      carried.emplace_back(removal.table, removal.column);
      if (l.marks == 0) continue;
      l.byTable[removal.table].push_back(Removal{++l.sequence, removal.account, removal.column, to});
      ++l.kept;
    }
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
  return carried;
}

RemovedRows since(const Mark& mark, const QString& table) {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  RemovedRows removed;
  const auto found = l.byTable.find(table);
  if (found == l.byTable.end()) return removed;
  for (const Removal& removal : found->second)
    if (removal.at > mark.at() && removal.account == mark.account()) removed.add(removal.column, removal.value);
  return removed;
}

quint64 version() { return logVersion.load(std::memory_order_acquire); }

int kept() {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  return l.kept;
}

}  // namespace removal_log

namespace sql {

namespace {
thread_local LeaveOutRemoved* innermost = nullptr;
}

LeaveOutRemoved::LeaveOutRemoved(std::shared_ptr<const removal_log::Mark> mark)
    : mark_(std::move(mark)), outer_(innermost) {
  innermost = this;
}

LeaveOutRemoved::~LeaveOutRemoved() { innermost = outer_; }

const RemovedRows& removedFrom(const QString& table) {
  static const RemovedRows nothing;
  if (!innermost || !innermost->mark_) return nothing;
  // Asked for every row written: read from the log again only once a removal was logged since.
  const quint64 now = removal_log::version();
  auto [cached, fresh] = innermost->cache_.try_emplace(table);
  if (fresh || cached->second.version != now) {
    cached->second.rows = removal_log::since(*innermost->mark_, table);
    cached->second.version = now;
  }
  return cached->second.rows;
}

}  // namespace sql

}  // namespace corvel
