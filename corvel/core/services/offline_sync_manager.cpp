#include "corvel/core/services/offline_sync_manager.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlQuery>
#include <coroutine>
#include <QTimer>
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "corvel/core/async/after_posted_events.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/account_session.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/removed_rows.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/server_reachability.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/open_changes.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace sync_manager_detail {

// The flush's own commits (claims, outcomes) skip their fsync: losing one in a power cut only
// sends its write again under the same key. None stays unsynced for longer than this, and the
// last purge of a flush is synced. An fsync costs milliseconds (far more while the disk is busy
// writing out other files), a replay about one: the flush's WAL writer syncs beside the flush,
// and a commit step syncs itself only when that writer has fallen a whole window behind.
constexpr std::chrono::milliseconds kSyncWindow{1000};
constexpr std::chrono::milliseconds kWriteBehindPeriod{20};
// A long flush copies its WAL into the file this often (on the worker), so the WAL stays small.
constexpr std::chrono::milliseconds kCheckpointPeriod{5000};

// Replaces, at every depth, the temporary ids that the outbox made by their server ids. False
// when one has no server id yet. Other texts, "tmp_" ones typed by a user included, stay as sent.
bool resolveTempIds(const QSqlDatabase& db, Json& value) {
  if (value.is_string()) {
    const QString text = json::toQString(value.get_ref<const std::string&>());
    if (!OutboxService::isGeneratedTempId(text)) return true;
    const auto serverId = OutboxService::resolve(db, text);
    if (!serverId) return false;
    value = json::str(*serverId);
    return true;
  }
  if (value.is_object() || value.is_array()) {
    for (Json& item : value)
      if (!resolveTempIds(db, item)) return false;
  }
  return true;
}

std::optional<ApiException> apiErrorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& api) {
    return api;
  } catch (...) {
  }
  return std::nullopt;
}

// No answer: the network is taken as gone, so the flush ends rather than try the rest.
bool isNoAnswer(const std::exception_ptr& error) {
  const auto api = apiErrorOf(error);
  return api && (!api->statusCode() || *api->statusCode() == 499);
}

// The payload to send for an entry, its temporary ids replaced by server ids; nothing while a
// parent is not on the server yet. The stored payload keeps its temporary ids.
std::optional<Json> resolvedPayload(const QSqlDatabase& db, const PendingMutation& entry) {
  Json payload = entry.payload;
  for (const ParentRef& ref : entry.parentRefs) {
    if (!OutboxService::isGeneratedTempId(ref.parentTempId)) continue;
    const auto serverId = OutboxService::resolve(db, ref.parentTempId);
    if (!serverId) return std::nullopt;
    payload[json::toStd(ref.field)] = json::str(*serverId);
  }
  if (!resolveTempIds(db, payload)) return std::nullopt;
  return payload;
}

std::optional<Json> resolvedPayload(const PendingMutation& entry) {
  return resolvedPayload(DbManager::ensureUserDb(), entry);
}

// Claims an entry ahead inside the commit that marks a write done, so a replay costs one commit
// rather than two. A claim is no promise: one found after a crash is sent again under its key.
// Anything that goes wrong here only leaves the entry to be claimed on its own.
std::optional<Json> claimWithin(const QSqlDatabase& db, const PendingMutation& next, const QString& at) {
  sql::exec(db, QStringLiteral("SAVEPOINT claim_next"));
  try {
    std::optional<Json> payload = resolvedPayload(db, next);
    if (payload && !OutboxService::claim(db, next.id, at)) payload.reset();
    sql::exec(db, QStringLiteral("RELEASE claim_next"));
    return payload;
  } catch (const std::exception&) {
    QSqlQuery undo(db);
    undo.exec(QStringLiteral("ROLLBACK TO claim_next"));
    undo.exec(QStringLiteral("RELEASE claim_next"));
    return std::nullopt;
  }
}

// Whether the text appears inside a key or a text value of the JSON value, at any depth: where it
// can appear in the value's JSON text, without writing that text out.
bool mentions(const Json& value, const std::string& text) {
  if (value.is_string()) return value.get_ref<const std::string&>().find(text) != std::string::npos;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.key().find(text) != std::string::npos || mentions(it.value(), text)) return true;
  } else if (value.is_array()) {
    for (const Json& item : value)
      if (mentions(item, text)) return true;
  }
  return false;
}

// Whether the text appears in the entry's endpoint, parent references or payload.
bool holds(const PendingMutation& next, const QString& text) {
  if (next.endpoint.contains(text)) return true;
  for (const ParentRef& ref : next.parentRefs)
    if (ref.parentTempId.contains(text)) return true;
  return mentions(next.payload, json::toStd(text));
}

bool givesServerId(const QString& op, const std::optional<QString>& tempServerId) {
  return op == QLatin1String("create") && tempServerId && !tempServerId->isEmpty();
}

// Whether the entry needs the commit step of the write before it: that write is a create and its
// temporary id appears in the entry's endpoint, payload or parent references. A plain text search:
// a match in doubt only keeps the entry behind the commit.
bool needsCommitOf(const PendingMutation& next, const QString& op, const std::optional<QString>& tempServerId) {
  return givesServerId(op, tempServerId) && holds(next, *tempServerId);
}

bool needsCommitOf(const PendingMutation& next, const PendingMutation& entry) {
  return needsCommitOf(next, entry.op, entry.tempServerId);
}

// The commit step of a replayed write, made on the GUI thread and run on the account worker.
struct CommitStep {
  PendingMutation entry;
  QString serverId;
  bool relaxed = false;
  // The time stamped on what it writes, formatted on the worker. Empty: the worker reads the system
  // clock itself (the local time costs a look at the time zone file, off the path to the next request).
  std::optional<QDateTime> at;
  QList<PendingMutation> claims;  // entries claimed in the same commit, their payloads resolved
};

// A commit step handed to the worker, and what it left: the flush takes it at a later answer once
// it has ended, or waits for it when it needs what the step did. Its end then costs the GUI thread
// no wake-up of its own (an event and a turn of the loop per write); a flush that must wait for
// it is woken as onAccountWorker would wake it. Shared by both threads.
struct HandedStep {
  std::mutex lock;
  bool done = false;
  std::map<qint64, Json> claimed;
  std::exception_ptr error;
  // When its commit ended, read on the worker: a WAL sync that began later covers it.
  std::chrono::steady_clock::time_point endedAt;
  std::coroutine_handle<> waiting;
  QObject* receiver = nullptr;  // lives on the flush's thread

  static void finish(const std::shared_ptr<HandedStep>& step, std::map<qint64, Json> claimed,
                     std::exception_ptr error) {
    std::coroutine_handle<> waiting;
    {
      const std::lock_guard guard(step->lock);
      step->claimed = std::move(claimed);
      step->error = std::move(error);
      step->endedAt = std::chrono::steady_clock::now();
      step->done = true;
      waiting = std::exchange(step->waiting, nullptr);
    }
    if (waiting) QMetaObject::invokeMethod(step->receiver, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
  }
};

// Awaits a handed step's end; does not suspend when it has ended. Not an aggregate, and what it
// holds is shared: GCC 12 awaits a copy of a named awaiter.
class StepEnd {
 public:
  explicit StepEnd(std::shared_ptr<HandedStep> step) : step_(std::move(step)) {}
  bool await_ready() const {
    const std::lock_guard guard(step_->lock);
    return step_->done;
  }
  bool await_suspend(std::coroutine_handle<> waiting) const {
    const std::lock_guard guard(step_->lock);
    if (step_->done) return false;
    step_->waiting = waiting;
    return true;
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<HandedStep> step_;
};

// The worker connection's levels while a flush's commit steps run on it: SQLite's own checkpoints
// held back (they would sync every few hundred commits; the flush checkpoints itself) and the sync
// level each step asks for. Set at the first step and kept until the flush's end puts them back:
// reading, setting and restoring them around every step cost a fifth of it. Another job that runs
// on the worker meanwhile commits at the same levels; the flush's next synced commit, within the
// sync window, makes its commit durable as well. Touched on the worker's thread only.
struct WorkerLevels {
  bool held = false;
  int synchronous = -1;  // the connection's own levels, put back at the end
  int autocheckpoint = -1;
  bool relaxed = false;
};
thread_local WorkerLevels workerLevels;

int pragmaValue(const QSqlDatabase& db, const QString& name) {
  const auto value = sql::scalar(db, QStringLiteral("PRAGMA ") + name);
  return value ? value->toInt() : -1;
}

void holdWorkerLevels(const QSqlDatabase& db, bool relaxed) {
  WorkerLevels& levels = workerLevels;
  if (!levels.held) {
    levels.synchronous = pragmaValue(db, QStringLiteral("synchronous"));
    levels.autocheckpoint = pragmaValue(db, QStringLiteral("wal_autocheckpoint"));
    if (levels.autocheckpoint > 0) sql::exec(db, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    levels.held = true;
    levels.relaxed = false;
  }
  // Only a connection that syncs every commit (FULL or above) has anything to relax.
  if (levels.synchronous <= 1 || relaxed == levels.relaxed) return;
  sql::exec(db, relaxed ? QStringLiteral("PRAGMA synchronous=NORMAL")
                        : QStringLiteral("PRAGMA synchronous=%1").arg(levels.synchronous));
  levels.relaxed = relaxed;
}

void releaseWorkerLevels(const QSqlDatabase& db) {
  const WorkerLevels levels = std::exchange(workerLevels, WorkerLevels{});
  if (!levels.held) return;
  QSqlQuery query(db);
  if (levels.relaxed) query.exec(QStringLiteral("PRAGMA synchronous=%1").arg(levels.synchronous));
  if (levels.autocheckpoint > 0) query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(levels.autocheckpoint));
}

// A checkpoint handed to the worker without waiting for it: the next commit step waits for it
// there, the GUI thread does not.
void checkpointOnWorker() {
  try {
    account_worker_detail::openWorker()->post([](const QSqlDatabase& db) { sql::checkpoint(db); },
                                              [](std::exception_ptr) {});
  } catch (const std::exception&) {
    // No account open: nothing to copy.
  }
}

// The end of a flush's commit steps, handed to the worker without waiting for it: its levels go
// back, and the WAL the flush grew is copied into the file. The checkpoint adds nothing to
// durability (the flush's last commit synced the WAL), so the flush does not wait for it.
void endWorkerSteps() {
  try {
    account_worker_detail::openWorker()->post(
        [](const QSqlDatabase& db) {
          releaseWorkerLevels(db);
          sql::checkpoint(db);
        },
        [](std::exception_ptr) {
          // The account closed first: its worker's connection went with the levels.
        });
  } catch (const std::exception&) {
    // No account open: nothing to put back.
  }
}

// The server took a change of a record: its row waits for nothing any more, so the next list that
// leaves the record out (a colleague deleted it) takes it away, and the next one that has it
// replaces it. Runs in the commit step's transaction.
void settleRow(const QSqlDatabase& db, const PendingMutation& entry) {
  const std::optional<QString> table = DataSyncService::entityTable(entry.entityType);
  if (!table) return;
  QString id = open_changes::recordIdOf(entry.endpoint, entry.payload);
  if (OutboxService::isGeneratedTempId(id)) id = OutboxService::resolve(db, id).value_or(id);
  if (id.isEmpty()) return;
  try {
    sql::exec(db, QStringLiteral("UPDATE %1 SET sync_status = 'synced' WHERE server_id = ? AND sync_status = 'pending'").arg(*table),
              {id});
  } catch (const SqlError&) {
    // A file from before the sync columns: its rows wait for nothing.
  }
}

// A create's mapping, the move of its local rows and the entry's "done" are in one commit: after
// a crash the write is either still open (and sent again under its key) or done with all of it.
// Runs on the account worker's connection, inside the caller's transaction, its writes vouched
// for by the caller (none puts a temporary id anywhere); returns the payloads to send of the
// entries it claimed. `now` is the time stamped when the step brings none of its own. `remapped`
// receives the temporary id whose rows moved to the server id.
std::map<qint64, Json> applyStep(const QSqlDatabase& db, const CommitStep& step, const QString& now,
                                 std::vector<QString>& remapped) {
  const QString at = step.at ? OutboxService::timestamp(*step.at) : now;
  const PendingMutation& entry = step.entry;
  if (entry.op == QLatin1String("create") && entry.tempServerId) {
    // The remap first: it looks up where the id sits while the connection has seen no write
    // since the last one vouched for.
    if (DataSyncService::remapEntityId(db, entry.entityType, *entry.tempServerId, step.serverId)) {
      remapped.push_back(*entry.tempServerId);
      // A change queued under the temporary id changes the record under its server id.
      open_changes::remapped(*entry.tempServerId, step.serverId);
    }
    OutboxService::recordMapping(db, entry.entityType, *entry.tempServerId, step.serverId, at);
  } else if (entry.op == QLatin1String("update")) {
    settleRow(db, entry);
  }
  OutboxService::markDone(db, entry.id, at);
  std::map<qint64, Json> claimed;
  for (const PendingMutation& next : step.claims)
    if (std::optional<Json> payload = claimWithin(db, next, at)) claimed.emplace(next.id, std::move(*payload));
  return claimed;
}

// The commit steps handed to the worker and not begun. The worker commits all those that wait when
// it comes to them in one transaction: a worker that falls behind the answers catches up with one
// commit (its locks, its WAL pages, its sync) for several writes, each still all or nothing. Once a
// commit fails nothing after it is written: the flush ends on that failure.
struct StepQueue {
  std::mutex lock;
  std::vector<std::pair<CommitStep, std::shared_ptr<HandedStep>>> waiting;
  bool draining = false;  // a job of the worker's takes what is queued
  bool wanted = false;    // the flush waits for every step queued: the job takes even a few
  std::exception_ptr failed;
};

// Fails every step still waiting, with the queue's failure.
void failWaiting(StepQueue& queue, std::exception_ptr reason) {
  std::vector<std::pair<CommitStep, std::shared_ptr<HandedStep>>> left;
  {
    const std::lock_guard guard(queue.lock);
    if (!queue.failed) queue.failed = reason;
    reason = queue.failed;
    left.swap(queue.waiting);
    queue.draining = false;
  }
  for (auto& [step, handed] : left) HandedStep::finish(handed, {}, reason);
}

// On the worker: commits what waits, batch after batch, until nothing does.
void drainSteps(const QSqlDatabase& db, StepQueue& queue) {
  for (;;) {
    std::vector<std::pair<CommitStep, std::shared_ptr<HandedStep>>> batch;
    {
      const std::lock_guard guard(queue.lock);
      // Without a flush that waits, a few steps are left for the next wake: their commit is
      // shared with the steps that come meanwhile.
      if (queue.waiting.empty() || queue.failed ||
          (!queue.wanted && std::ssize(queue.waiting) < OfflineSyncManager::kStepsPerCommit)) {
        queue.draining = false;
        if (queue.waiting.empty()) queue.wanted = false;
        break;
      }
      batch.swap(queue.waiting);
    }
    std::vector<std::map<qint64, Json>> claimed;
    std::vector<QString> remapped;
    // The batch's lines ("✅ Remapped ...") go to the console in one write.
    const ConsoleLines lines;
    try {
      bool relaxed = true;
      for (const auto& [step, handed] : batch) relaxed = relaxed && step.relaxed;
      holdWorkerLevels(db, relaxed);
      // Immediate: the remap reads before it writes, and the GUI connection may write meanwhile.
      sql::Transaction transaction(db, sql::Transaction::Mode::Immediate);
      // Nothing of the steps puts a temporary id anywhere: only their first remap looks at the file.
      DataSyncService::OwnWrites own(db);
      // One reading of the local time for the batch: each costs a look at the time zone file.
      const QString now = OutboxService::timestamp(QDateTime::currentDateTime());
      for (const auto& [step, handed] : batch) claimed.push_back(applyStep(db, step, now, remapped));
      transaction.commit();
      own.vouch();
      // The remaps are in the file: what they carried from each temporary id waits no more.
      for (const QString& tempId : remapped) removal_log::release(tempId);
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      for (auto& [step, handed] : batch) HandedStep::finish(handed, {}, failure);
      failWaiting(queue, failure);
      return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) HandedStep::finish(batch[i].second, std::move(claimed[i]), nullptr);
  }
}

// Hands what waits in the queue to the worker, unless a job of its takes the queue already. With
// `all`, the flush waits for every step queued so far: none is left for a later wake.
void wakeDrain(const std::shared_ptr<StepQueue>& queue, bool all) {
  {
    const std::lock_guard guard(queue->lock);
    if (all && !queue->waiting.empty()) queue->wanted = true;
    if (queue->draining || queue->waiting.empty()) return;
    queue->draining = true;
  }
  try {
    account_worker_detail::openWorker()->post([queue](const QSqlDatabase& db) { drainSteps(db, *queue); },
                                              [queue](std::exception_ptr reason) { failWaiting(*queue, reason); });
  } catch (...) {
    failWaiting(*queue, std::current_exception());  // no account open
  }
}

// Queues a step for the worker. The worker is woken for every few steps, not for each: their
// commit is one (see StepQueue), and the claims made steps ahead leave it the time. Whoever needs
// a step's end sooner wakes it (wakeDrain).
void handStep(const std::shared_ptr<StepQueue>& queue, CommitStep step, const std::shared_ptr<HandedStep>& handed) {
  bool wake = false;
  std::exception_ptr failed;
  {
    const std::lock_guard guard(queue->lock);
    failed = queue->failed;
    if (!failed) {
      queue->waiting.emplace_back(std::move(step), handed);
      wake = !queue->draining && std::ssize(queue->waiting) >= OfflineSyncManager::kStepsPerCommit;
    }
  }
  if (failed) {
    HandedStep::finish(handed, {}, failed);
    return;
  }
  if (wake) wakeDrain(queue, false);
}

// Resumes the flush once a request it sent is out: written to the network, or ended, or its reply
// gone. Qt takes a request's body from this thread in an event of its own, when the network thread
// asks for it; what this thread does before that event lies on the request's way to the server.
class RequestOut {
 public:
  RequestOut(QNetworkReply* reply, QObject* receiver) : reply_(reply), receiver_(receiver) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    auto* context = new QObject;  // holds the connections, and goes with the wait
    auto once = std::make_shared<bool>(false);
    auto out = [context, once, waiting, receiver = receiver_] {
      if (std::exchange(*once, true)) return;
      // Queued: the flush never runs inside the reply's signal.
      QMetaObject::invokeMethod(
          receiver,
          [context, waiting] {
            delete context;
            waiting.resume();
          },
          Qt::QueuedConnection);
    };
    QObject::connect(reply_, &QNetworkReply::requestSent, context, out);
    QObject::connect(reply_, &QNetworkReply::finished, context, out);
    QObject::connect(reply_, &QObject::destroyed, context, out);
  }
  void await_resume() const noexcept {}

 private:
  QNetworkReply* reply_;
  QObject* receiver_;
};

QString afterSeconds(qint64 seconds) { return OutboxService::timestamp(appClock().now().addSecs(seconds)); }
QString farFuture() { return OutboxService::timestamp(appClock().now().addDays(OfflineSyncManager::kFarFutureDays)); }

}  // namespace sync_manager_detail

using namespace sync_manager_detail;

OfflineSyncManager& OfflineSyncManager::instance() {
  static OfflineSyncManager* manager = new OfflineSyncManager;  // lives until the process ends
  return *manager;
}

void OfflineSyncManager::registerReplayer(const QString& entityType, Replayer replayer) {
  replayers_.insert(entityType, std::move(replayer));
}

void OfflineSyncManager::registerRefusalUndo(const QString& entityType, RefusalUndo undo) {
  undos_.insert(entityType, std::move(undo));
}

void OfflineSyncManager::refused(const PendingMutation& entry, const QString& error) {
  // The record as the office named it in the change, so that it knows which one was refused.
  QString name;
  for (const char* key : {"name", "session_title", "administrative_work_name", "title", "notice_type"}) {
    const Json* value = json::find(entry.payload, key);
    if (value && value->is_string() && !json::textForm(*value).trimmed().isEmpty()) {
      name = json::textForm(*value).trimmed();
      break;
    }
  }
  if (entry.op != QLatin1String("update") && entry.op != QLatin1String("delete")) {
    // A create the server refused keeps its row, marked as not saved where it is listed (and the
    // pages list it among the rejected). Parked, it gets no server id: what the office changed
    // under its temporary id waits no more.
    if (entry.tempServerId) {
      removal_log::release(*entry.tempServerId);
      DataSyncService::markRefused(entry.entityType, *entry.tempServerId);
    }
    RefreshService::instance().notify(refreshTypeFor(entry.entityType));
    emit writeRefused(entry.entityType, entry.op, name, error);
    return;
  }
  // Only what was refused is undone: a later open change of the record keeps its effect (the
  // copies show it, and the server's answer to it settles the record).
  const bool laterChange = open_changes::hasOtherChange(entry.id);
  // Its places are let go first, so that what the undo reads again is stored.
  removal_log::closeChange(entry.id, false);
  if (!laterChange) {
    if (const auto undo = undos_.constFind(entry.entityType); undo != undos_.constEnd()) {
      try {
        (*undo)(entry);
      } catch (const std::exception& failure) {
        consoleLine(QStringLiteral("⚠️ A refused ") + entry.entityType + QStringLiteral(" change was not undone: ") +
                    QString::fromUtf8(failure.what()));
      }
    }
  }
  open_changes::answered(entry.id, false);
  RefreshService::instance().notify(refreshTypeFor(entry.entityType));
  emit writeRefused(entry.entityType, entry.op, name, error);
}

void OfflineSyncManager::noteSignInWait(const QString& key) {
  const std::optional<QString> account = DbManager::openUserIdentifier();
  if (!account || key.isEmpty()) return;
  if (signInAccount_ != account) signInKeys_.clear();
  signInAccount_ = account;
  signInSession_ = account_session::sessionSerial();
  if (!signInKeys_.contains(key)) signInKeys_ << key;
}

void OfflineSyncManager::liftSignInWaits(const QString& account) {
  // Kept in memory only: after a restart such writes wait out their back-off.
  if (signInKeys_.isEmpty() || signInAccount_ != account || signInSession_ == account_session::sessionSerial()) return;
  OutboxService::resetBackoff(std::exchange(signInKeys_, {}));
}

void OfflineSyncManager::start() {
  if (started_) return;
  started_ = true;
  // A server found unreachable before the triggers were in place: its way back still lifts.
  outage_ = ServerReachability::instance().isOffline();
  connectivityLink_ = connect(&ConnectivityService::instance(), &ConnectivityService::onConnectivityChanged, this,
                              [this](bool connected) {
                                if (connected)
                                  noteWayBack();
                                else
                                  noteConnectionLost();
                              });
  // The server answers again after a request that got none; or it answers for the first time while
  // the platform reports no connection, and what was queued meanwhile was never tried. A first
  // answer while the platform reports a connection opens nothing that was closed.
  reachabilityLink_ = connect(&ServerReachability::instance(), &ServerReachability::answering, this,
                              [this](bool afterNoAnswer) {
                                if (afterNoAnswer || !ConnectivityService::instance().platformReportsConnection())
                                  noteWayBack();
                              });
  unansweredLink_ = connect(&ServerReachability::instance(), &ServerReachability::unanswered, this,
                            [this](bool byWrite) { noteUnanswered(byWrite); });
  watchWriteAnswers();
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { async::runDetached(flush()); });
  timer_->start(periodMs_);
  dueTimer_ = new QTimer(this);
  dueTimer_->setSingleShot(true);
  connect(dueTimer_, &QTimer::timeout, this, [this] { runDueFlush(); });
}

void OfflineSyncManager::stop() {
  disconnect(connectivityLink_);
  disconnect(reachabilityLink_);
  disconnect(unansweredLink_);
  for (QTimer** owned : {&timer_, &dueTimer_}) {
    if (!*owned) continue;
    (*owned)->stop();
    (*owned)->deleteLater();
    *owned = nullptr;
  }
  dueAt_.reset();
  dueAccount_.reset();
  outage_ = false;
  writeOutageSpent_ = false;
  rerun_ = false;
  started_ = false;
  watchWriteAnswers();
}

void OfflineSyncManager::watchWriteAnswers() {
  const bool wanted = started_ && (!noAnswerKeys_.isEmpty() || writeOutageSpent_);
  if (wanted == bool(writeLink_)) return;
  if (wanted) {
    writeLink_ = connect(&ServerReachability::instance(), &ServerReachability::writeAnswered, this, [this] {
      writeOutageSpent_ = false;
      liftNoAnswerBackoffs();
      watchWriteAnswers();
    });
  } else {
    disconnect(writeLink_);
    writeLink_ = {};
  }
}

void OfflineSyncManager::noteUnanswered(bool byWrite) {
  if (!byWrite) {
    outage_ = true;
    writeOutageSpent_ = false;
  } else if (!writeOutageSpent_) {
    outage_ = true;
    writeOutageSpent_ = true;
  }
  watchWriteAnswers();
}

void OfflineSyncManager::noteConnectionLost() {
  outage_ = true;
  writeOutageSpent_ = false;
  watchWriteAnswers();
}

void OfflineSyncManager::noteWayBack() {
  if (!std::exchange(outage_, false)) {
    // No outage since the last way back (a read answered after a write was dropped): only what is
    // due goes.
    async::runDetached(flush());
    return;
  }
  if (DbManager::hasUser()) OutboxService::endBackoffs();
  flushSoon();
}

void OfflineSyncManager::flushSoon() {
  if (flushing_)
    rerun_ = true;
  else
    async::runDetached(flush());
}

void OfflineSyncManager::scheduleDueFlush(const QString& account) {
  if (!started_ || !dueTimer_ || DbManager::openUserIdentifier() != account) return;
  const bool atOnce = std::exchange(rerun_, false);
  std::optional<QDateTime> at;
  if (atOnce) {
    at = appClock().now();
  } else if (const std::optional<QString> next = OutboxService::nextBackoffEnd()) {
    at = iso::parse(*next);
  }
  dueTimer_->stop();
  dueAt_ = at;
  dueAccount_ = at ? std::optional<QString>(account) : std::nullopt;
  if (!at || dueHeld_) return;
  // Never a turn of busy waiting on a time a millisecond or less away, nor past what a timer holds.
  constexpr qint64 kLeastMs = 100;
  constexpr qint64 kMostMs = 24LL * 3600 * 1000;
  const qint64 ms = appClock().now().msecsTo(*at);
  dueTimer_->start(atOnce ? 0 : int(std::clamp(ms, kLeastMs, kMostMs)));
}

void OfflineSyncManager::runDueFlush() {
  const std::optional<QString> account = std::exchange(dueAccount_, std::nullopt);
  dueAt_.reset();
  // Set for an account that is no longer open: that account's next opening flushes it.
  if (!account || DbManager::openUserIdentifier() != account) return;
  // A flush that runs now read what was due before this back-off ended: another follows it at
  // once, or the write that just became due would wait for a later back-off's end.
  flushSoon();
}

bool OfflineSyncManager::hasLeftFlushAccount() const {
  return flushing_ && flushAccount_ && DbManager::openUserIdentifier() != flushAccount_;
}

QCoro::Task<void> OfflineSyncManager::flushNow() {
  if (DbManager::hasUser()) OutboxService::resetNetworkBackoff();
  co_await flush();
}

void OfflineSyncManager::noteNoAnswer(const QString& key) {
  const std::optional<QString> account = DbManager::openUserIdentifier();
  if (!account || key.isEmpty()) return;
  if (noAnswerAccount_ != account) {
    noAnswerKeys_.clear();
    noAnswerAccount_ = account;
  }
  if (!noAnswerKeys_.contains(key)) noAnswerKeys_ << key;
  watchWriteAnswers();
}

void OfflineSyncManager::liftNoAnswerBackoffs() {
  if (noAnswerKeys_.isEmpty()) return;
  const QStringList keys = std::exchange(noAnswerKeys_, {});
  watchWriteAnswers();
  // Kept in memory only: after a restart such writes simply wait out their back-off.
  if (!DbManager::hasUser() || DbManager::openUserIdentifier() != noAnswerAccount_) return;
  if (OutboxService::resetBackoff(keys) > 0) flushSoon();
}

int OfflineSyncManager::backoffSeconds(int attempts) {
  const int n = std::clamp(attempts, 0, kBackoffExponentLimit);
  return std::clamp(kBackoffBaseSeconds * (1 << n), kBackoffBaseSeconds, kBackoffMaxSeconds);
}

QString OfflineSyncManager::backoffUntil(int attempts) { return afterSeconds(backoffSeconds(attempts)); }

bool OfflineSyncManager::isTransient(const std::exception_ptr& error) {
  const auto api = apiErrorOf(error);
  if (!api) return false;
  const auto status = api->statusCode();
  return !status || *status == 499 || *status == 408 || *status == 429 || *status >= 500;
}

bool OfflineSyncManager::isUnauthorized(const std::exception_ptr& error) {
  const auto api = apiErrorOf(error);
  return api && api->statusCode() == 401;
}

QString OfflineSyncManager::errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& api) {
    // Each reason once: a server's message often repeats its first error.
    QStringList lines{api.message()};
    const auto add = [&lines](const QString& line) {
      if (!lines.contains(line)) lines << line;
    };
    if (const auto& errors = api.errors()) {
      for (const Json& value : *errors) {
        if (value.is_array()) {
          for (const Json& item : value) add(json::textForm(item));
        } else {
          add(json::textForm(value));
        }
      }
    }
    return lines.join(QLatin1Char('\n'));
  } catch (const std::exception& other) {
    return QString::fromUtf8(other.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

RefreshType OfflineSyncManager::refreshTypeFor(const QString& entityType) {
  if (entityType == QLatin1String("client") || entityType == QLatin1String("corporate_client")) return RefreshType::client;
  if (entityType == QLatin1String("case")) return RefreshType::caseEntity;
  if (entityType == QLatin1String("session")) return RefreshType::session;
  if (entityType == QLatin1String("opponent")) return RefreshType::opponent;
  if (entityType == QLatin1String("administrative_work")) return RefreshType::administrativeWork;
  if (entityType == QLatin1String("court_officer_report")) return RefreshType::courtOfficerReport;
  return RefreshType::all;
}

bool OfflineSyncManager::mayRelaxSync() {
  if (!unsynced_) return true;
  if (writeBehind_) {
    if (const auto from = writeBehind_->syncedFrom()) {
      if (*from > newestUnsynced_) {
        unsynced_ = false;  // every relaxed commit had ended when that sync began
        return true;
      }
      // The commits seen before it began are covered; any other one is younger than it.
      oldestUnsynced_ = std::max(oldestUnsynced_, *from);
    }
  }
  return std::chrono::steady_clock::now() - oldestUnsynced_ < kSyncWindow;
}

void OfflineSyncManager::noteCommit(bool relaxed, bool checkpoint) {
  noteCommit(relaxed, checkpoint, std::chrono::steady_clock::now());
}

void OfflineSyncManager::noteCommit(bool relaxed, bool checkpoint, std::chrono::steady_clock::time_point endedAt) {
  if (!relaxed) {
    unsynced_ = false;
    // The flush holds SQLite's own checkpoints back (each one syncs) and checkpoints itself.
    if (checkpoint) sql::checkpoint(DbManager::ensureUserDb());
    return;
  }
  if (!unsynced_) {
    unsynced_ = true;
    oldestUnsynced_ = endedAt;
  }
  newestUnsynced_ = endedAt;
}

QCoro::Task<void> OfflineSyncManager::flush() {
  if (flushing_) co_return;
  flushing_ = true;
  // Ends the flush however it ends: returns, early exits and errors that reach the caller.
  struct FlushEnd {
    OfflineSyncManager* manager;
    ~FlushEnd() {
      manager->flushing_ = false;
      // Entries claimed ahead stay open ("syncing" until the next flush resets it). A request sent
      // ahead is settled before the flush ends on its own; one left here only on an unforeseen
      // error runs on without anyone reading its answer, and its write goes out again under its key.
      manager->sentAhead_.reset();
      // Commit steps not collected (the flush ended on an error) are committed all the same, while
      // their account is open; their claims stay open.
      manager->pendingSteps_.clear();
      manager->taken_.clear();
      manager->asked_.clear();
      const std::shared_ptr<StepQueue> queue = std::exchange(manager->stepQueue_, nullptr);
      manager->claimed_.clear();
      if (std::exchange(manager->workerSteps_, false) && DbManager::openUserIdentifier() == manager->flushAccount_) {
        if (queue) wakeDrain(queue, true);
        endWorkerSteps();
      }
      if (const std::optional<QString> account = std::exchange(manager->flushAccount_, std::nullopt)) {
        try {
          manager->scheduleDueFlush(*account);
        } catch (...) {
          // The outbox could not be read: the minute's flush comes all the same.
        }
      }
      manager->writeBehind_ = nullptr;
      manager->replayed_.clear();
      DataSyncService::forgetTempIdLocations();
      // A flush that ended early did not announce every write the server took.
      open_changes::reconcile();
      emit manager->syncState();
    }
  };
  const FlushEnd end{this};

  if (!DbManager::hasUser()) co_return;
  const bool connected = co_await ConnectivityService::instance().isConnected();
  if (!connected || !DbManager::hasUser()) co_return;
  DbManager::ensureUserDb();
  const std::optional<QString> account = DbManager::openUserIdentifier();
  if (!account) co_return;
  flushAccount_ = account;
  // A write that met an expired session waits for the next one: a new sign-in lets it go.
  liftSignInWaits(*account);
  // The order of a record's changes is read from what the outbox's file holds now.
  open_changes::reconcile();
  stepQueue_ = std::make_shared<StepQueue>();
  const sql::ManualCheckpoints checkpoints(DbManager::ensureUserDb());
  // The relaxed commits' pages go to the disk while the flush runs, not all at its synced end.
  const sql::WalWriteBehind writeBehind(DbManager::ensureUserDb(), kWriteBehindPeriod);
  writeBehind_ = &writeBehind;
  lastCheckpoint_ = std::chrono::steady_clock::now();
  DataSyncService::forgetTempIdLocations();

  OutboxService::resetStuckSyncing();
  emit syncState();

  for (bool progress = true; progress;) {
    progress = false;
    const QList<PendingMutation> due = OutboxService::pending();
    if (due.isEmpty()) break;
    for (qsizetype i = 0; i < due.size(); ++i) {
      const PendingMutation& entry = due[i];
      const bool wasSentAhead = sentAhead_ && sentAhead_->first == entry.id;
      // A record's changes go in the order made: one waits while an older change of its record is
      // open (backing off, or skipped in this pass). A claim made ahead for it is given back at the
      // pass's end.
      if (!wasSentAhead && open_changes::waitsBehindOlder(entry, replayed_)) continue;
      // An entry not sent ahead may need what the last commit step did (its claim, its parent's id).
      if (!wasSentAhead && !co_await collectStep(*account)) co_return;
      std::optional<Json> claimed;
      if (const auto found = claimed_.find(entry.id); found != claimed_.end()) {
        claimed = std::move(found->second);
        claimed_.erase(found);
      }
      std::optional<QCoro::Task<QString>> request;
      if (sentAhead_ && sentAhead_->first == entry.id) request = std::move(sentAhead_->second);
      sentAhead_.reset();
      // Made before the await: GCC 12 mishandles aggregate temporaries inside a co_await expression.
      QCoro::Task<Outcome> step = replayOne(entry, *account, due, i, std::move(claimed), std::move(request));
      const Outcome outcome = co_await std::move(step);
      if (outcome == Outcome::leftAccount || outcome == Outcome::endFlush || DbManager::openUserIdentifier() != account) {
        co_await settleAhead();
        co_return;
      }
      if (outcome == Outcome::replayed) progress = true;
    }
    if (!co_await collectStep(*account)) co_return;
    co_await settleAhead();
    releaseClaimedAhead();  // none is left at a pass's end, unless an entry was skipped
  }
  observe(SyncStep::beforePurge, 0);
  OutboxService::purgeDone();  // synced: the flush's relaxed commits become durable with it
  // The checkpoint is the worker's when its commit steps grew the WAL (see endWorkerSteps).
  noteCommit(false, !workerSteps_);
}

struct OfflineSyncManager::PendingStep {
  std::shared_ptr<HandedStep> handed;
  bool relaxed = false;
  // What a later write may need of it: the temporary id it gives a server id to.
  QString op;
  std::optional<QString> tempServerId;
  QList<qint64> asked;  // the entries it claims
  // What is done once its commit is in.
  QList<OutboxFile> files;
  RefreshType refreshType = RefreshType::all;
  QString key;
  qint64 id = 0;
};

QCoro::Task<bool> OfflineSyncManager::collectStep(QString account) {
  const bool same = co_await takeSteps(std::move(account), true);
  if (same) announceSteps();
  co_return same;
}

QCoro::Task<bool> OfflineSyncManager::takeSteps(QString account, bool all) {
  // Steps still queued here are handed over now: the flush waits for them. Only while the account
  // they belong to is open: another account's worker must never commit them, and they fail.
  if (all && !pendingSteps_.empty() && stepQueue_) {
    if (DbManager::openUserIdentifier() == account)
      wakeDrain(stepQueue_, true);
    else
      failWaiting(*stepQueue_, std::make_exception_ptr(AccountWorker::closedError(account)));
  }
  while (!pendingSteps_.empty()) {
    const std::shared_ptr<PendingStep> pending = pendingSteps_.front();
    const StepEnd end(pending->handed);
    if (!all && !end.await_ready()) break;
    co_await end;
    pendingSteps_.pop_front();
    for (const qint64 id : pending->asked) asked_.remove(id);
    HandedStep& handed = *pending->handed;  // ended: the worker touches it no more
    if (handed.error || DbManager::openUserIdentifier() != account) {
      co_await settleAhead();
      if (DbManager::openUserIdentifier() != account) co_return false;
      std::rethrow_exception(handed.error);
    }
    claimed_.merge(handed.claimed);
    taken_.push_back(pending);
  }
  co_return true;
}

bool OfflineSyncManager::needsPendingStep(const PendingMutation& next) const {
  // The outbox's temporary ids begin "tmp_": a write that holds that text nowhere needs none of
  // the steps that give such an id its server id, and is read once rather than once per step.
  std::optional<bool> holdsTempText;
  for (const std::shared_ptr<PendingStep>& pending : pendingSteps_) {
    if (!givesServerId(pending->op, pending->tempServerId)) continue;
    if (pending->tempServerId->startsWith(QLatin1String("tmp_"))) {
      if (!holdsTempText) holdsTempText = holds(next, QStringLiteral("tmp_"));
      if (!*holdsTempText) continue;
    }
    if (holds(next, *pending->tempServerId)) return true;
  }
  return false;
}

void OfflineSyncManager::announceSteps() {
  for (const std::shared_ptr<PendingStep>& pending : std::exchange(taken_, {})) {
    // The checkpoint is the worker's, after the step: this thread hands the next request over meanwhile.
    noteCommit(pending->relaxed, false, pending->handed->endedAt);
    if (const auto now = std::chrono::steady_clock::now();
        !pending->relaxed || now - lastCheckpoint_ >= kCheckpointPeriod) {
      lastCheckpoint_ = now;
      checkpointOnWorker();
    }
    OutboxService::announceCount();

    if (noAnswerKeys_.removeOne(pending->key)) watchWriteAnswers();

    // The server has the change: its record is the server's again for every answer asked for now.
    open_changes::answered(pending->id, true);
    observe(SyncStep::beforeFileCleanup, pending->id);
    OutboxService::deleteCopies(pending->files);
    RefreshService::instance().notify(pending->refreshType);
  }
}

void OfflineSyncManager::releaseClaimedAhead() {
  if (claimed_.empty()) return;
  QList<qint64> ids;
  for (const auto& [id, payload] : claimed_) ids << id;
  claimed_.clear();
  const sql::RelaxedSync relax(DbManager::ensureUserDb());
  OutboxService::releaseClaims(ids);
  noteCommit(true);
}

QCoro::Task<void> OfflineSyncManager::settleAhead() {
  std::optional<std::pair<qint64, QCoro::Task<QString>>> ahead = std::exchange(sentAhead_, std::nullopt);
  if (!ahead) co_return;
  try {
    co_await std::move(ahead->second);
  } catch (...) {
    // Its write stays open whatever the answer: it goes out again under its key.
  }
}

bool OfflineSyncManager::sendAhead(const PendingMutation& next) {
  std::optional<Json> payload;
  if (const auto found = claimed_.find(next.id); found != claimed_.end()) {
    // Claimed, its payload resolved, by an earlier commit step.
    payload = std::move(found->second);
    claimed_.erase(found);
  } else {
    bool won = false;
    try {
      payload = resolvedPayload(next);
      if (!payload) return false;  // a parent of its own is not on the server yet
      const sql::RelaxedSync relax(DbManager::ensureUserDb());
      won = OutboxService::claim(next.id);
    } catch (const std::exception&) {
      return false;  // it takes the usual way, after the commit
    }
    if (!won) return false;  // discarded meanwhile
    noteCommit(true);
  }
  const Replayer replayer = replayers_.value(next.entityType);
  QCoro::Task<QString> request = replayer(next, std::move(*payload));
  sentAhead_.emplace(next.id, std::move(request));
  observe(SyncStep::claimed, next.id);
  return true;
}

QCoro::Task<OfflineSyncManager::Outcome> OfflineSyncManager::replayOne(PendingMutation entry, QString account,
                                                                       QList<PendingMutation> due, qsizetype at,
                                                                       std::optional<Json> claimed,
                                                                       std::optional<QCoro::Task<QString>> request) {
  if (!request) {
    Json payload;
    if (claimed) {
      // Claimed, its payload resolved, by the commit step of a write before it.
      payload = std::move(*claimed);
    } else {
      std::optional<Json> resolved = resolvedPayload(entry);
      if (!resolved) co_return Outcome::skipped;  // a parent is not on the server yet
      payload = std::move(*resolved);
    }

    const auto found = replayers_.constFind(entry.entityType);
    if (found == replayers_.constEnd()) {
      OutboxService::markFailed(entry.id, QStringLiteral("no replay handler for ") + entry.entityType, farFuture());
      open_changes::answered(entry.id, false);
      co_return Outcome::failed;
    }
    const Replayer replayer = *found;  // a copy: the table may change while the request runs

    if (!claimed) {
      bool won = false;
      {
        const sql::RelaxedSync relax(DbManager::ensureUserDb());
        won = OutboxService::claim(entry.id);
      }
      if (!won) co_return Outcome::skipped;
      noteCommit(true);
    }
    observe(SyncStep::claimed, entry.id);
    request.emplace(replayer(entry, payload));
  }

  QString serverId;
  std::exception_ptr failure;
  try {
    serverId = co_await std::move(*request);
  } catch (...) {
    failure = std::current_exception();
  }
  request.reset();
  // The commit steps before this write's that have ended: what they claimed is taken at once,
  // what they announce waits, on success, until the next request is on its way.
  if (!co_await takeSteps(account, false)) co_return Outcome::leftAccount;
  // Another account's database is open now: nothing of this flush may be written into it.
  if (DbManager::openUserIdentifier() != account) co_return Outcome::leftAccount;

  if (failure) {
    if (!co_await takeSteps(account, true)) co_return Outcome::leftAccount;
    announceSteps();
    const QString error = errorText(failure);
    const bool unanswered = isNoAnswer(failure);
    const bool signedOut = isUnauthorized(failure);
    if (unanswered || signedOut) {
      releaseClaimedAhead();
      // Synced: the flush ends here, with everything it did made durable.
      OutboxService::markFailed(entry.id, error, backoffUntil(entry.attempts));
      noteCommit(false);
      // No answer: the network is taken as gone. The session could not be renewed: every other
      // write would meet the same; this one waits for the account's next sign-in.
      if (unanswered)
        noteNoAnswer(entry.localUuid);
      else
        noteSignInWait(entry.localUuid);
      co_return Outcome::endFlush;
    }
    // The server's trouble is no judgement of the change: it waits and backs off, however long the
    // trouble lasts. Only a refusal of the change itself parks it.
    const bool retry = isTransient(failure);
    const QString nextAttempt = retry ? backoffUntil(entry.attempts) : farFuture();
    {
      const sql::RelaxedSync relax(DbManager::ensureUserDb());
      OutboxService::markFailed(entry.id, error, nextAttempt);
    }
    noteCommit(true);
    if (!retry) refused(entry, error);
    co_return Outcome::failed;
  }

  // The server has the write. When the next write needs nothing of this one's commit step (it
  // holds no temporary id of this create), it goes out first, and the commit step runs on the
  // account worker while its request is in flight: this thread stays free to hand the request to
  // the network. One that does need it is claimed in the commit and goes out after it. The commit
  // also claims the writes a few places further on, those that need nothing of a commit not made
  // yet (claimWithin resolves them there): their requests then need no commit of their own, and
  // no wait for a worker that has fallen a step or two behind.
  // Read through const: a write through the shared list would copy all of it.
  const QList<PendingMutation>& pass = due;
  replayed_.insert(entry.id);
  const PendingMutation* next = at + 1 < pass.size() ? &pass[at + 1] : nullptr;
  // A next write that waits behind an older change of its record is neither sent nor claimed here.
  if (next && open_changes::waitsBehindOlder(*next, replayed_)) next = nullptr;
  CommitStep commit;
  QPointer<QNetworkReply> aheadReply;
  if (next && replayers_.contains(next->entityType)) {
    if (needsCommitOf(*next, entry)) {
      if (!claimed_.contains(next->id) && !asked_.contains(next->id)) commit.claims << *next;
    } else {
      // Its claim, or a record it names, may still wait in a step on the worker.
      if ((!claimed_.contains(next->id) || needsPendingStep(*next)) && !co_await takeSteps(account, true))
        co_return Outcome::leftAccount;
      bool sent = false;
      {
        const StartedRequest started;
        sent = sendAhead(*next);
        aheadReply = started.reply();
      }
      if (!sent && !claimed_.contains(next->id)) commit.claims << *next;
    }
  }
  for (qsizetype j = at + 2; j < pass.size() && j < at + 2 + kClaimsAhead; ++j) {
    const PendingMutation& ahead = pass[j];
    if (replayers_.contains(ahead.entityType) && !claimed_.contains(ahead.id) && !asked_.contains(ahead.id))
      commit.claims << ahead;
  }

  // The steps before are announced, and this write's commit step handed to the worker, once the
  // request sent ahead is out: until then this thread has the request's body to hand over, and
  // after it the work overlaps the server's. Against a server on the same machine, the flush ran
  // a tenth faster for it on eight cores, and within the machine's spread on two (where that
  // server's work and this thread's share the cores). Without a request sent ahead, a turn
  // of the loop later, after the events that wait: done at once instead, the flush ran a tenth
  // slower on two cores. The flush does not wait for the step here: it takes it when it needs what
  // the step did (takeSteps).
  if (aheadReply && !aheadReply->isFinished()) {
    const RequestOut out(aheadReply, this);
    co_await out;
  } else {
    co_await async::AfterPostedEvents{};
  }
  if (DbManager::openUserIdentifier() != account) co_return Outcome::leftAccount;
  announceSteps();

  // A database error from here on ends the flush and reaches its caller, leaving the entry
  // "syncing": the next flush sends it again under its key, rather than park a write the server
  // applied. A request sent ahead is awaited before, and its write left "syncing" as well.
  observe(SyncStep::beforeCommit, entry.id);
  auto pending = std::make_shared<PendingStep>();
  pending->handed = std::make_shared<HandedStep>();
  pending->handed->receiver = this;
  pending->relaxed = mayRelaxSync();
  pending->op = entry.op;
  pending->tempServerId = entry.tempServerId;
  for (const PendingMutation& claim : commit.claims) {
    pending->asked << claim.id;
    asked_.insert(claim.id);
  }
  pending->files = entry.files;
  pending->refreshType = refreshTypeFor(entry.entityType);
  pending->key = entry.localUuid;
  pending->id = entry.id;
  commit.entry = std::move(entry);
  commit.serverId = serverId;
  commit.relaxed = pending->relaxed;
  if (!dynamic_cast<const SystemClock*>(&appClock())) commit.at = appClock().now();
  workerSteps_ = true;
  pendingSteps_.push_back(pending);
  handStep(stepQueue_, std::move(commit), pending->handed);
  co_return Outcome::replayed;
}

}  // namespace corvel
