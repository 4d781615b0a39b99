#pragma once
// Asynchronous building blocks: tasks started without waiting (whose errors all go to one
// funnel) and a shared task that several callers can await.

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "corvel/core/database/account_session.h"

namespace corvel::async {

// The funnel for errors of tasks that nobody awaits. Start-up points it at its log.
using UncaughtHandler = std::function<void(std::exception_ptr)>;
void setUncaughtHandler(UncaughtHandler handler);
void reportUncaught(std::exception_ptr error);

namespace detail {
template <typename T>
QCoro::Task<void> guardDetached(QCoro::Task<T> task) {
  try {
    co_await task;
  } catch (const SessionEnded&) {
    // Cancelled because its session ended: nothing went wrong.
  } catch (...) {
    reportUncaught(std::current_exception());
  }
}
}  // namespace detail

// A task already finished: for a function that otherwise hands back another's task, where it has
// nothing to wait for.
inline QCoro::Task<void> finished() { co_return; }

// Starts (or keeps running) a task without waiting for it; an error it raises goes to the funnel,
// but for SessionEnded, which only says that its session ended first.
template <typename T>
void runDetached(QCoro::Task<T>&& task) {
  detail::guardDetached<T>(std::move(task));
}

namespace detail {
template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
    } else {
      T value = co_await task;
      promise->addResult(std::move(value));
    }
  } catch (...) {
    promise->setException(std::current_exception());
  }
  promise->finish();
}
}  // namespace detail

// The task as the UI package awaits host work: a QFuture that finishes with the task's value or
// holds what it raised. The task runs whether or not anyone waits for the future.
template <typename T>
QFuture<T> toFuture(QCoro::Task<T>&& task) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  detail::settle<T>(std::move(task), std::move(promise));
  return future;
}

class SharedTaskNotifier : public QObject {
  Q_OBJECT
 signals:
  void finished();
};

// One operation awaited by many: every caller of result() gets the same value or error.
template <typename T>
class SharedTask {
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct State {
    SharedTaskNotifier notifier;
    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
  };

 public:
  SharedTask() = default;

  static SharedTask start(QCoro::Task<T>&& task) {
    SharedTask shared;
    shared.state_ = std::make_shared<State>();
    run(shared.state_, std::move(task));
    return shared;
  }

  bool isValid() const { return state_ != nullptr; }
  bool isFinished() const { return state_ && state_->done; }

  QCoro::Task<T> result() const { return wait(state_); }

 private:
  static QCoro::Task<void> run(std::shared_ptr<State> state, QCoro::Task<T> task) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        state->value.emplace();
      } else {
        state->value.emplace(co_await task);
      }
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
    emit state->notifier.finished();
  }

  static QCoro::Task<T> wait(std::shared_ptr<State> state) {
    if (!state->done) co_await qCoro(&state->notifier, &SharedTaskNotifier::finished);
    if (state->error) std::rethrow_exception(state->error);
    // Returned as const: QCoro moves out of a non-const lvalue given to co_return, which would
    // leave the next waiter an emptied value.
    if constexpr (!std::is_void_v<T>) co_return std::as_const(*state->value);
  }

  std::shared_ptr<State> state_;
};

}  // namespace corvel::async
