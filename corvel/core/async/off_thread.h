#pragma once
// Work handed to a worker thread from a coroutine on the GUI thread: the coroutine waits without
// blocking the event loop and resumes on its own thread with the work's value, or with the very
// exception the work raised.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "corvel/core/async/heap_release.h"
#include "corvel/core/database/account_session.h"

namespace corvel::async {

// The workers that decode answers and print stored copies. Kept apart from Qt's global pool so
// that nothing else queued there delays an answer.
QThreadPool& answerWorkers();

// As the application quits: the workers take no more work, what is queued is dropped (its task
// ends with SessionEnded) and the work that runs is waited for; its value goes to nobody. Called
// on the GUI thread, once no event loop runs.
void endAnswerWorkers();
bool answerWorkersEnded();

namespace detail {
template <typename T>
struct WorkerOutcome {
  std::optional<T> value;
  std::exception_ptr error;
};
// Starts `job` on answerWorkers(); false, and `job` dropped on the calling thread, once they ended.
bool startOnWorkers(std::function<void()> job);
}  // namespace detail

// Runs `work` (a callable without parameters that returns a value) on answerWorkers(). What the
// work captures must not be touched by anyone else until the task completes. Once the workers
// ended, the work does not run and the task throws SessionEnded.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> onWorker(Work work) {
  using T = std::invoke_result_t<Work>;
  using Outcome = detail::WorkerOutcome<T>;
  // Exceptions travel as an exception_ptr: a QFuture would keep only QException's kind and wrap
  // every other one.
  auto promise = std::make_shared<QPromise<std::shared_ptr<Outcome>>>();
  QFuture<std::shared_ptr<Outcome>> future = promise->future();
  promise->start();
  // The work and what it captures (often a large answer) are destroyed on the worker before the
  // value is handed back: freeing them on the GUI thread would stall the window.
  auto job = std::make_shared<Work>(std::move(work));
  const bool started = detail::startOnWorkers([promise, job = std::move(job)]() mutable {
    const heap_release::Hold busy;
    auto outcome = std::make_shared<Outcome>();
    if (answerWorkersEnded()) {
      // Queued when the application began to quit: dropped unrun.
      outcome->error = std::make_exception_ptr(SessionEnded());
    } else {
      try {
        outcome->value.emplace((*job)());
      } catch (...) {
        outcome->error = std::current_exception();
      }
    }
    job.reset();
    promise->addResult(std::move(outcome));
    promise->finish();
  });
  if (!started) throw SessionEnded();
  std::shared_ptr<Outcome> outcome = co_await future;
  if (outcome->error) std::rethrow_exception(outcome->error);
  co_return std::move(*outcome->value);
}

// onWorker for work done for a session (account_session.h), such as reading an answer that is
// stored or shown next: once the work is done, throws SessionEnded instead of giving its value when
// the ticket's session has ended meanwhile, so nothing read for one session reaches the next.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> onWorker(SessionTicket ticket, Work work);

// Drops the value on answerWorkers(): the last reference to a large answer or list, freed on the
// GUI thread, would stall the window for as long as freeing takes. Once the workers ended, it is
// dropped on the calling thread.
template <typename T>
void freeOnWorker(T value) {
  detail::startOnWorkers([value = std::move(value)]() mutable {
    const heap_release::Hold busy;
    T dropped = std::move(value);
  });
}

template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> onWorker(SessionTicket ticket, Work work) {
  QCoro::Task<std::invoke_result_t<Work>> running = onWorker(std::move(work));
  std::invoke_result_t<Work> value = co_await std::move(running);
  if (!ticket.isCurrent()) {
    freeOnWorker(std::move(value));
    throw SessionEnded();
  }
  co_return value;
}

}  // namespace corvel::async
