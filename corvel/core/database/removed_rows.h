#pragma once
// What the office changed on this device, named by the values one column of the rows held: rows
// removed from a table, and rows edited in it (an edit sent to the server or queued for it). The
// log keeps those changes while work begun earlier may still store; in the scope of such work a
// thread's writes leave the changed rows out: an answer asked for before a change must not write
// back what the change took away or replaced, however long it took to arrive, be read or be handed
// over. A removed row stays gone; an edited row keeps what the edit left in it.
//
// A "table" of the log may also name a part of a row that a change takes away while the row
// stays: "<table>.<column>" for a column a clean-up clears or an edit is laid over (its stores
// consult the log themselves).
//
// Beside the log stand the open changes: what the office changed and the server has not answered
// yet (the outbox's queued, backing-off and in-flight writes). While one is open, every store leaves
// the places it names as the change left them, whenever its answer was asked for: what the server
// gives is laid under the office's change, never over it. Once the server takes the change it is
// logged as made then (an answer asked for before may not know it yet), and the record is the
// server's again for every answer asked for after.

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

// How a row was changed on this device.
enum class RowChange { removed, edited };

// What was changed in one table: the rows whose column holds one of the values, each removed or
// edited.
class RemovedRows {
 public:
  bool empty() const { return where_.empty(); }
  void add(const QString& column, const QString& value, RowChange change = RowChange::removed);
  // Whether the row (its column map, as stored) is among them, removed or edited: a store leaves
  // it out either way.
  bool covers(const Json& row) const;
  // The same for a row given as its columns and their values in that order.
  bool covers(const QStringList& columns, const QVariantList& values) const;
  // Whether `value` is among the values changed by `column`.
  bool covers(const QString& column, const QString& value) const;
  // The values of `column` whose rows were edited rather than removed: their stored rows stay, and a
  // store that replaces a whole list keeps them. Null when none.
  const QSet<QString>* editedBy(const QString& column) const;
  // Whether the row, left out by covers(), was edited rather than removed. A value both removed
  // and edited counts as removed: the record is gone, whatever was changed in it before.
  bool edits(const Json& row) const;
  // An SQL condition that holds for the rows covers() names (a column holding NULL names none),
  // its values appended to `args`. The columns are the program's own names.
  QString condition(QVariantList& args) const;

 private:
  std::map<QString, QSet<QString>> where_;
  std::map<QString, QSet<QString>> edited_;
  std::map<QString, QSet<QString>> removed_;
};

// One place where a record is kept: the rows of `table` whose `column` holds `value`, and how the
// office's change left them.
struct RecordPlace {
  QString table;
  QString column;
  QString value;
  RowChange change = RowChange::edited;
  bool operator==(const RecordPlace& other) const = default;
};

// The changes of the open account, kept while some work that began before them may still store.
// Work takes a mark when it begins (a session ticket carries one, account_session.h); a change is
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
// The account of serial `serial` is the one open now, the account file named `identity`: a change
// made under a temporary id belongs to that account, whichever serial it is opened under later.
void accountOpened(quint64 serial, const QString& identity);
// The rows of `table` whose `column` holds `value` were changed (removed, or edited) in the account
// of serial `account`. Told before the rows change: work that is storing either sees it, or began
// its transaction first and the change waits for it. A change under a temporary id ("tmp_…") is
// also kept for its account, whatever work is under way and whichever accounts are opened
// meanwhile, until carry() learns the record's server id and release() lets it go.
void note(quint64 account, const QString& table, const QString& column, const QString& value,
          RowChange change = RowChange::removed);
// The record of the temporary id `from` got the server id `to` in the account open now: every
// change made under `from` in that account is logged again under `to`, as made now (every answer
// asked for until now may bring the record under that id: the delete that takes it off the server,
// or the edit that changes it there, waited for it). The changes still wait under `from` until
// release(): a remap that is rolled back carries them again when it runs again. Returns the
// tables and columns of the removals among them.
std::vector<std::pair<QString, QString>> carry(const QString& from, const QString& to);
// The changes waiting under the temporary id `from` wait no more: the remap that carried them has
// committed, or the record's create will never be answered (it was cancelled or dropped).
void release(const QString& from);
// What was changed in `table` of the mark's account after the mark was taken, and, unless
// `withOpen` is false, what the open changes of that account hold there.
RemovedRows since(const Mark& mark, const QString& table, bool withOpen = true);
// Moves on with every change logged (a cache of since() is good while it stays).
quint64 version();
// Changes kept now (tests see the log let go).
int kept();

// The open change `entry` (an outbox entry of the account open now) keeps these places as the
// office left them until it is closed; called again for the same entry, it adds places.
void openChange(qint64 entry, const std::vector<RecordPlace>& places);
// The open change was answered. Taken: the server has it, and its places are logged as changed
// now, so an answer asked for before still leaves them. Not taken (refused, or cancelled here):
// they are let go, and the next answer stores what the server holds.
void closeChange(qint64 entry, bool taken);
// The open changes of the account of serial `account`, replacing every one kept (the account was
// opened, or its outbox read again).
void setOpenChanges(quint64 account, std::map<qint64, std::vector<RecordPlace>> changes);
// Open changes kept now (tests).
int openChanges();
// Changes waiting for a server id now (tests see them let go).
int waiting();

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
  // By table, with the open changes and without (an own change's writes).
  std::map<std::pair<QString, bool>, Cached> cache_;
  LeaveOutRemoved* outer_;
};

// What the innermost scope of this thread says was removed from `table`; nothing without one.
// Good until the next call on this thread.
const RemovedRows& removedFrom(const QString& table);

// While one lives, this thread's writes are the office's own change being laid over its local
// copies (the change is open, and the copies must take it): the open changes do not leave rows out,
// the log still does.
class OwnChange {
 public:
  OwnChange();
  ~OwnChange();
  OwnChange(const OwnChange&) = delete;
  OwnChange& operator=(const OwnChange&) = delete;
};

}  // namespace sql

}  // namespace corvel
