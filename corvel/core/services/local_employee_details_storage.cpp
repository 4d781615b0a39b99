#include "corvel/core/services/local_employee_details_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
qint64 employeeServerId(const QString& id) { return json::parseDecimal(id).value_or(0); }

void writeEmployeeDetails(const QString& id, const Json& detailsJson) {
  sql::update(DbManager::ensureUserDb(), QStringLiteral("employees"), Json{{"details_json", detailsJson}},
              QStringLiteral("server_id = ?"), {employeeServerId(id)});
}
}  // namespace

std::optional<EmployeeDetailsData> LocalEmployeeDetailsStorage::getEmployeeDetails(const QString& id) const {
  try {
    const auto rows = sql::select(DbManager::ensureUserDb(),
                                  QStringLiteral("SELECT * FROM employees WHERE server_id = ? LIMIT 1"),
                                  {employeeServerId(id)});
    if (rows.empty()) return std::nullopt;
    return EmployeeCollectionMapper::toDetailsModel(EmployeeCollection::fromMap(rows.front()));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Reading the stored details of employee %1 failed: %2")
                    .arg(id, local_store::failureText(error)));
    return std::nullopt;
  }
}

void LocalEmployeeDetailsStorage::saveEmployeeDetails(const QString& id, const Json& answer) const {
  try {
    const Json* data = json::find(answer, "data");
    const Json& details = data && !data->is_null() ? *data : answer;
    // Updating no row is the rule: details are kept only for an employee the list holds.
    writeEmployeeDetails(id, json::str(json::dump(details)));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Storing the details of employee %1 failed: %2")
                    .arg(id, local_store::failureText(error)));
  }
}

void LocalEmployeeDetailsStorage::removeEmployeeDetails(const QString& id) const {
  try {
    writeEmployeeDetails(id, Json());
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Removing the stored details of employee %1 failed: %2")
                    .arg(id, local_store::failureText(error)));
  }
}

}  // namespace corvel
