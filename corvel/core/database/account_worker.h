#pragma once
// The one thread that writes an account file's long lists: it holds a connection of its own to the
// open account's file and runs the jobs handed to it one after another, in the order given, so two
// stores of one list land in the order their loads were started. A coroutine on the GUI thread
// awaits a job without blocking the event loop and resumes on its own thread with the job's value
// or the very exception the job raised.
//
// A worker belongs to one account. Closing or switching the account stops it first: the job that
// runs ends, the queued ones fail, and the connection is closed on the worker's own thread.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "corvel/core/database/account_session.h"
#include "corvel/core/database/removed_rows.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/utils/json_kit.h"

class QObject;
class QThread;

namespace corvel {

class AccountWorker {
 public:
  using Job = std::function<void(const QSqlDatabase&)>;
  using Refusal = std::function<void(std::exception_ptr)>;

  // How the worker opens its connection: the file the GUI connection has already created or
  // upgraded, with the same busy time-out and synchronous level.
  struct Connection {
    QString path;
    int busyTimeoutMs = 5000;
    QString synchronous = QStringLiteral("FULL");
  };

  // `account` is the account serial (account_session.h) under which the account was opened.
  AccountWorker(QString identifier, quint64 account, Connection connection);
  // Stops the worker (see stop()).
  ~AccountWorker();
  AccountWorker(const AccountWorker&) = delete;
  AccountWorker& operator=(const AccountWorker&) = delete;

  // How much lower than the thread that starts it the worker runs (a nice value, on Linux): its jobs
  // yield the cores to the window and the network when both want them.
  static constexpr int kBackgroundNice = 10;

  const QString& identifier() const { return identifier_; }
  quint64 accountSerial() const { return account_; }
  // The refusal of work for an account that is no longer open.
  static StateError closedError(const QString& identifier);

  // What becomes of a queued job when the worker stops: refused, or run before the connection
  // closes (a write the account asked for into its own file, which nothing awaits: a saved copy).
  enum class AtStop { refuse, run };

  // Queues `job`; it runs after every job queued before it. A job that cannot run (the worker was
  // stopped, or its connection did not open) is handed to `refused` with the reason instead, on the
  // thread that found out.
  void post(Job job, Refusal refused, AtStop atStop = AtStop::refuse);

  // Waits for the running job to end, fails the queued ones but those to run at stop, which it
  // runs in their order, closes the connection on the worker's thread and ends the thread. Further
  // posts are refused. Safe to call again.
  void stop();

 private:
  class Thread;
  struct Queued {
    Job job;
    Refusal refused;
    AtStop atStop = AtStop::refuse;
  };

  void loop();
  std::optional<Queued> next();

  const QString identifier_;
  const quint64 account_;
  const Connection connection_;
  std::unique_ptr<QThread> thread_;

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Queued> queue_;
  bool stopping_ = false;
  bool started_ = false;
};

namespace account_worker_detail {
struct Nothing {};
template <typename T>
using Value = std::conditional_t<std::is_void_v<T>, Nothing, T>;
template <typename T>
struct Outcome {
  std::optional<Value<T>> value;
  std::exception_ptr error;
};
// The open account's worker, started when missing; throws StateError when no account is open
// (DbManager gives it).
std::shared_ptr<AccountWorker> openWorker();
// Throws SessionEnded when the ticket's session is over, StateError when `account` is no longer
// the open account.
void requireOpen(const QString& account, const SessionTicket& ticket);
// A job's way back to the coroutine that awaits it: one event posted to the awaiting thread
// resumes it there. (A future and its watcher cost three events and two objects per job, on the
// path of every outbox commit.) A job refused inside the post itself, on the awaiting thread,
// lets the coroutine go on without suspending.
struct HandBack {
  std::coroutine_handle<> waiting;
  QThread* thread = nullptr;    // the awaiting thread
  QObject* receiver = nullptr;  // an object that lives there
  bool posting = false;       // read and written on the awaiting thread only
  bool doneInPost = false;
  static void done(const std::shared_ptr<HandBack>& back);
};
template <typename T>
struct Handover : HandBack {
  Outcome<T> outcome;
};
// Posts the job when the coroutine suspends, so that its hand-back knows whom to resume. Not an
// aggregate, and named where it is awaited: GCC 12 destroys an aggregate temporary of a co_await
// expression twice. GCC 12 also awaits a copy of a named awaiter: what it posts is therefore held
// once, behind a pointer the copies share, and moved out when posted. (A copy holding the job
// itself kept a second reference to what the job captured until the coroutine ended, and freed a
// whole answer on the GUI thread.)
struct Posting {
  Posting(std::shared_ptr<AccountWorker> target, AccountWorker::Job run, AccountWorker::Refusal refusal,
          std::shared_ptr<HandBack> handBack)
      : parts(std::make_shared<Parts>(Parts{std::move(target), std::move(run), std::move(refusal)})),
        back(std::move(handBack)) {}
  struct Parts {
    std::shared_ptr<AccountWorker> worker;
    AccountWorker::Job job;
    AccountWorker::Refusal refused;
  };
  std::shared_ptr<Parts> parts;
  std::shared_ptr<HandBack> back;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> waiting);
  void await_resume() const noexcept {}
};
template <typename Job>
using JobResult = std::invoke_result_t<Job, const QSqlDatabase&>;
}  // namespace account_worker_detail

// Runs `job` (a callable taking the worker's connection) on the open account's worker, for the
// account and session of `ticket`: taken when the work began (before the request whose answer it
// stores), so that an answer of a session that has ended is never stored into the next one, and no
// row removed since it was taken is written back (removed_rows.h), however long the answer took to
// arrive or to be read. The task throws what the job threw, SessionEnded when the ticket's session
// or account is no longer the open one (before the job is queued, when it is about to run, or when
// its value comes back), or StateError when the account closed before the job ran. What the job
// captures must not be touched by anyone else until the task completes.
template <typename Job>
QCoro::Task<account_worker_detail::JobResult<Job>> onAccountWorker(SessionTicket ticket, Job job) {
  using T = account_worker_detail::JobResult<Job>;
  using State = account_worker_detail::Handover<T>;
  ticket.require();
  std::shared_ptr<AccountWorker> worker = account_worker_detail::openWorker();
  const QString account = worker->identifier();
  const quint64 accountSerial = worker->accountSerial();
  auto state = std::make_shared<State>();
  // The job and what it captures (often a whole list) are destroyed on the worker before the value
  // is handed back: freeing them on the GUI thread would stall the window.
  auto work = std::make_shared<Job>(std::move(job));
  AccountWorker::Job run = [state, work = std::move(work), ticket, accountSerial](const QSqlDatabase& db) mutable {
    try {
      if (!ticket.belongsTo(accountSerial)) throw SessionEnded();
      const sql::LeaveOutRemoved leaveOut(ticket.removalMark());
      if constexpr (std::is_void_v<T>) {
        (*work)(db);
        state->outcome.value.emplace();
      } else {
        state->outcome.value.emplace((*work)(db));
      }
    } catch (...) {
      state->outcome.error = std::current_exception();
    }
    work.reset();
    account_worker_detail::HandBack::done(state);
  };
  AccountWorker::Refusal refused = [state](std::exception_ptr reason) {
    state->outcome.error = std::move(reason);
    account_worker_detail::HandBack::done(state);
  };
  account_worker_detail::Posting posting(std::move(worker), std::move(run), std::move(refused), state);
  co_await posting;
  account_worker_detail::requireOpen(account, ticket);
  if (state->outcome.error) std::rethrow_exception(state->outcome.error);
  if constexpr (!std::is_void_v<T>) co_return std::move(*state->outcome.value);
}

}  // namespace corvel
