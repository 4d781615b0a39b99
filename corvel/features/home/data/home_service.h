#pragma once
// The signed-in user's account information, as the phone-number check and the legal content read it.

#include <QCoro/QCoroTask>
#include <nlohmann/json_fwd.hpp>

namespace corvel {

class HomeService {
 public:
  // GET "/user/info" with the stored token. Never raises: {"success": true, "data": {...}} (legacy
  // key aliases added) or {"success": false, "message": ...} with "statusCode" for a server error.
  static QCoro::Task<nlohmann::ordered_json> fetchUserInfo();

  HomeService() = delete;
};

}  // namespace corvel
