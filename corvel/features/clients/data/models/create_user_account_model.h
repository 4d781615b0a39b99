#pragma once
// A request for a client's portal login. The server makes the login and its password, so e-mail
// and passwords stay empty.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CreateUserAccountModel {
  QString clientId;
  QString phone;
  QString email;
  QString password;
  QString confirmPassword;
};

// The outcome of a request that never raises.
struct ApiResponse {
  bool success = false;
  QString message;
  std::optional<Json> data;
};

}  // namespace corvel
