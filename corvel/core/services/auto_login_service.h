#pragma once
// The automatic token refresh that the API client asks for after an HTTP 401. Only one refresh
// runs at a time; every caller during it receives the same result.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class AutoLoginService {
 public:
  // A new token, or none: none without a stored token, when the server cannot be reached, or when
  // it refused (then session expiry is announced once).
  // post sends the refresh request with the stored token and gives the server's answer; it raises
  // ApiException when the server refused or did not answer.
  using RefreshPost = QCoro::Task<Json> (*)(QString token);
  static QCoro::Task<std::optional<QString>> attemptAutoLogin(RefreshPost post);

  AutoLoginService() = delete;
};

}  // namespace corvel
