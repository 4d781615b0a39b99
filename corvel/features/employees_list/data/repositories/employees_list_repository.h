#pragma once
// The stored staff list with the employee writes still waiting in the outbox laid over it.
// Only touches the account database; the whole list is read and written on the account's worker.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>

#include "corvel/core/database/account_session.h"
#include "corvel/core/models/employee_model.h"

namespace corvel {

class LocalEmployeesListStorage;

class EmployeesListRepository {
 public:
  explicit EmployeesListRepository(std::shared_ptr<const LocalEmployeesListStorage> storage);

  // Clears the table and saves the list (without a signed-in user only clears it), in one
  // transaction on the account's worker, for the session of `ticket` (taken when the load began).
  QCoro::Task<void> replaceEmployeesLocally(SessionTicket ticket, QList<EmployeeModel> employees) const;
  // The stored list, read on the account's worker; empty on a failure.
  QCoro::Task<QList<EmployeeModel>> storedEmployees() const;
  // The given list itself when nothing is queued.
  QList<EmployeeModel> applyPendingChanges(const QList<EmployeeModel>& employees) const;

 private:
  std::shared_ptr<const LocalEmployeesListStorage> storage_;
};

}  // namespace corvel
