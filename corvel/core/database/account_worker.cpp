#include "corvel/core/database/account_worker.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "corvel/core/async/heap_release.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

class AccountWorker::Thread : public QThread {
 public:
  explicit Thread(AccountWorker& owner) : owner_(owner) {}

 protected:
  void run() override { owner_.loop(); }

 private:
  AccountWorker& owner_;
};

namespace {
std::atomic<int> workerConnectionSerial{0};

// The worker's jobs are background work (stores of lists, the outbox's commits), which nothing on
// screen waits for as it waits for the window's own thread or the network's: where cores are few,
// those come first. Linux keeps a nice value per thread; elsewhere Qt's priority does what the
// platform allows. Only lowered, so an unprivileged process can always do it.
void yieldToForeground() {
#if defined(Q_OS_LINUX)
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(nice + AccountWorker::kBackgroundNice, 19));
#else
  QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

StateError closedAccount(const QString& identifier) {
  return StateError(QStringLiteral("The account database of %1 was closed before the work could run.").arg(identifier));
}
}  // namespace

AccountWorker::AccountWorker(QString identifier, quint64 account, Connection connection)
    : identifier_(std::move(identifier)), account_(account), connection_(std::move(connection)) {}

AccountWorker::~AccountWorker() { stop(); }

void AccountWorker::post(Job job, Refusal refused, AtStop atStop) {
  bool queued = false;
  {
    const std::lock_guard guard(lock_);
    if (!stopping_) {
      queue_.push_back(Queued{std::move(job), std::move(refused), atStop});
      if (!started_) {
        started_ = true;
        thread_ = std::make_unique<Thread>(*this);
        thread_->setObjectName(QStringLiteral("accountWorker"));
        thread_->start();
      }
      queued = true;
    }
  }
  if (queued) {
    // Woken once the lock is free: woken inside it, the worker would only wait for it again.
    wake_.notify_one();
    return;
  }
  refused(std::make_exception_ptr(closedAccount(identifier_)));
}

std::optional<AccountWorker::Queued> AccountWorker::next() {
  std::unique_lock guard(lock_);
  wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
  // Once stopping, the queue holds only the jobs that run at stop.
  if (queue_.empty()) return std::nullopt;
  Queued job = std::move(queue_.front());
  queue_.pop_front();
  return job;
}

void AccountWorker::loop() {
  yieldToForeground();
  const QString name = QStringLiteral("corvel_user_worker_%1").arg(++workerConnectionSerial);
  std::exception_ptr openFailure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(connection_.path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(connection_.busyTimeoutMs));
    try {
      if (!db.open()) {
        const QSqlError error = db.lastError();
        throw SqlError(error.text().trimmed(), error.nativeErrorCode());
      }
      // The file is in WAL mode already (the GUI connection made it so); the synchronous level is
      // the connection's own and must match the file's.
      sql::exec(db, QStringLiteral("PRAGMA synchronous=") + connection_.synchronous);
      // Its kept statements are let go below, before the connection closes.
      sql::keepRawStatements(db);
    } catch (...) {
      openFailure = std::current_exception();
    }
    while (std::optional<Queued> queued = next()) {
      if (openFailure) {
        queued->refused(openFailure);
        continue;
      }
      const heap_release::Hold busy;
      queued->job(db);
    }
    sql::forgetKeptStatements(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void AccountWorker::stop() {
  std::deque<Queued> dropped;
  {
    const std::lock_guard guard(lock_);
    stopping_ = true;
    std::deque<Queued> kept;
    for (Queued& queued : queue_) (queued.atStop == AtStop::run ? kept : dropped).push_back(std::move(queued));
    queue_.swap(kept);
    wake_.notify_all();
  }
  for (Queued& queued : dropped) queued.refused(std::make_exception_ptr(closedAccount(identifier_)));
  dropped.clear();
  if (thread_ && QThread::currentThread() != thread_.get()) {
    thread_->wait();
    thread_.reset();
  }
}

namespace account_worker_detail {

namespace {
// The object a hand-back is posted to: one that lives in the awaiting thread.
QObject* receiverIn(QThread* thread) {
  if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread) return app;
  thread_local QObject own;
  return &own;
}
}  // namespace

void HandBack::done(const std::shared_ptr<HandBack>& back) {
  if (QThread::currentThread() == back->thread && back->posting) {
    back->doneInPost = true;
    return;
  }
  QMetaObject::invokeMethod(back->receiver, [back] { back->waiting.resume(); }, Qt::QueuedConnection);
}

bool Posting::await_suspend(std::coroutine_handle<> waiting) {
  back->waiting = waiting;
  back->thread = QThread::currentThread();
  back->receiver = receiverIn(back->thread);
  back->posting = true;
  // The worker is let go before the coroutine waits, as a job's own reference is all it needs.
  std::shared_ptr<AccountWorker> target = std::move(parts->worker);
  target->post(std::move(parts->job), std::move(parts->refused));
  target.reset();
  back->posting = false;
  return !back->doneInPost;
}

}  // namespace account_worker_detail

StateError AccountWorker::closedError(const QString& identifier) { return closedAccount(identifier); }


}  // namespace corvel
