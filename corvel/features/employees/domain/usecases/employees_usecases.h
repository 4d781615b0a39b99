#pragma once
// The one entry of the employee screens: input is checked before anything is sent (a refusal is a
// status-less ServerFailure with its own Arabic text) and every outcome comes back as an
// ApiResult. An employee or record that is not on the server yet (id 0 or below) is refused
// wherever its id would be sent.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/employees/data/employee_records_repository.h"

namespace corvel {

struct FinanceTotals {
  double balance = 0;  // the custody the employee still holds
  double custody = 0;
  double expenses = 0;
};

class EmployeesUseCases {
 public:
  explicit EmployeesUseCases(std::shared_ptr<EmployeeRecordsRepository> records);

  // Never fails.
  QCoro::Task<QList<EmployeeModel>> localEmployees();
  // Stores the server's list only while `stillWanted` holds.
  QCoro::Task<ApiResult<QList<EmployeeModel>>> refreshEmployees(StillWanted stillWanted = {});
  QCoro::Task<ApiResult<EmployeeDetailsData>> details(qint64 id, ApiMode mode = ApiMode::live);
  QCoro::Task<ApiResult<std::optional<EmployeeFinance>>> myFinance(ApiMode mode = ApiMode::live);
  QCoro::Task<ApiResult<EmployeeAddResult>> add(EmployeeDraft draft);
  // True when the change reached the server, false when it was queued.
  QCoro::Task<ApiResult<bool>> edit(QString id, EmployeeDraft draft);
  QCoro::Task<ApiResult<void>> remove(QString id);
  QCoro::Task<ApiResult<EmployeeAccountResult>> createAccount(qint64 id, QString phone, QString userType);
  QCoro::Task<ApiResult<std::optional<ManagedLogin>>> resetAccount(qint64 accountId);
  // Nothing on every error.
  QCoro::Task<std::optional<ManagedLogin>> revealAccount(qint64 accountId);
  // The type is exactly "عهدة" or "مصروف"; the amount a finite number above 0. Without a
  // transaction id a new transaction is added.
  QCoro::Task<ApiResult<void>> saveTransaction(qint64 employeeId, QString amount, std::optional<qint64> transactionId,
                                               QString notes, QString type);
  // `employeeId`: the employee whose finance lists the transaction.
  QCoro::Task<ApiResult<void>> deleteTransaction(qint64 transactionId, std::optional<qint64> employeeId = std::nullopt);
  static FinanceTotals totals(const EmployeeFinance& finance);

  QCoro::Task<ApiResult<QList<AssignableItem>>> assignable(PermissionCategory category);
  QCoro::Task<ApiResult<void>> assign(qint64 employeeId, PermissionCategory category, AssignableItem item);
  QCoro::Task<ApiResult<void>> unassign(qint64 employeeId, PermissionCategory category, AssignableItem item);
  // The category's permissions, then, for cases not open to all, a grant of each item in order.
  // The first failure stops the rest.
  QCoro::Task<ApiResult<void>> saveCategory(qint64 employeeId, PermissionCategory category, CategoryPermissions choice,
                                            QList<AssignableItem> items);
  // Raising: the level's body, then the worksheet flag 1. Lowering: the flag 0 first, so a failure
  // never leaves the withdrawn right in place, then the limited body. The first failure stops.
  QCoro::Task<ApiResult<void>> applyAccessLevel(qint64 employeeId, bool officeManager);

 private:
  std::shared_ptr<EmployeeRecordsRepository> records_;
};

}  // namespace corvel
