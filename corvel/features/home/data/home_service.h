#pragma once
// The signed-in user's account information, as the phone-number check and the legal content read it.

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace corvel {

class HomeService {
 public:
  // GET "/user/info" with the stored token. Never raises: {"success": true, "data": {...}} (legacy
  // key aliases added) or {"success": false, "message": ...} with "statusCode" for a server error.
  static QCoro::Task<nlohmann::ordered_json> fetchUserInfo();
  // The raw answer of a GET "/user/info" that the sign-in made just now with this token: the next
  // fetchUserInfo with the same token, within a minute, takes it instead of asking again (once).
  static void offerUserInfo(const nlohmann::ordered_json& answer, const QString& token);

  HomeService() = delete;
};

}  // namespace corvel
