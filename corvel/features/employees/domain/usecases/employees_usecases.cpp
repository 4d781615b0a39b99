/*
 * Checks what the employee screens enter, then runs the matching repository call under guardApi,
 * which supplies the ApiResult. A refused input returns early with a failure, before the
 * repository is touched. Changes to a known employee's permissions, assignments and transactions
 * are followed by LocalEmployeeDetailsStorage::noteChanged, step by step where there are several,
 * so a sequence that breaks off halfway has still marked what went through. The repository is
 * shared, and the work holds its own pointer to it, so it can go on after the use case object is
 * gone.
 */
#include "corvel/features/employees/domain/usecases/employees_usecases.h"

#include <cmath>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/local_employee_details_storage.h"

namespace corvel {

namespace {

const QString kEmployeeNotOnServer = QStringLiteral("الموظف لم يُرفع إلى الخادم بعد");
const QString kRecordNotOnServer = QStringLiteral("السجل لم يُرفع إلى الخادم بعد");
// These two texts are data, not only labels: saveTransaction accepts nothing else as a type and
// totals sorts payments by them. A changed spelling would drop existing payments out of the sums.
const QString kCustody = QStringLiteral("عهدة");
const QString kExpense = QStringLiteral("مصروف");

// Gives a refusal the same task type as a real call, so callers need not tell them apart. The text
// is taken by value, to live in this coroutine's frame.
template <typename T>
QCoro::Task<ApiResult<T>> refuse(QString text) {
  co_return ApiResult<T>(ResultFailure{makeFailure<ServerFailure>(text)});
}

// A change of the employee the server took: the stored details do not show it until they are read
// again, and details asked for before it must not be stored over that read.
QCoro::Task<void> noted(QCoro::Task<void> change, qint64 employeeId) {
  co_await std::move(change);
  // Reached only when the change did not raise, so a failed change leaves no note.
  LocalEmployeeDetailsStorage::noteChanged(employeeId);
}

// Each request is noted on its own. With three items of which the second fails, the permissions
// and the first grant stay in force and are noted, and the third is never sent.
QCoro::Task<void> saveCategorySteps(std::shared_ptr<EmployeeRecordsRepository> records, qint64 employeeId,
                                    PermissionCategory category, CategoryPermissions choice, QList<AssignableItem> items) {
  Json body = EmployeePermissionRules::category(employeeId, category, choice);
  co_await noted(records->updatePermissions(std::move(body)), employeeId);
  // The items matter only for cases with a narrow scope; for other categories they are silently
  // ignored.
  if (category != PermissionCategory::cases || choice.scope == QLatin1String("all")) co_return;
  for (const AssignableItem& item : items)
    co_await noted(records->assign(employeeId, PermissionCategory::cases, item), employeeId);
}

// Both steps are noted separately: when the second raises, the first has already marked the stored
// details as outdated.
QCoro::Task<void> accessLevelSteps(std::shared_ptr<EmployeeRecordsRepository> records, qint64 employeeId,
                                   bool officeManager) {
  if (officeManager) {
    Json body = EmployeePermissionRules::officeManager(employeeId);
    co_await noted(records->updatePermissions(std::move(body)), employeeId);
    co_await noted(records->workSheet().saveWorkSheetPermission(true, employeeId), employeeId);
  } else {
    co_await noted(records->workSheet().saveWorkSheetPermission(false, employeeId), employeeId);
    Json body = EmployeePermissionRules::manual(employeeId);
    co_await noted(records->updatePermissions(std::move(body)), employeeId);
  }
}

// A coroutine of its own with parameters by value, so everything it needs after the await lies in
// its frame. When updating, the employee id serves only the note at the end.
QCoro::Task<void> transactionStep(std::shared_ptr<EmployeeRecordsRepository> records, qint64 employeeId, double amount,
                                  std::optional<qint64> transactionId, QString notes, QString type) {
  if (transactionId)
    co_await records->finance().updateEmployeeTransaction(notes, *transactionId, type, amount);
  else
    co_await records->finance().addEmployeeTransaction(employeeId, notes, type, amount);
  LocalEmployeeDetailsStorage::noteChanged(employeeId);
}

}  // namespace

EmployeesUseCases::EmployeesUseCases(std::shared_ptr<EmployeeRecordsRepository> records) : records_(std::move(records)) {}

QCoro::Task<QList<EmployeeModel>> EmployeesUseCases::localEmployees() {
  // Copied before the await: the reading then keeps the repository alive and does not touch this
  // object again.
  const std::shared_ptr<EmployeeRecordsRepository> records = records_;
  QCoro::Task<QList<EmployeeModel>> reading = records->localEmployees();
  co_return co_await std::move(reading);
}

// Not a coroutine itself: it returns guardApi's task, and the lambda carries copies of all it
// needs, not this object.
QCoro::Task<ApiResult<QList<EmployeeModel>>> EmployeesUseCases::refreshEmployees(StillWanted stillWanted) {
  auto records = records_;
  return guardApi([records, stillWanted] { return records->refreshEmployees(stillWanted); });
}

QCoro::Task<ApiResult<EmployeeDetailsData>> EmployeesUseCases::details(qint64 id, ApiMode mode) {
  if (id <= 0) return refuse<EmployeeDetailsData>(kEmployeeNotOnServer);
  auto records = records_;
  return guardApi([records, id, mode] { return records->details(id, mode); });
}

QCoro::Task<ApiResult<std::optional<EmployeeFinance>>> EmployeesUseCases::myFinance(ApiMode mode) {
  auto records = records_;
  return guardApi([records, mode] { return records->myFinance(mode); });
}

QCoro::Task<ApiResult<EmployeeAddResult>> EmployeesUseCases::add(EmployeeDraft draft) {
  // The draft is checked here and passed on as it was typed, untrimmed.
  if (const auto problem = draft.problem()) return refuse<EmployeeAddResult>(*problem);
  auto records = records_;
  return guardApi([records, draft] { return records->add(draft); });
}

QCoro::Task<ApiResult<bool>> EmployeesUseCases::edit(QString id, EmployeeDraft draft) {
  if (const auto problem = draft.problem()) return refuse<bool>(*problem);
  auto records = records_;
  return guardApi([records, id, draft] { return records->edit(id, draft); });
}

// The id is text and passes unchecked, unlike the numeric ids elsewhere, so a temporary id gets
// through to the repository.
QCoro::Task<ApiResult<void>> EmployeesUseCases::remove(QString id) {
  auto records = records_;
  return guardApi([records, id] { return records->remove(id); });
}

QCoro::Task<ApiResult<EmployeeAccountResult>> EmployeesUseCases::createAccount(qint64 id, QString phone, QString userType) {
  if (id <= 0) return refuse<EmployeeAccountResult>(kEmployeeNotOnServer);
  // The trimmed number is both tested and sent, so a phone of mere spaces is refused.
  const QString trimmed = phone.trimmed();
  if (trimmed.isEmpty()) return refuse<EmployeeAccountResult>(QStringLiteral("أدخل رقم الموبايل"));
  auto records = records_;
  return guardApi([records, id, trimmed, userType] { return records->createAccount(id, trimmed, userType); });
}

QCoro::Task<ApiResult<std::optional<ManagedLogin>>> EmployeesUseCases::resetAccount(qint64 accountId) {
  auto records = records_;
  return guardApi([records, accountId] { return records->accounts().reset(accountId); });
}

// Goes without guardApi and swallows whatever is raised, so a caller cannot tell an error from an
// account without a login to show.
QCoro::Task<std::optional<ManagedLogin>> EmployeesUseCases::revealAccount(qint64 accountId) {
  auto records = records_;
  try {
    QCoro::Task<std::optional<ManagedLogin>> reveal = records->accounts().reveal(accountId);
    std::optional<ManagedLogin> login = co_await std::move(reveal);
    co_return login;
  } catch (...) {
  }
  co_return std::nullopt;
}

// The checks run in the order employee, type, amount, and the first that fails decides the
// message.
QCoro::Task<ApiResult<void>> EmployeesUseCases::saveTransaction(qint64 employeeId, QString amount,
                                                                std::optional<qint64> transactionId, QString notes,
                                                                QString type) {
  if (employeeId <= 0) return refuse<void>(kEmployeeNotOnServer);
  // Compared untrimmed, so a type with a stray space is refused here, although totals would count
  // it.
  if (type != kCustody && type != kExpense) return refuse<void>(QStringLiteral("اختر نوع المعاملة"));
  bool isNumber = false;
  const double value = amount.trimmed().toDouble(&isNumber);
  // "inf" reads as a number, and JSON cannot carry it.
  if (!isNumber || !std::isfinite(value) || value <= 0) return refuse<void>(QStringLiteral("أدخل مبلغاً صحيحاً"));
  auto records = records_;
  const QString trimmedNotes = notes.trimmed();
  return guardApi([records, employeeId, value, transactionId, trimmedNotes, type] {
    return transactionStep(records, employeeId, value, transactionId, trimmedNotes, type);
  });
}

QCoro::Task<ApiResult<void>> EmployeesUseCases::deleteTransaction(qint64 transactionId, std::optional<qint64> employeeId) {
  auto records = records_;
  // This lambda is a coroutine and reads employeeId after the await, so the lambda object must
  // stay alive until its task has ended.
  return guardApi([records, transactionId, employeeId]() -> QCoro::Task<void> {
    co_await records->finance().deleteEmployeeTransaction(transactionId);
    // Without an employee id the deletion still goes through, but no stored details are marked.
    if (employeeId) LocalEmployeeDetailsStorage::noteChanged(*employeeId);
  });
}

// Custody of 500 and 200 with an expense of 150 gives custody 700, expenses 150 and balance 550.
// Expenses above the custody make the balance negative, and no payments leave all three at 0.
FinanceTotals EmployeesUseCases::totals(const EmployeeFinance& finance) {
  FinanceTotals totals;
  for (const EmployeePayment& payment : finance.payments) {
    // Trimmed before comparing; a payment of any other type enters none of the sums.
    const QString type = payment.type.trimmed();
    if (type == kCustody)
      totals.custody += payment.amount;
    else if (type == kExpense)
      totals.expenses += payment.amount;
  }
  totals.balance = totals.custody - totals.expenses;
  return totals;
}

QCoro::Task<ApiResult<QList<AssignableItem>>> EmployeesUseCases::assignable(PermissionCategory category) {
  auto records = records_;
  return guardApi([records, category] { return records->assignable(category); });
}

// Both ids are tested before the request, the employee's first.
QCoro::Task<ApiResult<void>> EmployeesUseCases::assign(qint64 employeeId, PermissionCategory category, AssignableItem item) {
  if (employeeId <= 0) return refuse<void>(kEmployeeNotOnServer);
  if (item.id <= 0) return refuse<void>(kRecordNotOnServer);
  auto records = records_;
  return guardApi([records, employeeId, category, item] { return noted(records->assign(employeeId, category, item), employeeId); });
}

QCoro::Task<ApiResult<void>> EmployeesUseCases::unassign(qint64 employeeId, PermissionCategory category,
                                                         AssignableItem item) {
  if (employeeId <= 0) return refuse<void>(kEmployeeNotOnServer);
  if (item.id <= 0) return refuse<void>(kRecordNotOnServer);
  auto records = records_;
  return guardApi(
      [records, employeeId, category, item] { return noted(records->unassign(employeeId, category, item), employeeId); });
}

QCoro::Task<ApiResult<void>> EmployeesUseCases::saveCategory(qint64 employeeId, PermissionCategory category,
                                                             CategoryPermissions choice, QList<AssignableItem> items) {
  if (employeeId <= 0) return refuse<void>(kEmployeeNotOnServer);
  // All items are checked before the first request, so one bad id cannot leave the permissions
  // saved and the grants half done. The condition mirrors the one in saveCategorySteps: where the
  // items would be ignored, a bad id among them must not block the save.
  if (category == PermissionCategory::cases && choice.scope != QLatin1String("all")) {
    for (const AssignableItem& item : items)
      if (item.id <= 0) return refuse<void>(kRecordNotOnServer);
  }
  auto records = records_;
  return guardApi([records, employeeId, category, choice, items] {
    return saveCategorySteps(records, employeeId, category, choice, items);
  });
}

// Only the id is checked here; accessLevelSteps decides the order of the two requests.
QCoro::Task<ApiResult<void>> EmployeesUseCases::applyAccessLevel(qint64 employeeId, bool officeManager) {
  if (employeeId <= 0) return refuse<void>(kEmployeeNotOnServer);
  auto records = records_;
  return guardApi([records, employeeId, officeManager] { return accessLevelSteps(records, employeeId, officeManager); });
}

}  // namespace corvel
