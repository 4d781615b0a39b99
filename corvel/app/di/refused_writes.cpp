/*
 * Puts the local data right after a queued change has been refused. registerRefusedWriteUndos
 * gives the sync manager one undo for each entity type. An undo first releases the record's row
 * from waiting, then drops the copies its kind keeps, and last starts fresh reads of the lists and
 * details concerned. Those reads run detached through readAgain, so an undo returns before the new
 * data is in, and a failed read is only logged.
 */
#include "corvel/app/di/refused_writes.h"

#include <functional>
#include <memory>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/open_changes.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"
#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"
#include "corvel/features/employees/data/employee_records_repository.h"
#include "corvel/features/opponents/data/repositories/opponent_details_repository.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"

namespace corvel {

namespace refused_writes {

// The record a queued change names, under the id the server knows it by.
QString recordIdOf(const PendingMutation& entry) {
  // A record created offline carries a generated id until the server has given it one. If the
  // outbox knows the server's id, say 57 for such a temporary id, 57 is returned; if it knows
  // none, or the lookup throws, the temporary id is returned unchanged.
  const QString id = open_changes::recordIdOf(entry.endpoint, entry.payload);
  if (!OutboxService::isGeneratedTempId(id)) return id;
  try {
    return OutboxService::resolve(id).value_or(id);
  } catch (const std::exception&) {
    return id;
  }
}

// The record's row no longer waits for an upload: the next answer that lists it replaces it.
void rowNoLongerWaits(const PendingMutation& entry, const QString& id) {
  const std::optional<QString> table = DataSyncService::entityTable(entry.entityType);
  // An entity type without a table has no row to release. An empty id is turned away too, since it
  // could only match rows whose own server id is empty.
  if (!table || id.isEmpty()) return;
  try {
    // Only a pending row is changed; one in another state keeps it. The table name is put into the
    // text because SQL cannot bind a name as a parameter, while the id is bound.
    sql::run(DbManager::ensureUserDb(),
             QStringLiteral("UPDATE %1 SET sync_status = 'synced' WHERE server_id = ? AND sync_status = 'pending'").arg(*table),
             {id});
  } catch (const std::exception&) {
    // A table without the mark: its rows never wait.
  }
}

// Reads run after a refusal, started without waiting: a read that gets nothing leaves the copies
// dropped, and the next one reads them.
void readAgain(const QString& what, std::function<QCoro::Task<void>()> read) {
  // The coroutine takes both values as parameters and captures nothing. Parameters are kept in the
  // coroutine's own frame, whereas captures would vanish with this temporary lambda at its first
  // wait. The frame also keeps the read function alive, so a read that is itself a coroutine may
  // use its captures until it ends.
  async::runDetached([](QString what, std::function<QCoro::Task<void>()> read) -> QCoro::Task<void> {
    try {
      QCoro::Task<void> reading = read();
      co_await std::move(reading);
    } catch (const std::exception& error) {
      // Nobody waits for this task, so the error ends here as a console line.
      consoleLine(QStringLiteral("⚠️ ") + what + QStringLiteral(" was not read again after a refused change: ") +
                  QString::fromUtf8(error.what()));
    }
  }(what, std::move(read)));
}

// Adapts a read that returns a value to the plain form readAgain takes. The value is dropped: the
// read is run for the copies it leaves behind, not for its result.
template <typename Task>
std::function<QCoro::Task<void>()> awaiting(std::function<Task()> start) {
  return [start = std::move(start)]() -> QCoro::Task<void> {
    Task running = start();
    co_await std::move(running);
  };
}

// The stored copy goes first, so a failed read leaves no copy showing the refused change.
void caseFileAgain(const QString& caseId) {
  LocalKeyValueStorage::remove(CaseRecordsRepository::recordKey(caseId));
  readAgain(QStringLiteral("The case file"), awaiting<QCoro::Task<Json>>([caseId] {
              return [](QString id) -> QCoro::Task<Json> {
                // The repository is a local of the coroutine, so it exists until the read is done.
                // For the same reason the id is passed as a parameter and not captured by the
                // inner lambda.
                CaseRecordsRepository records;
                QCoro::Task<Json> reading = records.details(id);
                co_return co_await std::move(reading);
              }(caseId);
            }));
}

void sessionsAgain() {
  readAgain(QStringLiteral("The sessions"), []() -> QCoro::Task<void> {
    SessionsRepository list;
    QCoro::Task<QList<SessionModel>> reading = list.getSessionsList(StillWanted());
    co_await std::move(reading);
  });
}

void worksAgain() {
  readAgain(QStringLiteral("The works"), []() -> QCoro::Task<void> {
    // The repositories are made just for this read and live in the coroutine's frame until it
    // finishes.
    AdministrativeWorkRecordsRepository records(std::make_shared<AdministrativeWorkRepositoryIsar>(),
                                                std::make_shared<AddAdministrativeWorkRepository>());
    QCoro::Task<QList<AdministrativeWorkModel>> reading = records.refreshWorks(StillWanted());
    co_await std::move(reading);
  });
}

void reportsAgain() {
  readAgain(QStringLiteral("The court officer reports"), []() -> QCoro::Task<void> {
    CourtOfficerReportRecordsRepository records;
    QCoro::Task<QList<CourtOfficerReportModel>> reading = records.refreshReports(StillWanted());
    co_await std::move(reading);
  });
}

// Called directly by undoCase, and through hangingRecordsAgain when a client's delete was refused.
void casesAgain() {
  readAgain(QStringLiteral("The cases"), awaiting<QCoro::Task<QList<CaseModel>>>([] {
              return [](StillWanted wanted) -> QCoro::Task<QList<CaseModel>> {
                CaseRecordsRepository records;
                QCoro::Task<QList<CaseModel>> reading = records.refreshCases(std::move(wanted));
                co_return co_await std::move(reading);
              }(StillWanted());
            }));
}

// What a refused delete took off the boards with its record comes back from the server: a client's
// cases, a case's sessions, works and reports.
void hangingRecordsAgain(const PendingMutation& entry, bool withCases) {
  // Only a delete takes other records along; a refused creation or edit has nothing hanging on it
  // to bring back.
  if (entry.op != QLatin1String("delete")) return;
  if (withCases) casesAgain();
  sessionsAgain();
  worksAgain();
  reportsAgain();
}

// Two stored copies of a client are dropped, one keyed by kind and id, the other by user and id. A
// refused edit then starts two reads, the list of its kind and the client's details. A refused
// delete starts six: cases, sessions, works and reports as well.
void undoClient(const PendingMutation& entry, ClientKind kind) {
  const QString id = refused_writes::recordIdOf(entry);
  LocalKeyValueStorage::remove(ClientRecordsRepository::recordKey(kind, id));
  LocalClientStorage::removeClientDetails(client_writes::userKey(), id);
  hangingRecordsAgain(entry, true);
  if (kind == ClientKind::company)
    readAgain(QStringLiteral("The companies"), awaiting<QCoro::Task<QList<CorporateClientListModel>>>(
                                                   [] { return CorporateClientRepository::getClients(StillWanted()); }));
  else
    readAgain(QStringLiteral("The clients"),
              awaiting<QCoro::Task<QList<ClientModel>>>([] { return ClientsRepository::getClients(StillWanted()); }));
  readAgain(QStringLiteral("The client's details"), awaiting<QCoro::Task<Json>>([kind, id] {
              return [](ClientKind k, QString i) -> QCoro::Task<Json> {
                ClientRecordsRepository records;
                QCoro::Task<Json> reading = records.details(k, i);
                co_return co_await std::move(reading);
              }(kind, id);
            }));
}

void undoCase(const PendingMutation& entry) {
  const QString id = recordIdOf(entry);
  CaseDetailsRepository().clearCaseCache(id);
  casesAgain();
  caseFileAgain(id);
  // Passes false because the cases are already being read again above; true would start the same
  // read twice after a refused delete.
  hangingRecordsAgain(entry, false);
}

// A record of a case's file: its case's file is read again with it. The case is the one the change
// was filed under when it was queued (a refused delete's row is gone), else the row's own.
void undoFileItem(const PendingMutation& entry, const QString& table, std::function<void()> listAgain) {
  const QString id = recordIdOf(entry);
  // The case noted with the queued change is tried first, under the change's own id. The row is
  // asked only when nothing was noted.
  std::optional<QString> caseId = open_changes::caseOf(entry.id);
  try {
    if (!caseId) caseId = CaseRecordsRepository::caseOfItem(table, id);
  } catch (const std::exception&) {
    // Read again from the list alone.
  }
  listAgain();
  // Without a known case only the list is read again, and no case file is dropped.
  if (caseId) caseFileAgain(*caseId);
}

void undoOpponent(const PendingMutation& entry) {
  const QString id = recordIdOf(entry);
  LocalKeyValueStorage::remove(LocalOpponentsStorage::detailsCacheKey(id));
  readAgain(QStringLiteral("The opponents"), []() -> QCoro::Task<void> {
    // The ticket is taken before the first wait, so it belongs to the session that began the read.
    // The storing step receives it along with the answer and can tell whether that session is
    // still the current one.
    const SessionTicket ticket = SessionTicket::current();
    OpponentsListRepository list;
    QCoro::Task<QList<OpponentDetailsModel>> reading = list.getOpponents();
    QList<OpponentDetailsModel> opponents = co_await std::move(reading);
    QCoro::Task<std::optional<QList<OpponentDetailsModel>>> storing =
        LocalOpponentsStorage::storeFromServer(ticket, std::move(opponents));
    co_await std::move(storing);
  });
  // The details are requested by number. An id that is not a decimal number, such as an unresolved
  // temporary one, ends the undo here with just the list being read.
  const std::optional<qint64> number = json::parseDecimal(id);
  if (!number) return;
  readAgain(QStringLiteral("The opponent's details"), [opponent = *number]() -> QCoro::Task<void> {
    auto details = std::make_shared<OpponentDetailsRepository>(std::make_shared<OpponentsListRepository>());
    QCoro::Task<Json> reading = details->details(opponent);
    co_await std::move(reading);
  });
}

// Unlike the opponent's undo, this reads only the details again and leaves the employees list
// alone.
void undoEmployee(const PendingMutation& entry) {
  const QString id = recordIdOf(entry);
  LocalEmployeeDetailsStorage().removeEmployeeDetails(id);
  const std::optional<qint64> number = json::parseDecimal(id);
  if (!number) return;
  readAgain(QStringLiteral("The employee's details"), [employee = *number]() -> QCoro::Task<void> {
    EmployeeRecordsRepository records(std::make_shared<const LocalEmployeesListStorage>(std::make_shared<EmployeeRepositoryIsar>()),
                                      std::make_shared<const LocalEmployeeDetailsStorage>());
    // Asks for the live mode explicitly, because the stored details have just been removed.
    QCoro::Task<EmployeeDetailsData> reading = records.details(employee, ApiMode::live);
    co_await std::move(reading);
  });
}

}  // namespace refused_writes

void registerRefusedWriteUndos(OfflineSyncManager& manager) {
  using namespace refused_writes;
  // Every kind's row stops waiting first; then the kind's own copies go and are read again.
  const auto undo = [&manager](const QString& entityType, std::function<void(const PendingMutation&)> own) {
    // The stored function captures only the kind's own undo. The reference to the manager is used
    // during registration alone and is not kept.
    manager.registerRefusalUndo(entityType, [own = std::move(own)](const PendingMutation& entry) {
      rowNoLongerWaits(entry, recordIdOf(entry));
      own(entry);
    });
  };
  // Individual clients and companies are separate entity types in the queue but share one undo,
  // told apart by the kind passed here.
  undo(QStringLiteral("client"), [](const PendingMutation& entry) { undoClient(entry, ClientKind::individual); });
  undo(QStringLiteral("corporate_client"), [](const PendingMutation& entry) { undoClient(entry, ClientKind::company); });
  undo(QStringLiteral("case"), undoCase);
  // Sessions and works name their table for the case lookup and pass the list read that belongs to
  // them.
  undo(QStringLiteral("session"),
       [](const PendingMutation& entry) { undoFileItem(entry, QStringLiteral("sessions"), sessionsAgain); });
  undo(QStringLiteral("administrative_work"),
       [](const PendingMutation& entry) { undoFileItem(entry, QStringLiteral("administrative_works"), worksAgain); });
  // A refused report change needs nothing from the entry beyond the row's release: the reports
  // list is read again, and no case file is touched.
  undo(QStringLiteral("court_officer_report"), [](const PendingMutation&) { reportsAgain(); });
  undo(QStringLiteral("opponent"), undoOpponent);
  undo(QStringLiteral("employee"), undoEmployee);
}

}  // namespace corvel
