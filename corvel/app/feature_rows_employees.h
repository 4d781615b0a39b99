#pragma once
// The "employees" rows of the workspace, over the two loaders of the employees use cases: kept
// apart from the dispatchers so the loaders can be handed in.

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/employee_model.h"

namespace corvel::feature_rows {

using EmployeesRefresh = std::function<QCoro::Task<ApiResult<QList<EmployeeModel>>>()>;
using LocalEmployees = std::function<QCoro::Task<QList<EmployeeModel>>()>;

// The server's list; after a failed refresh the local one, and when that is empty too a
// WorkspaceActionException with the refresh failure's message.
QCoro::Task<QList<Json>> employees(EmployeesRefresh refresh, LocalEmployees local);
// The local list.
QCoro::Task<QList<Json>> savedEmployees(LocalEmployees local);

}  // namespace corvel::feature_rows
