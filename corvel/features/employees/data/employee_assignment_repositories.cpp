/*
 * Grants and withdraws an employee's access to single records: cases, clients, opponents,
 * administrative tasks and officer reports. Every method builds a small JSON body from the two ids
 * and hands it to one shared coroutine that posts, logs and checks the answer. The repositories
 * keep no state here, and success is simply the task finishing without an exception.
 */
#include "corvel/features/employees/data/employee_assignment_repositories.h"

#include "corvel/core/utils/api_helper.h"
#include "corvel/features/employees/data/employee_server_kit.h"

namespace corvel {

namespace {

// Everything is taken by value because the callers return this task without awaiting it: their
// locals are gone by the time it resumes, so the frame must own the path, body and text.
QCoro::Task<void> postAssignment(QString path, Json body, QString defaultText) {
  ApiBody request(std::move(body));
  const Json answer = co_await ApiHelper::post(path, std::move(request));
  // Logged before the check, so that a refused answer is recorded too.
  employee_server::logOutcome(path, answer);
  // Nothing is returned from the check, so a refusal can reach the caller only as an exception.
  employee_server::requireFormC(answer, defaultText);
}

// The record's key varies by kind while the employee's does not: 7, "case_id" and 31 give
// {"employee_id": 7, "case_id": 31}.
Json pairBody(qint64 employeeId, const char* recordKey, qint64 recordId) {
  Json body = Json::object();
  body["employee_id"] = employeeId;
  body[recordKey] = recordId;
  return body;
}

// Adds the client's type to the pair. Saving and deleting both use this body, so they identify the
// client in the same way.
Json clientBody(qint64 employeeId, qint64 clientId, const QString& clientType) {
  Json body = pairBody(employeeId, "client_id", clientId);
  body["client_type"] = json::str(clientType);
  return body;
}

}  // namespace

QCoro::Task<void> EmployeeCasesRepository::saveEmployeeCasePermissions(qint64 employeeId, qint64 caseId) const {
  Json body = pairBody(employeeId, "case_id", caseId);
  // Every right in the list is granted as the number 1; the method takes no choice of rights, so a
  // narrower grant needs a new parameter.
  for (const char* right : {"can_add_session", "can_add_document", "can_add_expert_session", "can_add_client",
                            "can_add_opponent", "can_add_admin_work"})
    body[right] = 1;
  return postAssignment(QStringLiteral("/employee-cases/save"), std::move(body),
                        QStringLiteral("فشل في حفظ صلاحيات القضية للموظف"));
}

QCoro::Task<void> EmployeeCasesRepository::deleteEmployeeCase(qint64 employeeId, qint64 caseId) const {
  // Withdrawing sends only the pair, without any rights, as the other delete calls do apart from
  // the client's type.
  return postAssignment(QStringLiteral("/employee-cases/delete"), pairBody(employeeId, "case_id", caseId),
                        QStringLiteral("فشل في حذف صلاحيات القضية من الموظف"));
}

QCoro::Task<void> EmployeeClientsRepository::saveEmployeeClientPermissions(qint64 employeeId, qint64 clientId,
                                                                           QString clientType) const {
  Json body = clientBody(employeeId, clientId, clientType);
  for (const char* right : {"can_contact", "can_add_case", "can_add_document", "can_add_attorney", "can_add_administrative_work"})
    body[right] = 1;
  // The two financial rights are sent as explicit zeros and not left out, so the request itself
  // states that assigning a client does not open its finances.
  body["can_view_financial"] = 0;
  body["can_add_financial_action"] = 0;
  return postAssignment(QStringLiteral("/employee-clients/save"), std::move(body),
                        QStringLiteral("فشل في حفظ صلاحيات الموكل للموظف"));
}

QCoro::Task<void> EmployeeClientsRepository::deleteEmployeeClient(qint64 employeeId, qint64 clientId,
                                                                  QString clientType) const {
  return postAssignment(QStringLiteral("/employee-clients/delete"), clientBody(employeeId, clientId, clientType),
                        QStringLiteral("فشل في حذف الموكل من الموظف"));
}

QCoro::Task<void> EmployeeOpponentsRepository::saveEmployeeOpponentPermissions(qint64 employeeId, qint64 opponentId) const {
  // Unlike the other saves, this one sends no rights: the pair alone is the whole request.
  return postAssignment(QStringLiteral("/employee-opponents/save"), pairBody(employeeId, "opponent_id", opponentId),
                        QStringLiteral("فشل في حفظ صلاحيات الخصم للموظف"));
}

QCoro::Task<void> EmployeeOpponentsRepository::deleteEmployeeOpponent(qint64 employeeId, qint64 opponentId) const {
  return postAssignment(QStringLiteral("/employee-opponents/delete"), pairBody(employeeId, "opponent_id", opponentId),
                        QStringLiteral("فشل في حذف الخصم من صلاحيات الموظف"));
}

QCoro::Task<void> EmployeeTasksRepository::saveEmployeeTaskPermission(qint64 employeeId, qint64 taskId) const {
  // The key is "admin_task_id" although the parameter is called taskId; the delete below must use
  // the same key.
  Json body = pairBody(employeeId, "admin_task_id", taskId);
  body["can_update_status"] = 1;
  return postAssignment(QStringLiteral("/employee-admin-tasks/save"), std::move(body),
                        QStringLiteral("فشل في حفظ صلاحيات العمل الإداري للموظف"));
}

QCoro::Task<void> EmployeeTasksRepository::deleteEmployeeTask(qint64 employeeId, qint64 taskId) const {
  return postAssignment(QStringLiteral("/employee-admin-tasks/delete"), pairBody(employeeId, "admin_task_id", taskId),
                        QStringLiteral("فشل في حذف صلاحيات العمل الإداري من الموظف"));
}

QCoro::Task<void> EmployeeReportsRepository::saveEmployeeReportPermission(qint64 employeeId, qint64 reportId) const {
  Json body = pairBody(employeeId, "officer_report_id", reportId);
  // Updating the status is the only right sent for a report, as for an administrative task.
  body["can_update_status"] = 1;
  return postAssignment(QStringLiteral("/employee-officer-reports/save"), std::move(body),
                        QStringLiteral("فشل في حفظ صلاحيات المحضر للموظف"));
}

QCoro::Task<void> EmployeeReportsRepository::deleteEmployeeReport(qint64 employeeId, qint64 reportId) const {
  // Uses the same "officer_report_id" key as the save, so both calls point at the same assignment.
  return postAssignment(QStringLiteral("/employee-officer-reports/delete"),
                        pairBody(employeeId, "officer_report_id", reportId),
                        QStringLiteral("فشل في حذف صلاحيات المحضر من الموظف"));
}

}  // namespace corvel
