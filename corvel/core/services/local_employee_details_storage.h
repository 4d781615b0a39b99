#pragma once
// An employee's details offline, kept in the employee's own "employees" row (its details_json).
// An id that is not a decimal integer (a "tmp_" id) reads as 0 and so reaches no row.
// Nothing here raises: failures are printed and the call returns its empty value.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/employee_details_models.h"

namespace corvel {

class LocalEmployeeDetailsStorage {
 public:
  // Nothing when the employee has no row or no stored details, or on a failure.
  std::optional<EmployeeDetailsData> getEmployeeDetails(const QString& id) const;
  // Stores the answer's "data" (the whole answer without one); only for an employee whose list
  // row exists.
  void saveEmployeeDetails(const QString& id, const Json& answer) const;
  void removeEmployeeDetails(const QString& id) const;
  // Lays an edit's body over the stored details, which the form opens from when no answer comes,
  // under the keys they are read with, as a job on the account's worker; nothing without stored
  // details. A store of details asked for before it leaves its answer out.
  QCoro::Task<void> keepEdit(QString id, Json body) const;
  // The server took a change of the employee that the stored details do not show yet (a
  // permission, an assignment, a financial transaction): details asked for before it are not
  // stored; the next read brings the change.
  static void noteChanged(qint64 id);

  // The read and the save as jobs on the account's worker, behind its other writes (the employees
  // list among them), so a screen that opens an employee never waits for the file's lock. A
  // refused job (the account closed) is printed like any other failure.
  QCoro::Task<std::optional<EmployeeDetailsData>> readEmployeeDetails(QString id) const;
  // For the session of `ticket`, taken when the load began: SessionEnded, nothing stored, once it ended.
  QCoro::Task<void> storeEmployeeDetails(SessionTicket ticket, QString id, Json answer) const;
};

}  // namespace corvel
