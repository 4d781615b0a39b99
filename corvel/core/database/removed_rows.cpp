#include "corvel/core/database/removed_rows.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace corvel {

void RemovedRows::add(const QString& column, const QString& value, RowChange change) {
  where_[column].insert(value);
  if (change == RowChange::removed) {
    removed_[column].insert(value);
    if (const auto found = edited_.find(column); found != edited_.end()) found->second.remove(value);
  } else if (const auto gone = removed_.find(column); gone == removed_.end() || !gone->second.contains(value)) {
    edited_[column].insert(value);
  }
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
  // The open changes, by outbox entry, of the account of serial `openChangesOf`.
  std::map<qint64, std::vector<RecordPlace>> open;
  quint64 openChangesOf = 0;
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
  {
    const std::lock_guard guard(l.lock);
    l.openSerial = serial;
    l.openIdentity = identity;
    // Another account's open changes are not this one's: its outbox is read when it opens.
    if (l.openChangesOf != serial || identity.isEmpty()) l.open.clear();
    l.openChangesOf = serial;
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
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

namespace {
// The place with the temporary id `from` (the whole value, or the id a copy's key ends with) moved
// to the server id `to`; nothing when the place does not name it.
std::optional<RecordPlace> movedPlace(const RecordPlace& place, const QString& from, const QString& to) {
  RecordPlace moved = place;
  if (place.value == from) {
    moved.value = to;
  } else if (place.value.endsWith(QLatin1Char(':') + from)) {
    moved.value = place.value.left(place.value.size() - from.size()) + to;
  } else {
    return std::nullopt;
  }
  return moved;
}

// Adds the place unless the list has it.
void addPlace(std::vector<RecordPlace>& places, RecordPlace place) {
  if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(std::move(place));
}
}  // namespace

std::vector<std::pair<QString, QString>> carry(const QString& from, const QString& to) {
  Log& l = log();
  std::vector<std::pair<QString, QString>> carried;
  {
    const std::lock_guard guard(l.lock);
    // An open change of the record under its temporary id holds under the server id too.
    if (l.openChangesOf == l.openSerial) {
      for (auto& [entry, places] : l.open) {
        const std::vector<RecordPlace> held = places;
        for (const RecordPlace& place : held)
          if (std::optional<RecordPlace> moved = movedPlace(place, from, to)) addPlace(places, std::move(*moved));
      }
    }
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

RemovedRows since(const Mark& mark, const QString& table, bool withOpen) {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  RemovedRows removed;
  if (const auto found = l.byTable.find(table); found != l.byTable.end()) {
    for (const Removal& removal : found->second)
      if (removal.at > mark.at() && removal.account == mark.account())
        removed.add(removal.column, removal.value, removal.change);
  }
  if (withOpen && mark.account() == l.openChangesOf) {
    for (const auto& [entry, places] : l.open)
      for (const RecordPlace& place : places)
        if (place.table == table) removed.add(place.column, place.value, place.change);
  }
  return removed;
}

void openChange(qint64 entry, const std::vector<RecordPlace>& places) {
  if (places.empty()) return;
  Log& l = log();
  {
    const std::lock_guard guard(l.lock);
    if (l.openChangesOf != l.openSerial) {
      l.open.clear();
      l.openChangesOf = l.openSerial;
    }
    std::vector<RecordPlace>& kept = l.open[entry];
    for (const RecordPlace& place : places) addPlace(kept, place);
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
}

void closeChange(qint64 entry, bool taken) {
  Log& l = log();
  {
    const std::lock_guard guard(l.lock);
    const auto found = l.open.find(entry);
    if (found == l.open.end()) return;
    // Taken: an answer asked for before the server had it may still show the record as it was.
    if (taken && l.marks > 0) {
      for (const RecordPlace& place : found->second) {
        l.byTable[place.table].push_back(Removal{++l.sequence, l.openChangesOf, place.column, place.value, place.change});
        ++l.kept;
      }
    }
    l.open.erase(found);
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
}

void setOpenChanges(quint64 account, std::map<qint64, std::vector<RecordPlace>> changes) {
  Log& l = log();
  {
    const std::lock_guard guard(l.lock);
    l.open = std::move(changes);
    l.openChangesOf = account;
  }
  logVersion.fetch_add(1, std::memory_order_acq_rel);
}

int openChanges() {
  Log& l = log();
  const std::lock_guard guard(l.lock);
  return int(l.open.size());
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
thread_local int ownChanges = 0;
}

OwnChange::OwnChange() { ++ownChanges; }
OwnChange::~OwnChange() { --ownChanges; }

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
  const bool withOpen = ownChanges == 0;
  auto [cached, fresh] = innermost->cache_.try_emplace(std::pair(table, withOpen));
  if (fresh || cached->second.version != now) {
    cached->second.rows = removal_log::since(*innermost->mark_, table, withOpen);
    cached->second.version = now;
  }
  return cached->second.rows;
}

}  // namespace sql

}  // namespace corvel
