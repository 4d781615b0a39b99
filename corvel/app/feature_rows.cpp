#include "corvel/app/feature_rows.h"

#include "corvel/app/feature_rows_employees.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/employees/presentation/employee_rows.h"

namespace corvel {

namespace {
const QString kNotLinked = QStringLiteral("هذا القسم لم يُربط بعد");

QList<Json> employeeRows(const QList<EmployeeModel>& employees) {
  QList<Json> rows;
  rows.reserve(employees.size());
  for (const EmployeeModel& employee : employees) rows << employeeRow(employee);
  return rows;
}
}  // namespace

namespace feature_rows {

QCoro::Task<QList<Json>> employees(EmployeesRefresh refresh, LocalEmployees local) {
  ApiResult<QList<EmployeeModel>> refreshed = co_await refresh();
  if (refreshed.isSuccess()) co_return employeeRows(refreshed.data());
  // Offline with employees stored: they are shown and the failure is not.
  const QList<EmployeeModel> stored = co_await local();
  if (stored.isEmpty()) throw WorkspaceActionException(workspaceMessageFor(refreshed.failure()));
  co_return employeeRows(stored);
}

QCoro::Task<QList<Json>> savedEmployees(LocalEmployees local) { co_return employeeRows(co_await local()); }

}  // namespace feature_rows

// The sources join as their use cases are registered: "judicial" and "judicialAgendas" (judicial
// use cases), "activity" (activity use cases), "worksheetEmployees" (worksheet use cases, through
// unwrapResult) and "employees" (feature_rows::employees and savedEmployees over the employees use
// cases). Until then those ids answer like any other.

QCoro::Task<QList<Json>> featureRows(QString screenId) {
  (void)screenId;
  throw WorkspaceActionException(kNotLinked);
  co_return {};
}

QCoro::Task<QList<Json>> featureSavedRows(QString screenId) {
  (void)screenId;
  co_return {};
}

}  // namespace corvel
