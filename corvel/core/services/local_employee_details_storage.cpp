/*
 * Keeps an employee's details as JSON text in one column of the employee's list row, and reads
 * them back as a model. The work is done by helpers that take a connection, so the plain calls can
 * use them on the caller's thread and the coroutines on the account's worker. Edits, changes and
 * removals are noted in a log under the column's name; stores check it before writing, so an
 * answer asked for earlier can't overwrite newer state. For that reason a note has to be made
 * before the write it belongs to.
 */
#include "corvel/core/services/local_employee_details_storage.h"

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
// "57" gives 57, while "tmp_3" is no decimal and gives 0.
qint64 employeeServerId(const QString& id) { return json::parseDecimal(id).value_or(0); }

// The details live in a column of the employee's row, which a delete clears and leaves: the log
// names the column, so that details asked for before the delete do not come back.
const QString kDetailsColumn = QStringLiteral("employees.details_json");

// Touches this single column, so the list's own values in the row stay as they are; a null value
// clears the details.
void writeEmployeeDetails(const QSqlDatabase& db, const QString& id, const Json& detailsJson) {
  sql::update(db, QStringLiteral("employees"), Json{{"details_json", detailsJson}}, QStringLiteral("server_id = ?"),
              {employeeServerId(id)});
}

void employeeDetailsReadFailed(const QString& id, const std::exception& error) {
  consoleLine(QStringLiteral("⚠️ Reading the stored details of employee %1 failed: %2")
                  .arg(id, local_store::failureText(error)));
}

void employeeDetailsStoreFailed(const QString& id, const std::exception& error) {
  consoleLine(QStringLiteral("⚠️ Storing the details of employee %1 failed: %2")
                  .arg(id, local_store::failureText(error)));
}

std::optional<EmployeeDetailsData> readEmployeeDetailsOn(const QSqlDatabase& db, const QString& id) {
  const auto rows =
      sql::select(db, QStringLiteral("SELECT * FROM employees WHERE server_id = ? LIMIT 1"), {employeeServerId(id)});
  // Covers just the missing row; whether a row without details gives a model is decided by the
  // mapper.
  if (rows.empty()) return std::nullopt;
  return EmployeeCollectionMapper::toDetailsModel(EmployeeCollection::fromMap(rows.front()));
}

void storeEmployeeDetailsOn(const QSqlDatabase& db, const QString& id, const Json& answer) {
  // The id goes to a number and back, the same way the notes are written, so both sides compare
  // one form of it.
  if (sql::removedFrom(kDetailsColumn).covers(QStringLiteral("server_id"), QString::number(employeeServerId(id)))) return;
  const Json* data = json::find(answer, "data");
  // For {"data": {"employee": ...}} the inner object is stored; with "data" absent or null the
  // answer is stored as it came.
  const Json& details = data && !data->is_null() ? *data : answer;
  // Updating no row is the rule: details are kept only for an employee the list holds.
  writeEmployeeDetails(db, id, json::str(json::dump(details)));
}
}  // namespace

std::optional<EmployeeDetailsData> LocalEmployeeDetailsStorage::getEmployeeDetails(const QString& id) const {
  try {
    return readEmployeeDetailsOn(DbManager::ensureUserDb(), id);
  } catch (const std::exception& error) {
    employeeDetailsReadFailed(id, error);
    return std::nullopt;
  }
}

void LocalEmployeeDetailsStorage::saveEmployeeDetails(const QString& id, const Json& answer) const {
  try {
    storeEmployeeDetailsOn(DbManager::ensureUserDb(), id, answer);
  } catch (const std::exception& error) {
    employeeDetailsStoreFailed(id, error);
  }
}

QCoro::Task<std::optional<EmployeeDetailsData>> LocalEmployeeDetailsStorage::readEmployeeDetails(QString id) const {
  try {
    QCoro::Task<std::optional<EmployeeDetailsData>> reading =
        onAccountWorker(SessionTicket::current(), [id](const QSqlDatabase& db) { return readEmployeeDetailsOn(db, id); });
    co_return co_await std::move(reading);
  } catch (const std::exception& error) {
    employeeDetailsReadFailed(id, error);
  }
  co_return std::nullopt;
}

QCoro::Task<void> LocalEmployeeDetailsStorage::storeEmployeeDetails(SessionTicket ticket, QString id, Json answer) const {
  try {
    // The answer is moved into the job, but the id is copied, because the failure line below still
    // prints it.
    QCoro::Task<void> storing = onAccountWorker(
        ticket, [id, answer = std::move(answer)](const QSqlDatabase& db) { storeEmployeeDetailsOn(db, id, answer); });
    co_await std::move(storing);
  } catch (const SessionEnded&) {
    // Kept ahead of the general handler, so that an ended session reaches the caller instead of
    // being printed as a failed store.
    throw;
  } catch (const std::exception& error) {
    employeeDetailsStoreFailed(id, error);
  }
}

namespace {
// The employee of the stored details with the edit's values, each under the keys its reader takes.
void applyEdit(Json& employee, const Json& body) {
  // A key missing from the body comes back as null, and the assignments below write it: a body
  // without "phone" clears the stored phone. The body therefore has to carry all the fields of the
  // form, not just the changed ones.
  const auto sent = [&body](std::string_view key) {
    const Json* value = json::find(body, key);
    return value ? *value : Json();
  };
  for (const char* key : {"name", "department", "phone", "address", "user_type"}) employee[key] = sent(key);
  // From here on the body is read by the snake-case key, while both spellings the stored details
  // may use are handed over for the write.
  json::putUnder(employee, {"nationalId", "national_id"}, sent("national_id"));
  json::putUnder(employee, {"birthDate", "birth_date"}, sent("birth_date"));
  json::putUnder(employee, {"Syndicate", "syndicate"}, sent("syndicate"));
  json::putUnder(employee, {"Degree_of_restriction", "degree_of_restriction"}, sent("degree_of_restriction"));
  json::putUnder(employee, {"Degree_of_number", "degree_of_number"}, sent("degree_of_number"));
}

void keepEditOn(const QSqlDatabase& db, const QString& id, const Json& body) {
  const QString serverId = QString::number(employeeServerId(id));
  // Checked again on the worker, since the details may have been removed while this job waited
  // behind others.
  if (sql::removedFrom(kDetailsColumn).covers(QStringLiteral("server_id"), serverId)) return;
  const std::optional<QVariant> stored =
      sql::scalar(db, QStringLiteral("SELECT details_json FROM employees WHERE server_id = ?"), {employeeServerId(id)});
  // An edit does not create details: no row, an empty column, or text that is not a JSON object
  // all end here, because the form's fields alone would pass for the full details.
  if (!stored || stored->isNull()) return;
  std::optional<Json> details = json::parse(stored->toString());
  if (!details || !details->is_object()) return;
  // A reference into `details`, so the edit lands in the document dumped below and its other keys
  // survive. A missing "employee" is inserted as null by operator[] and then made an object, ready
  // for the keys.
  Json& employee = (*details)["employee"];
  if (!employee.is_object()) employee = Json::object();
  applyEdit(employee, body);
  writeEmployeeDetails(db, id, json::str(json::dump(*details)));
}
}  // namespace

QCoro::Task<void> LocalEmployeeDetailsStorage::keepEdit(QString id, Json body) const {
  try {
    // Told before the job: a store of the details asked for earlier would bring back what was edited.
    DbManager::noteRowsRemoved(kDetailsColumn, QStringLiteral("server_id"), QString::number(employeeServerId(id)));
    // The ticket has to be taken after the note above: the note turns away work asked for before
    // it, and keepEditOn makes that same check.
    QCoro::Task<void> keeping = onAccountWorker(
        SessionTicket::current(), [id, body = std::move(body)](const QSqlDatabase& db) { keepEditOn(db, id, body); });
    co_await std::move(keeping);
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception& error) {
    employeeDetailsStoreFailed(id, error);
  }
}

void LocalEmployeeDetailsStorage::noteChanged(qint64 id) {
  // Writes to the log alone. The stored details stay readable in their older state until a newer
  // answer replaces them.
  DbManager::noteRowsEdited(kDetailsColumn, QStringLiteral("server_id"), QString::number(id));
}

void LocalEmployeeDetailsStorage::removeEmployeeDetails(const QString& id) const {
  try {
    // Noted before the column is cleared, so a store already waiting on the worker does not fill
    // it again.
    DbManager::noteRowsRemoved(kDetailsColumn, QStringLiteral("server_id"), QString::number(employeeServerId(id)));
    // A null Json empties the column and leaves the row, which the employees list still needs.
    writeEmployeeDetails(DbManager::ensureUserDb(), id, Json());
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Removing the stored details of employee %1 failed: %2")
                    .arg(id, local_store::failureText(error)));
  }
}

}  // namespace corvel
