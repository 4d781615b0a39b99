#pragma once
// Host work reaches the UI package as QFutures: a value, or an exception in the future. These are
// the few ways the package makes and waits for them, always on the UI thread.

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace desktop_workspace {

// A finished future that holds the error.
template <typename T>
QFuture<T> failedFuture(std::exception_ptr error) {
  QPromise<T> promise;
  promise.start();
  promise.setException(error);
  promise.finish();
  return promise.future();
}

// A finished future that holds the value.
template <typename T>
QFuture<T> readyFuture(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

inline QFuture<void> readyFuture() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

// The future a callback gives; what it throws before giving one becomes a failed future.
template <typename T, typename Call>
QFuture<T> futureOf(Call&& call) {
  try {
    return std::forward<Call>(call)();
  } catch (...) {
    return failedFuture<T>(std::current_exception());
  }
}

// Runs `done` with the future once it has finished, whether with a value, an error or cancelled;
// on the thread that finishes it (the UI thread), at once when it has already finished.
template <typename T, typename Done>
void whenFinished(QFuture<T> future, Done done) {
  auto shared = std::make_shared<Done>(std::move(done));
  // A cancelled future without an error skips the continuation and reaches onCanceled instead;
  // one with an error reaches the continuation only.
  future.then([shared](QFuture<T> finished) { (*shared)(finished); }).onCanceled([shared, future] {
    (*shared)(future);
  });
}

// Calls onValue with a future's value, or onError with the failure; right away when the future is
// already finished, else when it finishes while `context` lives. A cancelled future counts as a
// failure without text.
template <typename T, typename OnValue, typename OnError>
void whenAnswered(QObject* context, QFuture<T> future, OnValue onValue, OnError onError) {
  // A cancelled future skips the continuation and reaches onCanceled instead.
  auto failed = std::make_shared<OnError>(std::move(onError));
  future
      .then(context,
            [onValue = std::move(onValue), failed](QFuture<T> done) mutable {
              std::exception_ptr failure;
              if constexpr (std::is_void_v<T>) {
                bool answered = false;
                try {
                  done.waitForFinished();  // rethrows the future's exception
                  answered = !done.isCanceled();
                } catch (...) {
                  failure = std::current_exception();
                }
                if (answered)
                  onValue();
                else
                  (*failed)(failure);
              } else {
                std::optional<T> value;
                try {
                  done.waitForFinished();
                  if (done.resultCount() > 0) value = done.result();
                } catch (...) {
                  failure = std::current_exception();
                }
                if (value)
                  onValue(std::move(*value));
                else
                  (*failed)(failure);
              }
            })
      .onCanceled(context, [failed] { (*failed)(std::exception_ptr()); });
}

}  // namespace desktop_workspace
