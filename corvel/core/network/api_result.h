#pragma once
// The result of every use case: a Success with the value or a ResultFailure with a Failure.
// ApiResult<void> (or ApiResult<std::monostate>) is a success with nothing to return.

#include <concepts>
#include <type_traits>
#include <utility>
#include <variant>

#include "corvel/core/network/failures.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

template <typename T = std::monostate>
struct Success {
  T data;
};
Success() -> Success<std::monostate>;
template <typename T>
Success(T) -> Success<T>;

// Carries no value type, so one ResultFailure converts into an ApiResult of any T.
struct ResultFailure {
  FailureRef failure;
};

template <typename T>
class ApiResult {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  template <typename U>
    requires std::constructible_from<Value, U&&>
  ApiResult(Success<U> success) : state_(std::in_place_index<0>, Success<Value>{Value(std::move(success.data))}) {}
  ApiResult(ResultFailure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool isSuccess() const { return state_.index() == 0; }
  bool isFailure() const { return state_.index() == 1; }

  // The value of a Success; a StateError on a failure.
  const Value& data() const& {
    if (!isSuccess()) throw StateError(QStringLiteral("ApiResult.data read on a failure"));
    return std::get<0>(state_).data;
  }
  Value data() && {
    if (!isSuccess()) throw StateError(QStringLiteral("ApiResult.data read on a failure"));
    return std::move(std::get<0>(state_).data);
  }

  // The failure of a ResultFailure; nullptr on a success.
  FailureRef failure() const { return isFailure() ? std::get<1>(state_).failure : nullptr; }

  // Calls onSuccess with the data (or with nothing, when it takes no argument) or onFailure
  // with the failure (as FailureRef, or as const Failure&), and returns what it returns.
  template <typename OnSuccess, typename OnFailure>
  decltype(auto) when(OnSuccess&& onSuccess, OnFailure&& onFailure) const {
    using SuccessOut = decltype(callSuccess(onSuccess));
    using FailureOut = decltype(callFailure(onFailure));
    using Out = std::common_type_t<SuccessOut, FailureOut>;
    if (isSuccess()) return static_cast<Out>(callSuccess(onSuccess));
    return static_cast<Out>(callFailure(onFailure));
  }

 private:
  template <typename F>
  decltype(auto) callSuccess(F& f) const {
    if constexpr (std::is_invocable_v<F&, const Value&>) {
      return f(std::get<0>(state_).data);
    } else {
      return f();
    }
  }
  template <typename F>
  decltype(auto) callFailure(F& f) const {
    if constexpr (std::is_invocable_v<F&, const FailureRef&>) {
      return f(std::get<1>(state_).failure);
    } else {
      return f(*std::get<1>(state_).failure);
    }
  }

  std::variant<Success<Value>, ResultFailure> state_;
};

}  // namespace corvel
