/*
 * Keeps an offline copy of the employees by forwarding each call to one repository object and
 * turning its failures into a printed line. The plain calls do their work before they return,
 * while the two coroutines await the repository's worker calls. A failed read gives an empty list,
 * so a caller cannot tell it from an empty table.
 */
#include "corvel/core/services/local_employees_list_storage.h"

#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/employee_repository_isar.h"

namespace corvel {

// The null test runs before the move, so a given repository is taken over and a null one is
// replaced by a new one. Thus repository_ is not null once construction ends.
LocalEmployeesListStorage::LocalEmployeesListStorage(std::shared_ptr<EmployeeRepositoryIsar> repository)
    : repository_(repository ? std::move(repository) : std::make_shared<EmployeeRepositoryIsar>()) {}

QList<EmployeeModel> LocalEmployeesListStorage::getEmployees() const {
  try {
    return repository_->getAll();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Reading the local employees failed: %1").arg(local_store::failureText(error)));
    return {};
  }
}

void LocalEmployeesListStorage::saveEmployees(const QList<EmployeeModel>& employees) const {
  try {
    repository_->saveAll(employees);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Storing the employees failed: %1").arg(local_store::failureText(error)));
  }
}

QCoro::Task<QList<EmployeeModel>> LocalEmployeesListStorage::readEmployees() const {
  // The coroutine holds its own reference, so the repository outlives the suspension even if this
  // object is destroyed meanwhile. After this line no member is touched.
  const std::shared_ptr<EmployeeRepositoryIsar> repository = repository_;
  try {
    QCoro::Task<QList<EmployeeModel>> reading = repository->getAllOnWorker();
    co_return co_await std::move(reading);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Reading the local employees failed: %1").arg(local_store::failureText(error)));
  }
  co_return QList<EmployeeModel>();
}

QCoro::Task<void> LocalEmployeesListStorage::replaceEmployees(SessionTicket ticket, QList<EmployeeModel> employees,
                                                              bool write) const {
  const std::shared_ptr<EmployeeRepositoryIsar> repository = repository_;
  try {
    QCoro::Task<void> storing = repository->replaceAllOnWorker(ticket, std::move(employees), write);
    co_await std::move(storing);
  } catch (const SessionEnded&) {
    // An ended session is passed on, so the caller does not take it for a finished store, as it
    // would after the printed failures below.
    throw;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Storing the employees failed: %1").arg(local_store::failureText(error)));
  }
}

void LocalEmployeesListStorage::clearEmployees() const {
  try {
    repository_->clear();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Clearing the local employees failed: %1").arg(local_store::failureText(error)));
  }
}

}  // namespace corvel
