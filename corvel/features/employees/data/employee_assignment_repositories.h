#pragma once
// Granting and removing one record at a time for an employee whose scope is limited: one small
// repository per kind of record. Each refuses in the plain form (not an ApiException): only a map
// answer whose "success" is not true, with its "message" or the call's default.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace corvel {

// One record that can be assigned to an employee.
struct AssignableItem {
  qint64 id = 0;
  QString title;
  std::optional<QString> subtitle;
  std::optional<QString> clientType;  // clients only; "individual" for a natural client

  bool operator==(const AssignableItem&) const = default;
};

class EmployeeCasesRepository {
 public:
  QCoro::Task<void> saveEmployeeCasePermissions(qint64 employeeId, qint64 caseId) const;
  QCoro::Task<void> deleteEmployeeCase(qint64 employeeId, qint64 caseId) const;
};

class EmployeeClientsRepository {
 public:
  QCoro::Task<void> saveEmployeeClientPermissions(qint64 employeeId, qint64 clientId, QString clientType) const;
  QCoro::Task<void> deleteEmployeeClient(qint64 employeeId, qint64 clientId, QString clientType) const;
};

class EmployeeOpponentsRepository {
 public:
  QCoro::Task<void> saveEmployeeOpponentPermissions(qint64 employeeId, qint64 opponentId) const;
  QCoro::Task<void> deleteEmployeeOpponent(qint64 employeeId, qint64 opponentId) const;
};

class EmployeeTasksRepository {
 public:
  QCoro::Task<void> saveEmployeeTaskPermission(qint64 employeeId, qint64 taskId) const;
  QCoro::Task<void> deleteEmployeeTask(qint64 employeeId, qint64 taskId) const;
};

class EmployeeReportsRepository {
 public:
  QCoro::Task<void> saveEmployeeReportPermission(qint64 employeeId, qint64 reportId) const;
  QCoro::Task<void> deleteEmployeeReport(qint64 employeeId, qint64 reportId) const;
};

}  // namespace corvel
