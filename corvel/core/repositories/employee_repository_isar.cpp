/*
 * Reads and writes the staff list, either directly on the user database or on the account's
 * worker. Both routes share the same two helpers, which take the connection as a parameter and
 * open no transaction themselves; the callers decide the transaction's extent. Saving merges into
 * the existing rows, while replacing empties the table first.
 */
#include "corvel/core/repositories/employee_repository_isar.h"

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"

namespace corvel {

namespace {
const QString kEmployeesTable = QStringLiteral("employees");
}  // namespace

QList<EmployeeModel> EmployeeRepositoryIsar::readAll(const QSqlDatabase& db) {
  const auto rows = sql::select(db, QStringLiteral("SELECT * FROM employees ORDER BY id"));
  QList<EmployeeModel> employees;
  employees.reserve(qsizetype(rows.size()));
  for (const Json& row : rows) employees << EmployeeCollectionMapper::toModel(EmployeeCollection::fromMap(row));
  return employees;
}

// One inserter serves the whole list, and a conflicting row is replaced instead of raising.
// Callers wrap this in a transaction so that the list is committed as a whole.
void EmployeeRepositoryIsar::insertAll(const QSqlDatabase& db, const QList<EmployeeModel>& employees) {
  sql::MapInserter insert(db, kEmployeesTable, sql::Conflict::Replace);
  for (const EmployeeModel& employee : employees) insert.run(EmployeeMapper::toCollection(employee).toMap());
}

QList<EmployeeModel> EmployeeRepositoryIsar::getAll() { return readAll(DbManager::ensureUserDb()); }

void EmployeeRepositoryIsar::saveAll(const QList<EmployeeModel>& employees) {
  // Returns before the database is opened. An empty list leaves the old rows here, unlike the
  // replace on the worker, which still empties the table.
  if (employees.isEmpty()) return;
  const QSqlDatabase db = DbManager::ensureUserDb();
  sql::Transaction transaction(db);
  insertAll(db, employees);
  transaction.commit();
}

void EmployeeRepositoryIsar::clear() { sql::remove(DbManager::ensureUserDb(), kEmployeesTable, {}); }

QCoro::Task<QList<EmployeeModel>> EmployeeRepositoryIsar::getAllOnWorker() {
  // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
  QCoro::Task<QList<EmployeeModel>> reading = onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) {
    sql::Transaction transaction(db, sql::Transaction::Mode::Deferred);  // only reads
    QList<EmployeeModel> employees = readAll(db);
    transaction.commit();
    return employees;
  });
  co_return co_await std::move(reading);
}

QCoro::Task<void> EmployeeRepositoryIsar::replaceAllOnWorker(SessionTicket ticket, QList<EmployeeModel> employees,
                                                             bool write) {
  // The list is moved into the closure, which therefore owns it while the worker runs. The caller
  // supplies the ticket, so a list fetched in one session is not stored under a later one.
  QCoro::Task<void> storing = onAccountWorker(ticket, [employees = std::move(employees), write](const QSqlDatabase& db) {
    sql::Transaction transaction(db);
    // No condition, so every row goes, even when `write` is false. Sharing the transaction with
    // the inserts keeps the emptied table from being committed without its new rows.
    sql::remove(db, kEmployeesTable, {});
    if (write) insertAll(db, employees);
    transaction.commit();
  });
  co_await std::move(storing);
}

}  // namespace corvel
