/*
 * Connects the stored employee list with the queue of unsent changes. Reading and replacing go to
 * the storage object as awaited tasks, while applyPendingChanges() converts queued entries and
 * lays them over whatever list it is given. storedEmployees() does not apply them itself, so a
 * caller that wants both makes both calls.
 */
#include "corvel/features/employees_list/data/repositories/employees_list_repository.h"

#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/features/employees_list/data/pending_employee_changes.h"

namespace corvel {

EmployeesListRepository::EmployeesListRepository(std::shared_ptr<const LocalEmployeesListStorage> storage)
    : storage_(std::move(storage)) {}

QCoro::Task<void> EmployeesListRepository::replaceEmployeesLocally(SessionTicket ticket,
                                                                  QList<EmployeeModel> employees) const {
  // The coroutine holds its own reference, so the storage outlives a repository destroyed while
  // the task is suspended.
  const std::shared_ptr<const LocalEmployeesListStorage> storage = storage_;
  // Read before the write is awaited, so the storage gets the sign-in state as it was at the call.
  const bool signedIn = AuthStorageService::getUserData().has_value();
  QCoro::Task<void> storing = storage->replaceEmployees(ticket, std::move(employees), signedIn);
  co_await std::move(storing);
}

QCoro::Task<QList<EmployeeModel>> EmployeesListRepository::storedEmployees() const {
  const std::shared_ptr<const LocalEmployeesListStorage> storage = storage_;
  QCoro::Task<QList<EmployeeModel>> reading = storage->readEmployees();
  co_return co_await std::move(reading);
}

QList<EmployeeModel> EmployeesListRepository::applyPendingChanges(const QList<EmployeeModel>& employees) const {
  const QList<PendingMutation> queued = OutboxService::unsynced(QStringLiteral("employee"));
  if (queued.isEmpty()) return employees;
  QList<PendingEmployeeChange> changes;
  changes.reserve(queued.size());
  // Queue order is kept, because the changes build on one another.
  for (const PendingMutation& entry : queued) {
    PendingEmployeeChange change;
    change.op = entry.op;
    change.tempServerId = entry.tempServerId;
    change.payload = entry.payload;
    changes << change;
  }
  return applyPendingEmployeeChanges(employees, changes);
}

}  // namespace corvel
