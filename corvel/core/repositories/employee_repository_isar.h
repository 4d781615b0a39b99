#pragma once
// The local "employees" table of the staff list. Failures reach the caller.

#include <QCoro/QCoroTask>
#include <QList>
#include <QSqlDatabase>

#include "corvel/core/database/account_session.h"
#include "corvel/core/models/employee_model.h"

namespace corvel {

class EmployeeRepositoryIsar {
 public:
  // Every row in the order of the local id.
  QList<EmployeeModel> getAll();
  // Insert or replace by server id, all in one transaction; an empty list writes nothing.
  void saveAll(const QList<EmployeeModel>& employees);
  void clear();

  // The whole list on the account's worker: getAll, and the table emptied then filled with
  // `employees` (nothing written when `write` is false) in one transaction, for the session of
  // `ticket` (SessionEnded, nothing written, once it has ended).
  QCoro::Task<QList<EmployeeModel>> getAllOnWorker();
  QCoro::Task<void> replaceAllOnWorker(SessionTicket ticket, QList<EmployeeModel> employees, bool write = true);

 private:
  static QList<EmployeeModel> readAll(const QSqlDatabase& db);
  static void insertAll(const QSqlDatabase& db, const QList<EmployeeModel>& employees);
};

}  // namespace corvel
