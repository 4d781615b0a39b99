#pragma once
// Helpers to drive coroutines and the event loop from synchronous test bodies.

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace corvel::testing {

// Processes events until the condition holds; throws after the timeout.
inline void waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) throw std::runtime_error("waitUntil: timed out");
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
}

namespace detail {
template <typename T>
struct Outcome {
  bool done = false;
  std::optional<std::conditional_t<std::is_void_v<T>, int, T>> value;
  std::exception_ptr error;
};

// The coroutine holds its outcome: a caller that stops waiting (a timed-out waitUntil) leaves it a
// live place to write to whenever the task ends.
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      out->value.emplace(0);
    } else {
      out->value.emplace(co_await task);
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}
}  // namespace detail

// Runs a task to its end on the event loop and gives its value, or rethrows its error.
template <typename T>
T runSync(QCoro::Task<T>&& task, int timeoutMs = 10000) {
  auto outcome = std::make_shared<detail::Outcome<T>>();
  detail::capture<T>(std::move(task), outcome);
  waitUntil([&] { return outcome->done; }, timeoutMs);
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

// Starts a task without waiting; the outcome fills in as the event loop runs (see waitUntil).
template <typename T>
std::shared_ptr<detail::Outcome<T>> launch(QCoro::Task<T>&& task) {
  auto outcome = std::make_shared<detail::Outcome<T>>();
  detail::capture<T>(std::move(task), outcome);  // keeps running after its Task is dropped
  return outcome;
}

}  // namespace corvel::testing
