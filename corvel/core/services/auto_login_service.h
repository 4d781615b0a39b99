#pragma once
// The automatic token refresh that the API client asks for after an HTTP 401. Only one refresh
// runs at a time; every caller during it receives the same result.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace corvel {

class AutoLoginService {
 public:
  // A new token, or none: none without a stored token, when the server cannot be reached, or when
  // it refused (then session expiry is announced once).
  static QCoro::Task<std::optional<QString>> attemptAutoLogin();

  AutoLoginService() = delete;
};

}  // namespace corvel
