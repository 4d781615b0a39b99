/*
 * Reads and writes one staff row. Id, name, phone and national id are required, while the account
 * id may be missing and is then written as null.
 */
#include "corvel/core/models/employee_model.h"

#include "corvel/core/utils/clock.h"

namespace corvel {

EmployeeModel EmployeeModel::fromJson(const Json& j) {
  EmployeeModel m;
  m.id = json::required(json::strictInt(j, "id"), "id");
  m.userId = json::strictInt(j, "user_id");
  m.name = json::required(json::strictText(j, "name"), "name");
  m.phone = json::required(json::strictText(j, "phone"), "phone");
  m.nationalId = json::required(json::strictText(j, "nationalId"), "nationalId");
  // A row without a date is stamped with the application clock's current time, so reading the same
  // row twice can give two different values.
  m.updatedAt = json::strictZonedDate(j, "updated_at").value_or(appClock().now());
  m.userType = json::strictText(j, "user_type").value_or(QStringLiteral("AdminEmployee"));
  return m;
}

Json EmployeeModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["user_id"] = json::orNull(userId);
  j["name"] = json::str(name);
  j["phone"] = json::str(phone);
  j["nationalId"] = json::str(nationalId);
  j["updated_at"] = json::str(iso::write(updatedAt));
  j["user_type"] = json::str(userType);
  return j;
}

}  // namespace corvel
