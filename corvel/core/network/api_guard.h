#pragma once
// The use-case boundary: runs a server call and reports whatever it raises as a Failure.

#include <QCoro/QCoroTask>
#include <exception>
#include <type_traits>
#include <utility>

#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failure_mapper.h"

namespace corvel {

namespace detail {
template <typename Task>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
  using type = T;
};
}  // namespace detail

// `call` returns a QCoro::Task<T>; it is kept alive until that task ends. Everything it raises,
// also before it returns its task, ends as a ResultFailure.
template <typename Call>
auto guardApi(Call call)
    -> QCoro::Task<ApiResult<typename detail::TaskValue<std::decay_t<std::invoke_result_t<Call&>>>::type>> {
  using T = typename detail::TaskValue<std::decay_t<std::invoke_result_t<Call&>>>::type;
  std::exception_ptr error;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await call();
      co_return ApiResult<T>(Success<std::monostate>{});
    } else {
      // The value is taken into a local first: GCC 12 destroys an aggregate temporary twice when
      // it is built in the same expression as a co_await.
      T value = co_await call();
      co_return ApiResult<T>(Success<T>{std::move(value)});
    }
  } catch (...) {
    error = std::current_exception();
  }
  co_return ApiResult<T>(ResultFailure{mapExceptionToFailure(error)});
}

}  // namespace corvel
