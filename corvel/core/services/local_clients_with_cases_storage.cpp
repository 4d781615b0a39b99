#include "corvel/core/services/local_clients_with_cases_storage.h"

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
const QString kPickerCategory = QStringLiteral("clients_with_cases");
const QString kPickerTable = QStringLiteral("clients_with_cases");

void pickerFailure(const char* what, const std::exception& error) {
  consoleLine(QStringLiteral("❌ Error %1 the clients with their cases: %2")
                  .arg(QLatin1String(what), local_store::failureText(error)));
}

void writeList(const QSqlDatabase& db, const QList<ClientWithCasesModel>& clients) {
  // Dropped since this list was asked for (a case or client was added): it is older than what the
  // drop asks the pickers to read afresh, and must not stand in for it.
  if (sql::removedFrom(kPickerTable).covers(QStringLiteral("category"), kPickerCategory)) return;
  const RemovedRows& removedCases = sql::removedFrom(LocalClientsWithCasesStorage::embeddedCases());
  QList<Json> rows;
  rows.reserve(clients.size());
  for (const ClientWithCasesModel& client : clients) {
    ClientWithCasesCollection row;
    if (removedCases.empty()) {
      row = ClientWithCasesMapper::toCollection(client);
    } else {
      ClientWithCasesModel kept = client;
      kept.cases.removeIf(
          [&](const ClientCaseEntry& entry) { return removedCases.covers(QStringLiteral("id"), entry.id); });
      row = ClientWithCasesMapper::toCollection(kept);
    }
    row.category = kPickerCategory;
    rows << row.toMap();
  }
  sql::Transaction transaction(db);
  sql::remove(db, kPickerTable, QStringLiteral("category = ?"), {kPickerCategory});
  for (const Json& row : rows) sql::insert(db, kPickerTable, row);
  transaction.commit();
}

std::optional<QList<ClientWithCasesModel>> readList(const QSqlDatabase& db) {
  const auto rows =
      sql::select(db, QStringLiteral("SELECT * FROM clients_with_cases WHERE category = ? ORDER BY id"), {kPickerCategory});
  if (rows.empty()) return std::nullopt;
  QList<ClientWithCasesModel> clients;
  clients.reserve(qsizetype(rows.size()));
  for (const Json& row : rows)
    clients << ClientWithCasesCollectionMapper::toModel(ClientWithCasesCollection::fromMap(row));
  return clients;
}
}  // namespace

void LocalClientsWithCasesStorage::saveClientsWithCases(const QList<ClientWithCasesModel>& clients) {
  try {
    writeList(DbManager::ensureUserDb(), clients);
  } catch (const std::exception& error) {
    pickerFailure("storing", error);
  }
}

std::optional<QList<ClientWithCasesModel>> LocalClientsWithCasesStorage::getClientsWithCases() {
  try {
    return readList(DbManager::ensureUserDb());
  } catch (const std::exception& error) {
    pickerFailure("reading", error);
    return std::nullopt;
  }
}

QCoro::Task<void> LocalClientsWithCasesStorage::storeClientsWithCases(SessionTicket ticket,
                                                                     QList<ClientWithCasesModel> clients) {
  try {
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    QCoro::Task<void> storing =
        onAccountWorker(ticket, [clients = std::move(clients)](const QSqlDatabase& db) { writeList(db, clients); });
    co_await std::move(storing);
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception& error) {
    pickerFailure("storing", error);
  }
}

QCoro::Task<std::optional<QList<ClientWithCasesModel>>> LocalClientsWithCasesStorage::readClientsWithCases() {
  try {
    QCoro::Task<std::optional<QList<ClientWithCasesModel>>> reading =
        onAccountWorker(SessionTicket::current(), [](const QSqlDatabase& db) { return readList(db); });
    co_return co_await std::move(reading);
  } catch (const std::exception& error) {
    pickerFailure("reading", error);
  }
  co_return std::nullopt;
}

Json LocalClientsWithCasesStorage::getLastUpdateDates() {
  Json dates = Json::object();
  dates["clientsUpdatedAt"] = nullptr;
  dates["corporatesUpdatedAt"] = nullptr;
  try {
    const auto latest =
        sql::scalar(DbManager::ensureUserDb(),
                    QStringLiteral("SELECT MAX(cached_at) FROM clients_with_cases WHERE category = ?"), {kPickerCategory});
    if (!latest || latest->isNull()) return dates;
    const auto time = iso::parse(latest->toString());
    if (!time) return dates;
    dates["clientsUpdatedAt"] = json::str(iso::local(*time));
    dates["corporatesUpdatedAt"] = dates["clientsUpdatedAt"];
  } catch (const std::exception& error) {
    pickerFailure("reading the save time of", error);
  }
  return dates;
}

const QString& LocalClientsWithCasesStorage::embeddedCases() {
  static const QString name = QStringLiteral("clients_with_cases.cases_json");
  return name;
}

void LocalClientsWithCasesStorage::clearClientsWithCases() {
  try {
    DbManager::noteRowsRemoved(kPickerTable, QStringLiteral("category"), kPickerCategory);
    sql::remove(DbManager::ensureUserDb(), kPickerTable, QStringLiteral("category = ?"), {kPickerCategory});
  } catch (const std::exception& error) {
    pickerFailure("clearing", error);
  }
}

}  // namespace corvel
