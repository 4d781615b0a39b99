#include "corvel/features/employees/presentation/employee_rows.h"

namespace corvel {

namespace {
// Only the empty text counts as missing here; a blank of spaces is passed on as it stands.
Json textOrNull(const QString& text) { return text.isEmpty() ? Json(nullptr) : json::str(text); }
}  // namespace

Json employeeRow(const EmployeeModel& employee) {
  Json row = Json::object();
  row["id"] = employee.id;
  row["user_id"] = json::orNull(employee.userId);
  row["name"] = json::str(employee.name);
  row["phone"] = textOrNull(employee.phone);
  row["national_id"] = textOrNull(employee.nationalId);
  row["user_type"] = json::str(employee.userType);
  row["pending_temp_id"] = employee.pendingTempId ? json::str(*employee.pendingTempId) : Json(nullptr);
  return row;
}

}  // namespace corvel
