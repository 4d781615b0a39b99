#include "corvel/core/database/removed_rows.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace corvel {

void RemovedRows::add(const QString& column, const QString& value, RowChange change) {
  where_[column].insert(value);
  if (change == RowChange::edited) edited_[column].insert(value);
}

const QSet<QString>* RemovedRows::editedBy(const QString& column) const {
  const auto found = edited_.find(column);
  return found == edited_.end() ? nullptr : &found->second;
}

namespace {
// Whether one of the row's columns (its column map, as stored) holds one of the values named for it.
bool holdsAny(const std::map<QString, QSet<QString>>& where, const Json& row) {
  for (const auto& [column, values] : where) {
    const auto it = row.find(column.toStdString());
    if (it == row.end() || it->is_null()) continue;
    if (values.contains(json::textForm(*it))) return true;
  }
  return false;
}
}  // namespace

bool RemovedRows::edits(const Json& row) const { return holdsAny(edited_, row); }

QString RemovedRows::condition(QVariantList& args) const {
  QStringList each;
  for (const auto& [column, values] : where_) {
    QStringList marks;
    for (const QString& value : values) {
      marks << QStringLiteral("?");
      args << value;
    }
    each << QStringLiteral("(%1 IS NOT NULL AND %1 IN (%2))").arg(column, marks.join(QLatin1Char(',')));
  }
  return each.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + each.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

bool RemovedRows::covers(const Json& row) const { return holdsAny(where_, row); }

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
  RowChange change;
};

// A change made under a temporary id, by the account (its file) and the table and column it
// named, waiting for the record's server id.
struct Waiting {
  QString identity;
  QString table;
  QString column;
  RowChange change;
};

struct Log {
  std::mutex lock;
  quint64 sequence = 0;
  int marks = 0;
  int kept = 0;
  std::map<QString, std::vector<Removal>> byTable;
  // By temporary id, until the server id is known and its remap committed (carry, release),
  // whatever work is under way: any of it may bring the record back under that id.
  std::map<QString, std::vector<Waiting>> byTempId;
  // The account open now: its serial, and the file it is.
  quint64 openSerial = 0;
  QString openIdentity;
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

void accountOpened(quint64 serial, const QString& identity) {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  l.openSerial = serial;
  l.openIdentity = identity;
}

void note(quint64 account, const QString& table, const QString& column, const QString& value, RowChange change) {
  Log& l = log();
  {
    const std::lock_guard guard(l.lock);
    if (isTempId(value)) {
      // Of the account open now; a change told for any other (none is) waits for nobody.
      const QString identity = account == l.openSerial ? l.openIdentity : QString();
      std::vector<Waiting>& waiting = l.byTempId[value];
      const bool known = std::any_of(waiting.begin(), waiting.end(), [&](const Waiting& w) {
        return w.identity == identity && w.table == table && w.column == column && w.change == change;
      });
      if (!known) waiting.push_back(Waiting{identity, table, column, change});
    }
    // Nothing begun before this change can store any more: there is nothing to keep it for.
    if (l.marks == 0) return;
    l.byTable[table].push_back(Removal{++l.sequence, account, column, value, change});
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
    for (const Waiting& change : found->second) {
      // Another account's record of the same temporary id is not this one.
      if (change.identity != l.openIdentity) continue;
      if (change.change == RowChange::removed) carried.emplace_back(change.table, change.column);
      if (l.marks == 0) continue;
      l.byTable[change.table].push_back(Removal{++l.sequence, l.openSerial, change.column, to, change.change});
      ++l.kept;
    }
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
  return carried;
}

void release(const QString& from) {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  l.byTempId.erase(from);
}

RemovedRows since(const Mark& mark, const QString& table) {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  RemovedRows removed;
  const auto found = l.byTable.find(table);
  if (found == l.byTable.end()) return removed;
  for (const Removal& removal : found->second)
    if (removal.at > mark.at() && removal.account == mark.account())
      removed.add(removal.column, removal.value, removal.change);
  return removed;
}

quint64 version() { return logVersion.load(std::memory_order_acquire); }

int kept() {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  return l.kept;
}

int waiting() {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  int count = 0;
  for (const auto& [id, changes] : l.byTempId) count += int(changes.size());
  return count;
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
