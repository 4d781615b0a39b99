#include "corvel/core/repositories/employee_repository_isar.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"

namespace corvel {

QList<EmployeeModel> EmployeeRepositoryIsar::getAll() {
  const auto rows = sql::select(DbManager::ensureUserDb(), QStringLiteral("SELECT * FROM employees ORDER BY id"));
  QList<EmployeeModel> employees;
  employees.reserve(qsizetype(rows.size()));
  for (const Json& row : rows) employees << EmployeeCollectionMapper::toModel(EmployeeCollection::fromMap(row));
  return employees;
}

void EmployeeRepositoryIsar::saveAll(const QList<EmployeeModel>& employees) {
  if (employees.isEmpty()) return;
  const QSqlDatabase db = DbManager::ensureUserDb();
  sql::Transaction transaction(db);
  for (const EmployeeModel& employee : employees)
    sql::insert(db, QStringLiteral("employees"), EmployeeMapper::toCollection(employee).toMap(), sql::Conflict::Replace);
  transaction.commit();
}

void EmployeeRepositoryIsar::clear() { sql::remove(DbManager::ensureUserDb(), QStringLiteral("employees"), {}); }

}  // namespace corvel
