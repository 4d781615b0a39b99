#pragma once
// Host work reaches the UI package as QFutures: a value, or an exception in the future. These are
// the few ways the package makes and waits for them, always on the UI thread.

#include <QFuture>
#include <QObject>
#include <QPointer>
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

namespace detail {

// The two callbacks of one wait, owned by its context. Qt 6.4 keeps a continuation, and all it
// captured, for as long as its future is unfinished, and a continuation cannot be taken off a
// future again: callbacks captured there would outlive the page that asked. They would even keep
// themselves alive when they hold, through the host, the promise of the very future they wait on
// (a repository that keeps its pending answers). Held here instead, they go with the context, and
// the continuation keeps only a guarded pointer to them.
template <typename OnValue, typename OnError>
class AnswerCallbacks final : public QObject {
 public:
  AnswerCallbacks(QObject* context, OnValue onValue, OnError onError)
      : QObject(context), onValue(std::move(onValue)), onError(std::move(onError)) {}
  OnValue onValue;
  OnError onError;
};

}  // namespace detail

// Calls onValue with a future's value, or onError with the failure; right away when the future is
// already finished, else when it finishes while `context` lives. A cancelled future counts as a
// failure without text. The callbacks, and whatever they captured, are released once one of them
// has run or `context` is destroyed, whichever comes first.
template <typename T, typename OnValue, typename OnError>
void whenAnswered(QObject* context, QFuture<T> future, OnValue onValue, OnError onError) {
  // Nothing can be delivered without a context.
  if (!context) return;
  using Callbacks = detail::AnswerCallbacks<OnValue, OnError>;
  QPointer<Callbacks> callbacks = new Callbacks(context, std::move(onValue), std::move(onError));
  // Moved out and deleted before either is called: a callback may destroy the context, and with it
  // the object that holds the callback while it runs.
  const auto takeOnValue = [](Callbacks* held) {
    OnValue taken = std::move(held->onValue);
    delete held;
    return taken;
  };
  const auto takeOnError = [](Callbacks* held) {
    OnError taken = std::move(held->onError);
    delete held;
    return taken;
  };
  // A cancelled future skips the continuation and reaches onCanceled instead.
  future
      .then(context,
            [callbacks, takeOnValue, takeOnError](QFuture<T> done) {
              if (!callbacks) return;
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
                  takeOnValue(callbacks.data())();
                else
                  takeOnError(callbacks.data())(failure);
              } else {
                std::optional<T> value;
                try {
                  done.waitForFinished();
                  if (done.resultCount() > 0) value = done.result();
                } catch (...) {
                  failure = std::current_exception();
                }
                if (value)
                  takeOnValue(callbacks.data())(std::move(*value));
                else
                  takeOnError(callbacks.data())(failure);
              }
            })
      .onCanceled(context, [callbacks, takeOnError] {
        if (callbacks) takeOnError(callbacks.data())(std::exception_ptr());
      });
}

}  // namespace desktop_workspace
