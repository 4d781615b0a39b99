#pragma once
// The Arabic sentence shown to the user for a failure.

#include <QString>
#include <exception>
#include <optional>

#include "corvel/core/network/failures.h"

namespace corvel {

// Nothing for a failure class outside the four of failures.h (or a null failure): the caller
// then shows its own default.
std::optional<QString> userMessageFor(const Failure& failure);
std::optional<QString> userMessageFor(const FailureRef& failure);

// Whether the server refused the request to the signed-in account: a server failure of status 403,
// or an ApiException of that status raised below the use cases.
bool refusedToAccount(const FailureRef& failure);
bool refusedToAccount(const std::exception_ptr& error);

// The sentences of a 503 answer and of a refused redirection: the API client puts the same ones
// into its exceptions, so the user reads one wording whichever layer reports it.
const QString& serverUpdatingMessage();
const QString& redirectRefusedMessage();

}  // namespace corvel
