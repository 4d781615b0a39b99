#pragma once
// The server calls of signing in and out.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class AuthRemoteDataSource {
 public:
  virtual ~AuthRemoteDataSource() = default;
  // POST "/login"; the envelope-checked answer map.
  virtual QCoro::Task<Json> login(QString loginName, QString password);
  // GET "/user/info" with the stored token; a copy of its "data" map.
  virtual QCoro::Task<Json> userInfo();
  // POST "/logout"; the answer is not used.
  virtual QCoro::Task<void> logout();

  // A map answer, unless it is not a map (500) or its "success"/"status" is false (422).
  static Json envelope(const Json& answer);
};

}  // namespace corvel
