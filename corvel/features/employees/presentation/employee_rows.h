#pragma once
// The employees' list rows as the workspace's screens read them: plain maps with the server's
// keys, never the app's models.

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/employees_list/data/models/employee_model.h"

namespace corvel {

// Keys in this order: "id", "user_id", "name", "phone" and "national_id" (null when the empty
// text), "user_type", "pending_temp_id" (the temporary id of a create still waiting in the
// outbox, else null). Every key is always present.
Json employeeRow(const EmployeeModel& employee);

}  // namespace corvel
