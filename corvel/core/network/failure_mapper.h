#pragma once
// Turns any raised error into a Failure. Never raises.

#include <exception>

#include "corvel/core/network/failures.h"

namespace corvel {

// ApiException 401 -> AuthFailure, without status -> NetworkFailure, any other status ->
// ServerFailure; anything else -> UnknownFailure with the error's text form.
FailureRef mapExceptionToFailure(std::exception_ptr error) noexcept;

}  // namespace corvel
