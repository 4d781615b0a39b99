#pragma once
// The employees feature's data: the staff list with the outbox laid over it, one employee's
// details and the signed-in employee's own finance with their stored copies, adding and editing
// (multipart, queued when no answer arrives), deleting, login accounts, permissions and record
// assignments. The whole list is read and stored on the account's worker; other database work is
// synchronous; server calls are tasks.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/features/account_credentials/data/managed_accounts_repository.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/employees/data/employee_assignment_repositories.h"
#include "corvel/features/employees/data/employee_side_repositories.h"
#include "corvel/features/employees/domain/entities/employee_draft.h"
#include "corvel/features/employees/domain/permission_rules.h"
#include "corvel/core/models/employee_details_models.h"
#include "corvel/core/models/employee_model.h"

namespace corvel {

class EmployeesListRepository;
class LocalEmployeesListStorage;
class LocalEmployeeDetailsStorage;
class OpponentsListRepository;
struct ClientWithCasesModel;

struct EmployeeAddResult {
  std::optional<ManagedLogin> login;
  bool queued = false;
  std::optional<qint64> userId;
};

struct EmployeeAccountResult {
  std::optional<ManagedLogin> login;
  std::optional<qint64> userId;
};

class EmployeeRecordsRepository {
 public:
  EmployeeRecordsRepository(std::shared_ptr<const LocalEmployeesListStorage> listStorage,
                            std::shared_ptr<const LocalEmployeeDetailsStorage> detailsStorage,
                            std::shared_ptr<OpponentsListRepository> opponents = nullptr);
  ~EmployeeRecordsRepository();

  // The stored list (read on the account's worker) with the queued employee writes laid over it;
  // never fails.
  QCoro::Task<QList<EmployeeModel>> localEmployees();
  // Replaces the table only once every row has been read; raises ApiException 422 "تنسيق قائمة
  // غير متوافق مع الخادم" for an answer without a "data" list.
  QCoro::Task<QList<EmployeeModel>> refreshEmployees(StillWanted stillWanted = {});
  // The signed-in user's id in decimal, or "anonymous"; names per-user stored copies.
  static QString uid();

  // The stored copy only when no answer arrives; a malformed answer never replaces it.
  QCoro::Task<EmployeeDetailsData> details(qint64 id, ApiMode mode = ApiMode::live);
  // Nothing when the signed-in user has no employee record (404).
  QCoro::Task<std::optional<EmployeeFinance>> myFinance(ApiMode mode = ApiMode::live);
  // Every chosen file must exist before anything is sent or queued.
  QCoro::Task<EmployeeAddResult> add(EmployeeDraft draft);
  // True when the change reached the server, false when it was queued.
  QCoro::Task<bool> edit(QString id, EmployeeDraft draft);
  QCoro::Task<void> remove(QString id);
  QCoro::Task<EmployeeAccountResult> createAccount(qint64 id, QString phone, QString userType);
  QCoro::Task<void> updatePermissions(Json body);

  QCoro::Task<QList<AssignableItem>> assignable(PermissionCategory category);
  QCoro::Task<void> assign(qint64 employeeId, PermissionCategory category, AssignableItem item);
  QCoro::Task<void> unassign(qint64 employeeId, PermissionCategory category, AssignableItem item);

  const EmployeeWorkSheetRepository& workSheet() const { return workSheet_; }
  const EmployeeFinanceRepository& finance() const { return finance_; }
  const ManagedAccountsRepository& accounts() const { return accounts_; }

 private:
  EmployeesListRepository& list();
  QCoro::Task<QList<ClientWithCasesModel>> clientsWithCases();

  std::shared_ptr<const LocalEmployeesListStorage> listStorage_;
  std::shared_ptr<const LocalEmployeeDetailsStorage> detailsStorage_;
  std::shared_ptr<OpponentsListRepository> opponents_;
  std::unique_ptr<EmployeesListRepository> list_;
  EmployeeDetailsRepository deletions_;
  EmployeeCreateUserAccountRepository accountCreation_;
  EmployeeWorkSheetRepository workSheet_;
  EmployeeFinanceRepository finance_;
  ManagedAccountsRepository accounts_;
  EmployeeCasesRepository cases_;
  EmployeeClientsRepository clients_;
  EmployeeOpponentsRepository opponentGrants_;
  EmployeeTasksRepository tasks_;
  EmployeeReportsRepository reports_;
};

}  // namespace corvel
