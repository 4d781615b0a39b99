#pragma once
// Turns a use case's result into what a workspace host callback answers: the value of a
// success, or a WorkspaceActionException carrying the failure's Arabic message. A page's own data
// that the server refuses to the account (403) is a refusal of the section, which the page shows
// in its place; an action refused so keeps the failure's sentence.

#include <QCoro/QCoroTask>

#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failure_messages.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"

namespace corvel {

using desktop_workspace::WorkspaceActionException;

// The message a failure reaches the workspace with.
inline QString workspaceMessageFor(const FailureRef& failure) {
  // A failure class without a sentence of its own keeps its own text.
  return userMessageFor(failure).value_or(failure ? failure->message() : QString());
}

// What a page says when its own data could not be read.
inline QString readFailureMessage(const FailureRef& failure) {
  return refusedToAccount(failure) ? desktop_workspace::sectionRefusedText() : workspaceMessageFor(failure);
}

// The exception a failed read of a page's data reaches the workspace with.
inline WorkspaceActionException readException(const FailureRef& failure) {
  return refusedToAccount(failure) ? WorkspaceActionException::sectionRefused()
                                   : WorkspaceActionException(workspaceMessageFor(failure));
}


template <typename T>
QCoro::Task<typename ApiResult<T>::Value> unwrapRead(QCoro::Task<ApiResult<T>> pending) {
  ApiResult<T> result = co_await std::move(pending);
  if (result.isFailure()) throw readException(result.failure());
  co_return std::move(result).data();
}

template <typename T>
QCoro::Task<typename ApiResult<T>::Value> unwrapResult(QCoro::Task<ApiResult<T>> pending) {
  ApiResult<T> result = co_await std::move(pending);
  if (result.isFailure()) throw WorkspaceActionException(workspaceMessageFor(result.failure()));
  co_return std::move(result).data();
}

// unwrapResult for a result without a value: QCoro cannot carry std::monostate.
inline QCoro::Task<void> unwrapDone(QCoro::Task<ApiResult<void>> pending) {
  const ApiResult<void> result = co_await std::move(pending);
  if (result.isFailure()) throw WorkspaceActionException(workspaceMessageFor(result.failure()));
}

}  // namespace corvel
