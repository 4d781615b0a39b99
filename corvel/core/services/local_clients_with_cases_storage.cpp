/*
 * Keeps the pickers' list of clients with their cases, and reconciles an incoming list with what
 * changed on this device before storing it. writeList drops the clients and cases the removal log
 * names, overlays edited ones from their own tables, then swaps the category's rows in one
 * transaction; readList turns those rows back into models. The plain calls run these two on the
 * caller's thread, the coroutines on the account's worker. Clearing the list also makes an entry
 * in the log, and writeList checks for it first, so a list asked for earlier is not written back.
 */
#include "corvel/core/services/local_clients_with_cases_storage.h"

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
// The two texts are equal but do different work: this one is a value of the category column, the
// next names the table and its entries in the removal log.
const QString kPickerCategory = QStringLiteral("clients_with_cases");
const QString kPickerTable = QStringLiteral("clients_with_cases");

void pickerFailure(const char* what, const std::exception& error) {
  consoleLine(QStringLiteral("❌ Error %1 the clients with their cases: %2")
                  .arg(QLatin1String(what), local_store::failureText(error)));
}

// The text of a column of a stored row, when it holds one.
std::optional<QString> columnText(const Json& row, const char* column) {
  // An absent or null column gives nothing, so keepOfficeChanges leaves the answer's value
  // standing; it overwrites a field only when the row really holds something.
  const Json* value = json::find(row, column);
  if (!value || value->is_null()) return std::nullopt;
  return json::textForm(*value);
}

// A client or case the office changed (a change still open, or made since this list was asked
// for) is shown as its own row holds it now, not as the answer says: the answer may not know the
// change yet.
void keepOfficeChanges(const QSqlDatabase& db, ClientWithCasesModel& client) {
  // The type decides which table's edit log and row apply to this client; the id alone would not
  // say whether it belongs to a company or a natural client.
  const bool company = PendingClient::companyKindTexts().contains(client.type);
  const QString clients = company ? QStringLiteral("corporate_clients") : QStringLiteral("clients");
  // May be null, hence the test before the lookup. A client outside the set keeps the answer's
  // values and costs no query.
  const QSet<QString>* editedClients = sql::removedFrom(clients).editedBy(QStringLiteral("server_id"));
  if (editedClients && editedClients->contains(client.id)) {
    if (const std::optional<Json> own = local_store::storedRow(db, clients, client.id)) {
      if (const auto name = columnText(*own, "name")) client.name = *name;
      // A company takes just the name from its row. For a natural client both national id fields
      // get the same text, so they can't disagree after the overlay.
      if (!company) {
        if (const auto nationalId = columnText(*own, "national_id")) {
          client.nationalId = nationalId;
          client.nationalIdSecond = nationalId;
        }
      }
    }
  }
  // Checked apart from the client's own edits, since a case can be edited while its client is not.
  const QSet<QString>* editedCases = sql::removedFrom(QStringLiteral("cases")).editedBy(QStringLiteral("server_id"));
  if (!editedCases) return;
  for (ClientCaseEntry& entry : client.cases) {
    if (!editedCases->contains(entry.id)) continue;
    const std::optional<Json> own = local_store::storedRow(db, QStringLiteral("cases"), entry.id);
    if (!own) continue;
    // The columns are overlaid one by one: a row with a title but a null year replaces the title
    // and keeps the year of the answer.
    if (const auto title = columnText(*own, "case_title")) entry.caseTitle = *title;
    if (const auto number = columnText(*own, "case_number")) entry.caseNamber = *number;
    if (const auto year = columnText(*own, "year")) entry.year = *year;
  }
}

// Writes the list and gives it back as the pickers show it.
QList<ClientWithCasesModel> writeList(const QSqlDatabase& db, QList<ClientWithCasesModel> clients) {
  // Dropped since this list was asked for (a case or client was added): it is older than what the
  // drop asks the pickers to read afresh, and must not stand in for it.
  if (sql::removedFrom(kPickerTable).covers(QStringLiteral("category"), kPickerCategory)) return clients;
  // Removed cases are logged under a name of their own and matched by "id", while removed clients
  // are logged under the table's name and matched by "server_id".
  const RemovedRows& removedCases = sql::removedFrom(LocalClientsWithCasesStorage::embeddedCases());
  const RemovedRows& removedClients = sql::removedFrom(kPickerTable);
  QList<ClientWithCasesModel> shown;
  shown.reserve(clients.size());
  QList<Json> rows;
  rows.reserve(clients.size());
  for (ClientWithCasesModel& client : clients) {
    // An id the log covers is skipped only if the log does not count it as an edit; an edited
    // client stays and gets its overlay below.
    if (!removedClients.empty() && removedClients.covers(QStringLiteral("server_id"), client.id) &&
        !removedClients.edits(Json{{"server_id", json::toStd(client.id)}}))
      continue;  // removed by the office: the insert below would leave it out
    // Done before the overlay, so no row is looked up for a case that is leaving. A client with
    // cases 4 and 9, of which 9 was removed, keeps 4; one that loses its last case stays with an
    // empty list.
    if (!removedCases.empty())
      client.cases.removeIf(
          [&](const ClientCaseEntry& entry) { return removedCases.covers(QStringLiteral("id"), entry.id); });
    keepOfficeChanges(db, client);
    // Built after the overlay and before the client is moved into `shown`, so the stored row and
    // the returned item carry the same values.
    ClientWithCasesCollection row = ClientWithCasesMapper::toCollection(client);
    row.category = kPickerCategory;
    rows << row.toMap();
    shown << std::move(client);
  }
  // The delete and the inserts take effect together: if an insert throws, commit is not reached
  // and the previous list remains. The rows were prepared above, which keeps the queries of the
  // overlay out of the transaction.
  sql::Transaction transaction(db);
  sql::remove(db, kPickerTable, QStringLiteral("category = ?"), {kPickerCategory});
  for (const Json& row : rows) sql::insert(db, kPickerTable, row);
  transaction.commit();
  return shown;
}

std::optional<QList<ClientWithCasesModel>> readList(const QSqlDatabase& db) {
  const auto rows =
      sql::select(db, QStringLiteral("SELECT * FROM clients_with_cases WHERE category = ? ORDER BY id"), {kPickerCategory});
  // A list saved empty leaves no rows, so it reads the same as one that was not saved at all.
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
    // The reconciled list is dropped here; a caller that wants to show it needs
    // storeClientsWithCases.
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

QCoro::Task<QList<ClientWithCasesModel>> LocalClientsWithCasesStorage::storeClientsWithCases(
    SessionTicket ticket, QList<ClientWithCasesModel> clients) {
  try {
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    QCoro::Task<QList<ClientWithCasesModel>> storing =
        onAccountWorker(ticket, [clients](const QSqlDatabase& db) { return writeList(db, clients); });
    co_return co_await std::move(storing);
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception& error) {
    pickerFailure("storing", error);
  }
  // The closure took a copy of the list, so it is still whole after a failure. The caller gets its
  // own clients back, without the removals and overlays of writeList, and can still fill the
  // pickers.
  co_return clients;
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
  // Both keys are set before anything can fail, so the caller finds them on every path, null when
  // there is no time to give.
  dates["clientsUpdatedAt"] = nullptr;
  dates["corporatesUpdatedAt"] = nullptr;
  try {
    const auto latest =
        sql::scalar(DbManager::ensureUserDb(),
                    QStringLiteral("SELECT MAX(cached_at) FROM clients_with_cases WHERE category = ?"), {kPickerCategory});
    // MAX over no rows still yields one row holding NULL, so an empty list shows up as a null
    // value and not as a missing one.
    if (!latest || latest->isNull()) return dates;
    const auto time = iso::parse(latest->toString());
    if (!time) return dates;
    dates["clientsUpdatedAt"] = json::str(iso::local(*time));
    // Clients and companies are saved together as one list, so a single time serves for both.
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
    // Logged before the delete, so a store already waiting on the worker finds the entry and
    // writes nothing. With the delete first, such a store could slip in between and bring the old
    // list back.
    DbManager::noteRowsRemoved(kPickerTable, QStringLiteral("category"), kPickerCategory);
    sql::remove(DbManager::ensureUserDb(), kPickerTable, QStringLiteral("category = ?"), {kPickerCategory});
  } catch (const std::exception& error) {
    pickerFailure("clearing", error);
  }
}

}  // namespace corvel
