#pragma once
// The queue of writes that did not reach the server when the user made them, kept in the signed-in
// account's database (tables "pending_mutations" and "id_mappings"), with the temporary ids that
// stand for records created offline and copies of the files attached to queued writes.
//
// Every operation works on whichever account database is open (DbManager::ensureUserDb) and runs
// synchronously. Each queued write carries its own idempotency key (its local_uuid): every request
// made for it, the first online attempt included, sends the same key, so a server that honours the
// key applies a write once however often a lost answer or a crash makes it go out again.
//
// A write is sent again under its key after a crash whenever its "done" was not committed. The
// flush sends a write before the "done" of the writes before it is committed when it needs nothing
// of those commits (it holds no temporary id of theirs): a crash there, or a failure of one of
// them, leaves them open, and they go out again under their keys. The server answers them as the
// first time; their order to the server stays the queue's. Those commits run on the account's
// worker connection while the next requests are out, a few writes' worth at a time; entries
// claimed ahead by them are only claims, and an entry left "syncing" goes out again, under its
// key, at the next flush.
//
// The flush marks its claims and outcomes without waiting for the disk (sql::RelaxedSync); a
// thread beside it syncs the WAL every few milliseconds (sql::WalWriteBehind), a commit step syncs
// itself when that thread has covered nothing for a second, and the flush's end is synced. So no
// mark stays off the disk for more than a second. A power cut inside that window can forget that a
// write went out; the write is then sent again under its key, which the server answers as the
// first time. That is accepted: a durable commit per replayed write would cost more than the
// request itself.

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The header that carries a queued write's key on every request made for it.
inline constexpr char kIdempotencyKeyHeader[] = "Idempotency-Key";

// A file attached to a queued write: the multipart field it goes under, the file to send (the
// outbox's copy, or the caller's own path when copying failed), and the file name to send.
struct OutboxFile {
  QString field;
  QString path;
  std::optional<QString> filename;

  static OutboxFile fromJson(const Json& json);
  Json toJson() const;
  // The name the server receives: the file name, else the base name of the path.
  QString sentName() const;
};

// A payload field that must receive the server id of a parent created offline.
struct ParentRef {
  QString field;
  QString parentTempId;

  static ParentRef fromJson(const Json& json);
  Json toJson() const;
};

// A queued write as read from its row.
struct PendingMutation {
  qint64 id = 0;
  QString localUuid;  // the write's idempotency key
  QString entityType;
  QString op;
  QString endpoint;
  QString httpMethod;
  std::optional<QString> tempServerId;
  Json payload = Json::object();
  QList<OutboxFile> files;
  QList<ParentRef> parentRefs;
  QString status;
  int attempts = 0;
  QString createdAt;  // the write's place in the order the office made them, with its id

  static PendingMutation fromRow(const Json& row);
};

struct RejectedMutation {
  PendingMutation mutation;
  QString lastError;
};

// Named options of enqueue. A class with a constructor, not an aggregate: GCC 12 destroys an
// aggregate built inside a co_await expression twice.
class EnqueueOptions {
 public:
  EnqueueOptions() {}

  QList<OutboxFile> files;
  QString httpMethod = QStringLiteral("POST");
  QString op = QStringLiteral("create");
  QList<ParentRef> parentRefs;
  QString localUuid;  // the key of the write; empty: a new one
  // The write's online attempt failed already (no answer): it is stored as failed once, with this
  // error, and is not due before the time given.
  std::optional<std::pair<QString, QString>> failedAttempt;

  EnqueueOptions withFiles(QList<OutboxFile> value) && {
    files = std::move(value);
    return std::move(*this);
  }
  EnqueueOptions withMethod(QString value) && {
    httpMethod = std::move(value);
    return std::move(*this);
  }
  EnqueueOptions withOp(QString value) && {
    op = std::move(value);
    return std::move(*this);
  }
  EnqueueOptions withParentRefs(QList<ParentRef> value) && {
    parentRefs = std::move(value);
    return std::move(*this);
  }
  EnqueueOptions withLocalUuid(QString value) && {
    localUuid = std::move(value);
    return std::move(*this);
  }
  EnqueueOptions withFailedAttempt(QString error, QString nextAttemptAt) && {
    failedAttempt.emplace(std::move(error), std::move(nextAttemptAt));
    return std::move(*this);
  }
};

// Announces the number of open entries (pending, syncing or failed) after changes that can alter
// it; coalesced to one announcement per turn of the event loop. Late listeners get nothing.
class OutboxCounter final : public QObject {
  Q_OBJECT
 public:
  bool hasListeners() const { return isSignalConnected(QMetaMethod::fromSignal(&OutboxCounter::countChanged)); }

 signals:
  void countChanged(int count);
};

// Who is told when a write is queued and when an entry leaves the outbox other than by its replay
// (the open changes, open_changes.h, which sets it once).
struct OutboxWatcher {
  void (*queued)(const PendingMutation& entry) = nullptr;
  void (*dropped)(qint64 entry) = nullptr;  // discarded or cancelled: never sent
  void (*reread)() = nullptr;               // entries went that were not named
};

class OutboxService {
 public:
  static void setWatcher(const OutboxWatcher& watcher);
  // "tmp_...": any id that begins so stands for a record the server does not know yet.
  static bool isTempId(const std::optional<QString>& id);
  // Whether the text is wholly a temporary id as this outbox makes them ("tmp_<digits>_<digits>"):
  // only those are ever replaced by server ids; a user's text that merely begins with "tmp_" is
  // sent as typed.
  static bool isGeneratedTempId(const QString& text);
  static QString newTempServerId();
  static QString newLocalUuid();
  // Whether the value holds, at any depth, a temporary id that the outbox made: a write holding one
  // refers to a record still waiting here and must wait behind it.
  static bool holdsTempId(const Json& value);
  // Whether the text holds such an id as a whole token (an endpoint, a form field's JSON text).
  static bool textHoldsTempId(const QString& text);
  // Matches such an id as a whole token: no letter, digit or "_" on either side.
  static const QRegularExpression& tempIdToken();

  // Queues a write and returns its temporary server id. Every attached file must exist: a missing
  // one fails the write (ApiException 422, "الملف المرفق غير موجود: " and the file's name) before
  // anything is stored.
  static QString enqueue(const QString& endpoint, const QString& entityType, const Json& payload,
                         EnqueueOptions options = EnqueueOptions());

  // Entries due for replay, in the order the writes were made.
  static QList<PendingMutation> pending();
  // Marks one pending or failed entry "syncing"; false when it was not (another flush has it).
  static bool claim(qint64 id);
  static void markDone(qint64 id);
  // The same on a connection of the caller's (the account worker's), stamped `at`: callable on any
  // thread, they announce nothing; the caller announces the count on the GUI thread afterwards.
  static bool claim(const QSqlDatabase& db, qint64 id, const QString& at);
  static void markDone(const QSqlDatabase& db, qint64 id, const QString& at);
  static void markFailed(qint64 id, const QString& error, const QString& nextAttemptAt);
  static void resetStuckSyncing();
  // Gives claimed entries back ("syncing" to "pending"): a flush claimed them ahead and ends
  // before it sends them.
  static void releaseClaims(const QList<qint64>& ids);
  // The user asked for a retry: every failed write that is not parked is due at once, its attempts
  // counted afresh. Returns the number changed.
  static int resetNetworkBackoff();
  // The same for the failed writes with these keys only (a later write reached the server).
  static int resetBackoff(const QStringList& keys);
  // The way to the server is open again after it was lost: every failed write that is not parked
  // is due at once, its attempts kept (a write that fails again backs off further). Returns the
  // number changed.
  static int endBackoffs();
  // The earliest next attempt time of a failed write that is not parked, when it lies ahead.
  static std::optional<QString> nextBackoffEnd();
  // Deletes the "done" entries and their attachment copies.
  static void purgeDone();

  static void recordMapping(const QString& entityType, const QString& tempId, const QString& serverId);
  static std::optional<QString> resolve(const QString& tempId);
  static void recordMapping(const QSqlDatabase& db, const QString& entityType, const QString& tempId,
                            const QString& serverId, const QString& at);
  static std::optional<QString> resolve(const QSqlDatabase& db, const QString& tempId);

  // Announces the open count once the event loop turns (GUI thread only): after changes made
  // through the calls above that take a connection.
  static void announceCount();

  static int pendingCount();
  static QList<RejectedMutation> rejected();
  // The creates of `entityType` the server refused (parked: the server's trouble never parks a
  // write), by temporary id, with why; empty on any error. Their rows are listed as not saved.
  static QHash<QString, QString> refusedCreates(const QString& entityType);
  static QList<PendingMutation> unsynced(const QString& entityType);
  // The updates and deletes still open (waiting, backing off or on their way; a parked one was
  // refused), in the order made. Raises on failure.
  static QList<PendingMutation> openChanges();
  // Of the entries `ids`: true for one still open, false for one parked; one done or gone is left
  // out. Raises on failure.
  static QHash<qint64, bool> openOrParked(const QList<qint64>& ids);
  static QSet<QString> unsyncedEndpoints(const QString& entityType);

  // Discards the queued creates of a temporary id with every write that depends on them; returns
  // the number of creates for which something was removed.
  static int cancelByTempId(const QString& tempId);
  // What the office changed under a temporary id waits for the record's server id (removal_log)
  // only while a create of it is open here and may still be answered: once it was cancelled, or
  // answered with its rows moved, nothing noted under the id waits any more. Called when a removal
  // under a temporary id is done with its local steps.
  static void settleTempId(const QString& tempId);
  static int cancelUnsynced(const QString& endpoint);
  static int cancelUnsyncedFor(const QString& employeeId);
  // Deletes a pending or failed entry and, for a create, every open write that depends on the
  // record it would have made. An entry depends on an id when its endpoint, payload or parent
  // references hold the id as a whole token (no letter, digit or "_" beside it).
  static QList<PendingMutation> discard(qint64 id);

  // Deletes the entry's copies inside the outbox folder; files elsewhere are never touched.
  static void deleteCopies(const QList<OutboxFile>& files);
  // "outbox" under the application-support directory; nullopt when it is unavailable.
  static std::optional<QString> outboxRoot();

  // Local ISO time texts as the outbox stores them.
  static QString timestamp(const QDateTime& time);
  static QString now();

  static OutboxCounter& counter();

  OutboxService() = delete;
};

}  // namespace corvel
