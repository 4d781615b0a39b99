#pragma once
// The small single-purpose server calls of the employees feature: deleting an employee (also one
// that exists only in the outbox), creating its login account, its worksheet flag and its custody
// and expense transactions.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class EmployeeDetailsRepository {
 public:
  // Nothing on success (sent, queued, or only cancelled in the outbox); else the error's text,
  // which may be empty.
  QCoro::Task<std::optional<QString>> deleteEmployee(QString id) const;
};

class EmployeeCreateUserAccountRepository {
 public:
  // The account's data: the answer's "data" map, or the whole answer without one. Raises on any
  // failure, also without a stored session token (nothing is then sent).
  QCoro::Task<Json> createEmployeeUserAccount(qint64 employeeId, QString phone, QString userType) const;
};

class EmployeeWorkSheetRepository {
 public:
  QCoro::Task<void> saveWorkSheetPermission(bool canPrepare, qint64 employeeId) const;
};

class EmployeeFinanceRepository {
 public:
  QCoro::Task<void> addEmployeeTransaction(qint64 employeeId, QString notes, QString type, double amount) const;
  QCoro::Task<void> updateEmployeeTransaction(QString notes, qint64 transactionId, QString type, double amount) const;
  QCoro::Task<void> deleteEmployeeTransaction(qint64 transactionId) const;
};

}  // namespace corvel
