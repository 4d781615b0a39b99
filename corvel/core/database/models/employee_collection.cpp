/*
 * Maps an employee row to a record and back. The server id and the login account id are integers
 * here, not text as in the client tables, and updated_at is a real date handled like the cache
 * time.
 */
#include "corvel/core/database/models/employee_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

EmployeeCollection EmployeeCollection::fromMap(const Json& m) {
  EmployeeCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredInt(m, "server_id");
  r.userId = row::optionalInt(m, "user_id");
  r.name = row::textOr(m, "name");
  r.phone = row::textOr(m, "phone");
  r.nationalId = row::textOr(m, "national_id");
  // Repeats the struct's default, so a row without a type and a record built in code agree; change
  // both together.
  r.userType = row::textOr(m, "user_type", QStringLiteral("AdminEmployee"));
  r.updatedAt = row::cachedAt(m, "updated_at");
  r.detailsJson = row::optionalText(m, "details_json");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json EmployeeCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = serverId;
  m["user_id"] = json::orNull(userId);
  m["name"] = json::str(name);
  m["phone"] = json::str(phone);
  m["national_id"] = json::str(nationalId);
  m["user_type"] = json::str(userType);
  m["updated_at"] = row::cachedAtValue(updatedAt);
  m["details_json"] = json::orNull(detailsJson);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
