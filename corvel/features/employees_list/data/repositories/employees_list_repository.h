#pragma once
// The stored staff list with the employee writes still waiting in the outbox laid over it.
// Synchronous: it only touches the account database.

#include <QList>
#include <memory>

#include "corvel/core/models/employee_model.h"

namespace corvel {

class LocalEmployeesListStorage;

class EmployeesListRepository {
 public:
  explicit EmployeesListRepository(std::shared_ptr<const LocalEmployeesListStorage> storage);

  // Clears the table, then saves the list.
  void replaceEmployeesLocally(const QList<EmployeeModel>& employees) const;
  // Writes nothing without a signed-in user.
  void saveEmployeesLocally(const QList<EmployeeModel>& employees) const;
  // The given list itself when nothing is queued.
  QList<EmployeeModel> applyPendingChanges(const QList<EmployeeModel>& employees) const;

 private:
  std::shared_ptr<const LocalEmployeesListStorage> storage_;
};

}  // namespace corvel
