#pragma once
// How the cooperation list holders load: the stored copy's result first, then the live one, each
// handed to the holder while its load is still the one it wants.

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <utility>

#include "corvel/core/network/cached_first.h"
#include "corvel/core/network/failure_mapper.h"

namespace corvel::delegation {

// `wanted` is asked before each result: a holder that went away, or whose later load replaced
// this one, takes nothing more (the live run is then not even started). Nothing escapes: an error
// of the loader reaches `take` as a failure.
template <typename Loader, typename Take>
QCoro::Task<void> publishCachedFirst(Loader loader, std::function<bool()> wanted, Take take) {
  using R = LoaderValue<Loader>;
  std::exception_ptr error;
  try {
    auto stream = cachedFirstResult(std::move(loader));
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      if (!wanted()) co_return;
      take(*it);
      co_await ++it;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error && wanted()) {
    const R failed(ResultFailure{mapExceptionToFailure(error)});
    take(failed);
  }
}

}  // namespace corvel::delegation
