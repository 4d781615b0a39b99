#pragma once
// Pages show a stored answer at once and the live answer when it comes: the stream runs `load`
// first against the repository's saved copy, then against the repository itself, and reports an
// error only when it had nothing to show, or when the server refuses the section to the account:
// what was shown must not stay.

#include <QObject>
#include <exception>
#include <functional>
#include <memory>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace desktop_workspace {

template <typename T>
using ContentLoad = std::function<QFuture<T>(DesktopRepository&)>;

template <typename T>
struct ContentListener {
  std::function<void(const T&)> onValue;
  std::function<void(std::exception_ptr)> onError;  // a live failure when nothing was shown, or a refusal
  std::function<void()> onDone;                     // after the live step, whatever it gave
};

namespace detail {
template <typename T>
void liveStep(std::shared_ptr<DesktopRepository> repository, ContentLoad<T> load, QObject* context,
              std::shared_ptr<ContentListener<T>> listener, bool shown) {
  QFuture<T> live = futureOf<T>([&] { return load(*repository); });
  whenAnswered(
      context, live,
      [listener, repository](T value) {
        if (listener->onValue) listener->onValue(value);
        if (listener->onDone) listener->onDone();
      },
      [listener, shown](std::exception_ptr error) {
        if ((!shown || refusesSection(error)) && listener->onError) listener->onError(error);
        if (listener->onDone) listener->onDone();
      });
}
}  // namespace detail

// One listen: the saved step, then the live step. The stream belongs to `context`: once it is
// destroyed nothing more is delivered and no further step starts. A repository without a saved
// copy goes straight to the live step.
template <typename T>
void savedThenLive(std::shared_ptr<DesktopRepository> repository, ContentLoad<T> load, QObject* context,
                   ContentListener<T> listener) {
  auto shared = std::make_shared<ContentListener<T>>(std::move(listener));
  std::shared_ptr<DesktopRepository> saved = repository->saved();
  if (!saved) {
    detail::liveStep<T>(std::move(repository), std::move(load), context, shared, false);
    return;
  }
  QFuture<T> stored = futureOf<T>([&] { return load(*saved); });
  whenAnswered(
      context, stored,
      [repository, load, context, shared, saved](T value) {
        if (shared->onValue) shared->onValue(value);
        detail::liveStep<T>(repository, load, context, shared, true);
      },
      [repository, load, context, shared, saved](std::exception_ptr) {
        detail::liveStep<T>(repository, load, context, shared, false);
      });
}

}  // namespace desktop_workspace
