#pragma once
// Replays the outbox against the server: in the order the writes were made, one at a time, with the
// temporary ids of records created offline replaced by the server's ids as soon as these are known.
// A flush starts after every queued write, when the account is opened, when the connection or the
// server comes back (the server's first answer while the platform reports no connection counts),
// when the earliest back-off of a failed write ends, and every minute. It runs while the server
// may be tried (ConnectivityService::isConnected): the platform's report alone never holds it back
// from a server that answers.
//
// A write goes out only once the answer of the one before it is in, but its request need not wait
// for that one's commit step (its "done", the remap of a created id): when it holds no temporary
// id of the write before it, it is claimed and sent first, and the commit step runs while it is in
// flight. One that does hold such an id waits for that commit, which gives it the server's id.
// The commit steps (mark done, remap, mapping, claims ahead) run on the account's worker thread
// and connection (account_worker.h), so that the GUI thread is free to hand the request sent
// ahead to the network meanwhile; what the flush announces (the screens' refresh, the open count)
// is announced on the GUI thread, in the queue's order, once the commit it reports is in: the flush
// does not wait for a commit step that the next write does not need, and collects it when that
// write's answer is in. A user's write made meanwhile on the GUI connection waits for the worker's
// commit (busy time-out).
//
// A write's back-off is its own, and a flush also runs when the earliest of them ends, not only at
// the next minute. It is lifted early in three cases:
// - the way to the server comes back after an outage: the connection returns after it was lost,
//   or the server answers after a request got none. Every failed write that is not parked is due
//   again, once per outage, its attempts kept. A server that answers reads but drops writes makes
//   the reachability flip at every read after a dropped write; so a write's own lack of an answer
//   opens one outage only, and opens another only once a read got no answer, the connection was
//   lost or a write was answered. Its writes then get no more tries than their back-off gives,
//   plus that one;
// - another write reaches the server: the writes that got no answer are due again at once;
// - the user asks for a retry (flushNow).
//
// A flush is bound to the account database it started on: when it finds another account's
// database open after any wait (a sign-out and sign-in happened meanwhile), it ends and writes
// nothing; its entry stays "syncing" in its own file and goes out again, under the same key, at
// that account's next flush.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/refresh_service.h"

class QTimer;

namespace corvel::sql {
class WalWriteBehind;
}
namespace corvel::sync_manager_detail {
struct StepQueue;
}

namespace corvel {

// Points of a flush at which the step observer is told (tests stop the process there).
enum class SyncStep { claimed, beforeCommit, beforeFileCleanup, beforePurge };

class OfflineSyncManager final : public QObject {
  Q_OBJECT
 public:
  // Sends one entry with the payload to send (its temporary ids already resolved) and returns the
  // server id of the record (only a create's is used). Failures raise ApiException.
  using Replayer = std::function<QCoro::Task<QString>(PendingMutation entry, Json payload)>;
  using StepObserver = std::function<void(SyncStep step, qint64 entryId)>;
  // Undoes what a queued write left in the local copies once the server has refused it for good:
  // the copies its record's change was laid over go back to what the server gives (dropped, and
  // read again). Registered per kind of record.
  using RefusalUndo = std::function<void(const PendingMutation& entry)>;

  static constexpr int kBackoffBaseSeconds = 5;
  static constexpr int kBackoffExponentLimit = 10;
  static constexpr int kBackoffMaxSeconds = 3600;
  static constexpr int kFarFutureDays = 3650;
  static constexpr int kFlushPeriodMs = 60'000;
  // How many writes past the next one a commit step claims, their payloads resolved.
  static constexpr int kClaimsAhead = 16;
  // How many commit steps wait for the worker before it is woken to commit them together.
  static constexpr int kStepsPerCommit = 10;

  static OfflineSyncManager& instance();

  void registerReplayer(const QString& entityType, Replayer replayer);
  bool hasReplayer(const QString& entityType) const { return replayers_.contains(entityType); }
  // A change (an "update" or a "delete") the server refuses at replay is parked; then the undo of
  // its kind runs (unless a later change of its record is still open: that one keeps its effect),
  // the screens of its kind are told to read again (RefreshService) and writeRefused is announced,
  // so that the office sees it. The server's trouble (no answer, 408, 429, 5xx, a session that
  // could not be renewed) is no refusal: the change waits and backs off.
  void registerRefusalUndo(const QString& entityType, RefusalUndo undo);

  // Installs the triggers once (connection back, server reachable again, the periodic timer, the
  // end of the earliest back-off, and a write answered while a write waits for an answer); starts
  // no flush by itself.
  void start();
  void stop();
  bool isStarted() const { return started_; }

  // One pass over the due entries, repeated while it makes progress. A flush asked for while one
  // runs returns at once.
  QCoro::Task<void> flush();
  // The user's retry: makes every back-off that is not a parking due again, its attempts counted
  // afresh, then flushes.
  QCoro::Task<void> flushNow();
  // The write with this key got no answer (its online attempt or a replay): a later write that
  // reaches the server makes it due again at once.
  void noteNoAnswer(const QString& key);
  bool isFlushing() const { return flushing_; }
  // Whether a flush is running and another account's database is open now than the one it began
  // on; a replayer asks before it sends, so that no write goes out under the next account's token.
  bool hasLeftFlushAccount() const;

  // Seconds of back-off after a failure, from the attempts made before it: 5 s doubled per
  // attempt, at most 3600 s.
  static int backoffSeconds(int attempts);
  // The next attempt time after a failure with that many attempts made before it.
  static QString backoffUntil(int attempts);
  // No answer (no status, or 499 when cancelled), a time-out (408), rate limiting (429) and server
  // errors (>= 500).
  static bool isTransient(const std::exception_ptr& error);
  // The server did not take the session (401), and renewing it failed.
  static bool isUnauthorized(const std::exception_ptr& error);
  // An ApiException's message and the texts of its "errors" values, one a line; any other error's text.
  static QString errorText(const std::exception_ptr& error);
  static RefreshType refreshTypeFor(const QString& entityType);

  // A seam the application leaves unset: called at each SyncStep of a flush.
  void setStepObserver(StepObserver observer) { observer_ = std::move(observer); }
  void clearReplayersForTesting() { replayers_.clear(); }
  // The periodic timer's period (tests); 0 restores the minute.
  void setFlushPeriodForTesting(int ms) { periodMs_ = ms > 0 ? ms : kFlushPeriodMs; }
  // When the flush at the end of the earliest back-off is due, on the application's clock; nullopt
  // when none is set. Held (tests on a clock that stands still): it is set but not timed, and the
  // test starts the flush when its clock reaches it.
  std::optional<QDateTime> dueFlushAt() const { return dueAt_; }
  void holdDueFlushForTesting(bool held) { dueHeld_ = held; }

 signals:
  // A flush began its work or ended.
  void syncState();
  // A queued write (`op` "create", "update" or "delete") of a record of `entityType` (named `name` in
  // the write's body; empty when it names none) was refused by the server at replay (`error`: why):
  // a change is undone locally, a create's row is marked as not saved.
  void writeRefused(const QString& entityType, const QString& op, const QString& name, const QString& error);

 private:
  OfflineSyncManager() = default;

  enum class Outcome { skipped, replayed, failed, endFlush, leftAccount };
  // Sends one entry of the pass (`due[at]`), or awaits its request when it was sent ahead; on its
  // success the next one is sent before this one's commit step or claimed in its commit. Claimed:
  // its payload, when an earlier commit step claimed it.
  QCoro::Task<Outcome> replayOne(PendingMutation entry, QString account, QList<PendingMutation> due, qsizetype at,
                                 std::optional<Json> claimed, std::optional<QCoro::Task<QString>> request);
  // Sends the next write before the commit step of the one before it, claiming it first unless an
  // earlier commit did; false when it cannot go yet (a parent of its own is not on the server, or
  // it was discarded).
  bool sendAhead(const PendingMutation& next);
  // A request sent ahead whose entry the flush will not reach: awaited, its outcome left unwritten
  // (the entry stays open and goes out again under its key).
  QCoro::Task<void> settleAhead();
  // Gives back the entries claimed ahead that the flush will not send.
  void releaseClaimedAhead();
  void observe(SyncStep step, qint64 entryId) const {
    if (observer_) observer_(step, entryId);
  }
  // Whether the flush's bookkeeping commit may skip its fsync: yes, unless one that did, and that
  // no sync of the WAL has covered since, is older than the window.
  bool mayRelaxSync();
  // After a commit: a synced one also checkpoints the WAL (unless told not to), which the flush
  // does not leave to SQLite (its checkpoints would sync every few dozen writes).
  void noteCommit(bool relaxed, bool checkpoint = true);
  void noteCommit(bool relaxed, bool checkpoint, std::chrono::steady_clock::time_point endedAt);
  // Collects the commit steps handed to the worker, waiting for the end of those that have not
  // ended, and announces what they did. False when another account is open now; a failed step's
  // error is raised, after the request sent ahead is settled.
  QCoro::Task<bool> collectStep(QString account);
  // The two halves of collectStep: the steps' ends awaited (all, or those that have ended, in
  // order) and their claims taken; then (once the next request is on its way) what they did
  // announced.
  QCoro::Task<bool> takeSteps(QString account, bool all);
  void announceSteps();
  // Whether the entry names a record whose commit step is still on the worker.
  bool needsPendingStep(const PendingMutation& next) const;
  // A write reached the server: the writes that got no answer are due again.
  void liftNoAnswerBackoffs();
  // The outage bookkeeping: a request got no answer; the connection was lost; the way to the
  // server is back (a flush, after lifting the back-offs when an outage was open).
  void noteUnanswered(bool byWrite);
  void noteConnectionLost();
  void noteWayBack();
  // A flush now, or right after the running one when one runs: what a lift made due must not wait.
  void flushSoon();
  // Sets the flush for the end of the earliest back-off of this account's writes (or at once when
  // one was asked for while the last ran).
  void scheduleDueFlush(const QString& account);
  void runDueFlush();
  // Listens for answered writes while started and a write waits for one, and only then: an
  // announcement nobody needs would cost the flush an event per write.
  void watchWriteAnswers();

  // The change was parked for good: its local steps are undone and the office is told.
  void refused(const PendingMutation& entry, const QString& error);
  // The write with this key met a session that could not be renewed: it goes again once another
  // session of its account flushes.
  void noteSignInWait(const QString& key);
  void liftSignInWaits(const QString& account);

  QHash<QString, Replayer> replayers_;
  QHash<QString, RefusalUndo> undos_;
  StepObserver observer_;
  bool flushing_ = false;
  std::optional<QString> flushAccount_;
  bool started_ = false;
  int periodMs_ = kFlushPeriodMs;
  QTimer* timer_ = nullptr;
  QMetaObject::Connection connectivityLink_;
  QMetaObject::Connection reachabilityLink_;
  QMetaObject::Connection writeLink_;
  QMetaObject::Connection unansweredLink_;
  // An outage is open: its first way back lifts the back-offs.
  bool outage_ = false;
  // A write's own lack of an answer opened an outage, and nothing since says the server is gone
  // for reads as well (or open for writes again): another such write opens none.
  bool writeOutageSpent_ = false;
  // A flush was asked for by a lift while one ran.
  bool rerun_ = false;
  QTimer* dueTimer_ = nullptr;
  std::optional<QDateTime> dueAt_;
  std::optional<QString> dueAccount_;
  bool dueHeld_ = false;
  // Keys of the writes of `noAnswerAccount_` whose last attempt got no answer.
  QStringList noAnswerKeys_;
  std::optional<QString> noAnswerAccount_;
  // Keys of the writes of `signInAccount_` that met an expired session in session `signInSession_`.
  QStringList signInKeys_;
  std::optional<QString> signInAccount_;
  quint64 signInSession_ = 0;
  // The writes the server took in the running flush, whose "done" may not be written yet.
  QSet<qint64> replayed_;
  // When the oldest and the newest commits that skipped their sync were seen to end (at or after
  // their end); a WAL sync that began after a commit's end covers it.
  std::chrono::steady_clock::time_point oldestUnsynced_;
  std::chrono::steady_clock::time_point newestUnsynced_;
  // The running flush's WAL writer, whose syncs cover its relaxed commits.
  const sql::WalWriteBehind* writeBehind_ = nullptr;
  std::chrono::steady_clock::time_point lastCheckpoint_;
  // Entries claimed ahead by the flush's commit steps, with their payloads to send.
  std::map<qint64, Json> claimed_;
  // The next write's request, sent before the commit step of the one before it.
  std::optional<std::pair<qint64, QCoro::Task<QString>>> sentAhead_;
  bool unsynced_ = false;
  // The commit steps handed to the worker and not taken yet, in order; those taken whose
  // announcements are not made yet; the entries that steps not taken yet claim.
  struct PendingStep;
  std::deque<std::shared_ptr<PendingStep>> pendingSteps_;
  std::vector<std::shared_ptr<PendingStep>> taken_;
  QSet<qint64> asked_;
  // The running flush's queue of steps for the worker.
  std::shared_ptr<sync_manager_detail::StepQueue> stepQueue_;
  // A commit step of this flush went to the account worker: its end goes there too.
  bool workerSteps_ = false;
};

}  // namespace corvel
