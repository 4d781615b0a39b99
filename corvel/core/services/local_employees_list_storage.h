#pragma once
// The staff list offline ("employees"), through the table adapter its creator hands over.
// Nothing here raises: failures are printed and the call returns its empty value.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>

#include "corvel/core/database/account_session.h"
#include "corvel/core/models/employee_model.h"

namespace corvel {

class EmployeeRepositoryIsar;

class LocalEmployeesListStorage {
 public:
  explicit LocalEmployeesListStorage(std::shared_ptr<EmployeeRepositoryIsar> repository = nullptr);

  // In row order; empty on a failure.
  QList<EmployeeModel> getEmployees() const;
  // Insert or replace by employee id, all or nothing.
  void saveEmployees(const QList<EmployeeModel>& employees) const;
  void clearEmployees() const;
  // The list's own paths, on the account's worker: the whole table read, and the table emptied and
  // filled with the list (left empty when `write` is false) in one transaction.
  QCoro::Task<QList<EmployeeModel>> readEmployees() const;
  QCoro::Task<void> replaceEmployees(SessionTicket ticket, QList<EmployeeModel> employees, bool write) const;

 private:
  std::shared_ptr<EmployeeRepositoryIsar> repository_;
};

}  // namespace corvel
