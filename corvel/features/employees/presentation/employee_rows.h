#pragma once
// The employee screens' maps, to and from the app's models: the list row, the detail row with its
// permissions, assigned records and transactions, the form's values and the draft made of them,
// and the assigned-item maps of the assignment picker. Pure and synchronous.

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/employees/data/employee_assignment_repositories.h"
#include "corvel/features/employees/domain/entities/employee_draft.h"
#include "corvel/core/models/employee_details_models.h"
#include "corvel/core/models/employee_model.h"

namespace corvel {

// Keys in this order: "id", "user_id", "name", "phone" and "national_id" (null when the empty
// text), "user_type", "pending_temp_id" (the temporary id of a create still waiting in the
// outbox, else null). Every key is always present.
Json employeeRow(const EmployeeModel& employee);
// A blank optional text is null; others pass untrimmed. "permissions" holds "manager",
// "worksheet", the five "categories" and the five "assigned" lists.
Json employeeDetailsRow(const EmployeeDetailsData& details);
// "id", "title", then "subtitle" and "client_type" only when the item has them.
Json assignedItem(const AssignableItem& item);
// The employee form's initial values from the row being edited; an assistant lawyer's birth date
// goes under "licenseDate".
Json employeeFormValues(const Json& row);
// Does not validate: the draft does.
EmployeeDraft employeeDraftFrom(const Json& values);
// An id that is not an integer text (17.0 included) gives 0, which no grant accepts.
AssignableItem assignableFrom(const Json& item);

}  // namespace corvel
