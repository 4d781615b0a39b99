#pragma once
// Screens that show a stored answer first: a stream that yields what a loader makes of the stored
// answers alone, then what it makes live. A loader receives the API mode and hands it to every
// request of its chain.

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/api_helper.h"

namespace corvel {

template <typename Loader>
using LoaderValue = typename detail::TaskValue<std::decay_t<std::invoke_result_t<Loader&, ApiMode>>>::type;

// 1. The loader in saved-only mode; its value is yielded when `usable` (if given) accepts it.
// 2. A consumer that stops there ends the stream: the live run never starts.
// 3. The loader in save-copies mode; its value is yielded, unless a stored value was shown and
//    `usable` rejects the live one. A live error ends the stream with it only when nothing was
//    shown; after a shown value it ends quietly.
template <typename Loader, typename T = LoaderValue<Loader>>
QCoro::AsyncGenerator<T> cachedFirst(Loader loader, std::function<bool(const T&)> usable = {}) {
  std::optional<T> stored;
  try {
    stored.emplace(co_await loader(ApiMode::savedOnly));
    if (usable && !usable(*stored)) stored.reset();
  } catch (...) {
    stored.reset();
  }
  const bool shown = stored.has_value();
  if (shown) co_yield *stored;

  std::optional<T> live;
  std::exception_ptr failure;
  try {
    live.emplace(co_await loader(ApiMode::saveCopies));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (shown) co_return;
    std::rethrow_exception(failure);
  }
  if (shown && usable) {
    bool accepted = false;
    try {
      accepted = usable(*live);
    } catch (...) {
    }
    if (!accepted) co_return;
  }
  co_yield *live;
}

// cachedFirst for loaders that produce an ApiResult: a stored failure is not shown, and a live
// failure does not replace a stored success, unless the server refuses the data to the account:
// what was stored must not stay on screen then.
template <typename Loader, typename R = LoaderValue<Loader>>
QCoro::AsyncGenerator<R> cachedFirstResult(Loader loader) {
  return cachedFirst<Loader, R>(std::move(loader),
                                [](const R& result) { return result.isSuccess() || refusedToAccount(result.failure()); });
}

// The loader's value from stored answers alone, or nullopt when it raises.
template <typename Loader, typename T = LoaderValue<Loader>>
QCoro::Task<std::optional<T>> savedCopyOf(Loader loader) {
  try {
    co_return co_await loader(ApiMode::savedOnly);
  } catch (...) {
  }
  co_return std::nullopt;
}

}  // namespace corvel
