/*
 * Supplies the rows of workspace screens from the application's use cases, by screen id, in two
 * forms. featureRows asks for current rows and reports failure by throwing; featureSavedRows reads
 * what is stored and gives an empty list for an id it does not know. Employees and activity carry
 * extra rules about who may see them, and a refusal by the server is turned into a refusal of the
 * section. A new screen usually needs a branch in both dispatchers.
 */
#include "corvel/app/feature_rows.h"

#include "corvel/app/feature_rows_employees.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/features/employees/presentation/employee_rows.h"
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"
#include "corvel/features/workspace/domain/worksheet_use_cases.h"

namespace corvel {

namespace {
// Thrown by liveRows for a screen id that has no branch there.
const QString kNotLinked = QStringLiteral("هذا القسم لم يُربط بعد");

std::shared_ptr<JudicialUseCases> judicialUseCases() { return di::Registry::instance().get<JudicialUseCases>(); }
std::shared_ptr<WorksheetUseCases> worksheetUseCases() { return di::Registry::instance().get<WorksheetUseCases>(); }
std::shared_ptr<EmployeesUseCases> employeesUseCases() { return di::Registry::instance().get<EmployeesUseCases>(); }

// Looks the use cases up now and keeps them in the returned function, so a later call needs no
// registry and the object cannot go away in between.
feature_rows::EmployeesRefresh employeesRefresh() {
  std::shared_ptr<EmployeesUseCases> employees = employeesUseCases();
  return [employees] { return employees->refreshEmployees(); };
}
feature_rows::LocalEmployees localEmployees() {
  std::shared_ptr<EmployeesUseCases> employees = employeesUseCases();
  return [employees] { return employees->localEmployees(); };
}

QList<Json> employeeRows(const QList<EmployeeModel>& employees) {
  QList<Json> rows;
  rows.reserve(employees.size());
  for (const EmployeeModel& employee : employees) rows << employeeRow(employee);
  return rows;
}
std::shared_ptr<ActivityUseCases> activityUseCases() { return di::Registry::instance().get<ActivityUseCases>(); }

// The log is the owner's: another account's screen asks the server nothing.
QCoro::Task<QList<Json>> activityRows() {
  const std::shared_ptr<ActivityUseCases> activity = activityUseCases();
  // Asked before anything is fetched. A refusal throws here, whereas the saved read below answers
  // the same case with an empty list.
  if (!co_await activity->canSee()) throw WorkspaceActionException::sectionRefused();
  co_return co_await activity->allRows();
}

QCoro::Task<QList<Json>> savedActivityRows() {
  const std::shared_ptr<ActivityUseCases> activity = activityUseCases();
  if (!co_await activity->canSee()) co_return {};
  co_return co_await activity->savedRows();
}
}  // namespace

namespace feature_rows {

// Takes its two sources as functions, so the fallback rules do not depend on the registry. The
// order is fixed: a successful refresh wins, then a refusal, and only then the stored employees.
QCoro::Task<QList<Json>> employees(EmployeesRefresh refresh, LocalEmployees local) {
  ApiResult<QList<EmployeeModel>> refreshed = co_await refresh();
  // A successful refresh with no employees gives an empty list and does not fall back to the
  // stored ones.
  if (refreshed.isSuccess()) co_return employeeRows(refreshed.data());
  // Offline with employees stored: they are shown and the failure is not. A list the server
  // refuses to the account shows none of them.
  if (refusedToAccount(refreshed.failure())) throw WorkspaceActionException::sectionRefused();
  const QList<EmployeeModel> stored = co_await local();
  // With nothing stored there is nothing to put in place of the failure, so the refresh's own
  // failure becomes the message.
  if (stored.isEmpty()) throw WorkspaceActionException(workspaceMessageFor(refreshed.failure()));
  co_return employeeRows(stored);
}

QCoro::Task<QList<Json>> savedEmployees(LocalEmployees local) { co_return employeeRows(co_await local()); }

}  // namespace feature_rows

namespace {

// Takes the id by value: a coroutine may resume after its caller's string is gone.
QCoro::Task<QList<Json>> liveRows(QString screenId) {
  if (screenId == QStringLiteral("employees")) {
    QCoro::Task<QList<Json>> rows = feature_rows::employees(employeesRefresh(), localEmployees());
    co_return co_await std::move(rows);
  }
  if (screenId == QStringLiteral("activity")) co_return co_await activityRows();
  if (screenId == QStringLiteral("judicial")) {
    // Held for the whole await: the registry keeps the singleton, but a task must not rely on it.
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->distributions();
  }
  if (screenId == QStringLiteral("judicialAgendas")) {
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->agendas();
  }
  if (screenId == QStringLiteral("worksheetEmployees")) {
    const std::shared_ptr<WorksheetUseCases> worksheet = worksheetUseCases();
    co_return co_await unwrapRead(worksheet->employees());
  }
  // An unknown id is an error here, while featureSavedRows returns no rows for it.
  throw WorkspaceActionException(kNotLinked);
}

}  // namespace

QCoro::Task<QList<Json>> featureRows(QString screenId) {
  // A list the server refuses to the account reaches the page as a refusal of its section.
  std::exception_ptr failure;
  try {
    QCoro::Task<QList<Json>> rows = liveRows(std::move(screenId));
    // The await has to stay inside the try. A failure in the task surfaces when it is awaited, so
    // handing the task on unawaited would let it pass the catch.
    co_return co_await std::move(rows);
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached only after a catch, since success has already returned, so failure is never null,
  // which rethrow_exception requires. Any failure that is not a refusal leaves with its original
  // type.
  if (refusedToAccount(failure)) throw WorkspaceActionException::sectionRefused();
  std::rethrow_exception(failure);
}

// Has no translation of failures: what a saved read throws reaches the caller unchanged.
QCoro::Task<QList<Json>> featureSavedRows(QString screenId) {
  if (screenId == QStringLiteral("employees")) {
    QCoro::Task<QList<Json>> rows = feature_rows::savedEmployees(localEmployees());
    co_return co_await std::move(rows);
  }
  if (screenId == QStringLiteral("activity")) co_return co_await savedActivityRows();
  if (screenId == QStringLiteral("judicial")) {
    // Kept in a local so that the use cases outlive the await, as in liveRows.
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->savedDistributions();
  }
  if (screenId == QStringLiteral("judicialAgendas")) {
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->savedAgendas();
  }
  if (screenId == QStringLiteral("worksheetEmployees")) {
    const std::shared_ptr<WorksheetUseCases> worksheet = worksheetUseCases();
    co_return co_await unwrapResult(worksheet->savedEmployees());
  }
  co_return {};
}

}  // namespace corvel
