#include "corvel/core/network/failure_mapper.h"

#include "corvel/core/database/account_session.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {

FailureRef mapOrThrow(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& e) {
    if (e.statusCode() == 401) return makeFailure<AuthFailure>(e.message());
    if (!e.statusCode()) return makeFailure<NetworkFailure>(e.message());
    return makeFailure<ServerFailure>(e.message(), e.statusCode(), e.errors());
  } catch (const SessionEnded&) {
    // Its session ended first: the same outcome as a request cancelled by the sign-out.
    return makeFailure<ServerFailure>(QStringLiteral("تم إلغاء الطلب"), 499);
  } catch (...) {
  }
  return makeFailure<UnknownFailure>(describe(error).message);
}

}  // namespace

FailureRef mapExceptionToFailure(std::exception_ptr error) noexcept {
  try {
    return mapOrThrow(error);
  } catch (...) {
    // Only running out of memory gets here; a failure without words still reports the error.
    static const FailureRef fallback = std::make_shared<const UnknownFailure>(QString());
    return fallback;
  }
}

}  // namespace corvel
