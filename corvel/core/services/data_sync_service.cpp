#include "corvel/core/services/data_sync_service.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/removed_rows.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/database/sql_rows.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

namespace {

using local_store::ColumnSource;

// Runs the steps in one transaction and prints the outcome: the id on success, the error (after
// the rollback) on failure.
template <typename Steps>
void runCascade(const QSqlDatabase& db, const QString& doneLine, const QString& failedLine, const QString& id,
                Steps&& steps) {
  try {
    sql::Transaction transaction(db);
    steps(db);
    transaction.commit();
    consoleLine(doneLine + id);
  } catch (const std::exception& error) {
    consoleLine(failedLine + local_store::failureText(error));
  }
}

// The same on the open account's connection of this thread.
template <typename Steps>
void runCascade(const QString& doneLine, const QString& failedLine, const QString& id, Steps&& steps) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    consoleLine(failedLine + local_store::failureText(error));
  });
  if (!db) return;
  runCascade(*db, doneLine, failedLine, id, std::forward<Steps>(steps));
}

bool namesCompany(const QString& entityType) { return entityType == QLatin1String("corporate_client"); }

// The condition that leaves alone the rows whose kind column names the other kind of client.
// Rows without a kind belong to either.
QString sameKindClause(const QString& entityType, const char* column, QVariantList& args) {
  const QStringList& companyTexts = PendingClient::companyKindTexts();
  QStringList marks;
  for (const QString& text : companyTexts) {
    marks << QStringLiteral("?");
    args << text;
  }
  const QString col = QLatin1String(column);
  return QStringLiteral(" AND (%1 IS NULL OR %1 = '' OR %1 %2 (%3))")
      .arg(col, namesCompany(entityType) ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
           marks.join(QStringLiteral(", ")));
}

// Updates the rows where `column` equals the id and, for a client kind, the kind matches.
void updateWhere(const QSqlDatabase& db, const char* table, const Json& values, const char* column, const QString& id,
                 const QString* clientKindOf = nullptr, const char* kindColumn = "client_type") {
  if (values.empty()) return;
  QVariantList args{id};
  QString where = QLatin1String(column) + QStringLiteral(" = ?");
  if (clientKindOf) where += sameKindClause(*clientKindOf, kindColumn, args);
  sql::update(db, QLatin1String(table), values, where, args);
}

void deleteWhere(const QSqlDatabase& db, const char* table, const char* column, const QString& id,
                 const QString* clientKindOf = nullptr, const char* kindColumn = "client_type") {
  QVariantList args{id};
  QString where = QLatin1String(column) + QStringLiteral(" = ?");
  if (clientKindOf) where += sameKindClause(*clientKindOf, kindColumn, args);
  sql::remove(db, QLatin1String(table), where, args);
}

// What a removing cascade deletes: the rows of `table` whose `column` holds the id and, when
// `byKind`, whose kind column names the same kind of client.
struct CascadeRemoval {
  const char* table;
  const char* column;
  bool byKind = false;
  const char* kindColumn = "client_type";
};

const std::vector<CascadeRemoval>& caseRemovals() {
  static const std::vector<CascadeRemoval> removals{{"cases", "server_id"},
                                                    {"case_details", "case_id"},
                                                    {"sessions", "case_id"},
                                                    {"administrative_works", "case_id"},
                                                    {"court_officer_reports", "case_id"}};
  return removals;
}

const std::vector<CascadeRemoval>& clientRemovals() {
  // The detail tables carry no kind: they are the details of whichever client has the id.
  static const std::vector<CascadeRemoval> removals{{"client_details", "client_id"},
                                                    {"cases", "client_id", true},
                                                    {"sessions", "client_id", true},
                                                    {"administrative_works", "client_id", true},
                                                    {"court_officer_reports", "client_id", true},
                                                    {"client_documents", "client_id"},
                                                    {"client_payments", "client_id"},
                                                    {"client_poas", "client_id"},
                                                    {"clients_with_cases", "server_id", true, "type"}};
  return removals;
}

// Told to the worker's outstanding jobs on the thread that owns the account (never the worker's),
// without the kind: a store queued earlier then leaves out the other kind's rows of the same id
// too, which its next refresh brings back, rather than bring back a removed one.
void noteRemovals(const std::vector<CascadeRemoval>& removals, const QString& id) {
  for (const CascadeRemoval& removal : removals)
    DbManager::noteRowsRemoved(QLatin1String(removal.table), QLatin1String(removal.column), id);
}

void removeRows(const QSqlDatabase& db, const std::vector<CascadeRemoval>& removals, const QString& id,
                const QString& entityType = {}) {
  for (const CascadeRemoval& removal : removals)
    deleteWhere(db, removal.table, removal.column, id, removal.byKind ? &entityType : nullptr, removal.kindColumn);
}

// Rewrites, by local id, each picker row whose embedded cases the change touches. Rows whose case
// list is missing or unreadable are left as they are.
template <typename Change>
void rewriteEmbeddedCases(const QSqlDatabase& db, const QString& caseId, Change&& change) {
  // The case id must appear in the list's text for any of its cases to carry it.
  for (const Json& stored :
       sql::select(db, QStringLiteral("SELECT * FROM clients_with_cases WHERE instr(cases_json, ?) > 0"), {caseId})) {
    ClientWithCasesCollection row = ClientWithCasesCollection::fromMap(stored);
    if (!row.cases || !row.id) continue;
    if (!change(*row.cases)) continue;
    sql::update(db, QStringLiteral("clients_with_cases"), row.toMap(), QStringLiteral("id = ?"), {*row.id});
  }
}

bool isCase(const CaseEmbedded& embedded, const QString& caseId) { return embedded.id && *embedded.id == caseId; }

// The id of a merged item as text, or nothing for an item that is skipped.
std::optional<QString> mergedItemId(const Json& item) {
  if (!item.is_object()) return std::nullopt;
  const Json* id = json::find(item, "id");
  if (!id || id->is_null()) return std::nullopt;
  return json::textForm(*id);
}

void mergeCaseSession(const QSqlDatabase& db, const QString& caseId, const QString& id, const Json& item,
                      const QDateTime& now) {
  // A session the office changed (an open change, or one made since this answer was asked for)
  // keeps what the change left: the update and the insert below leave its row out.
  const std::optional<Json> stored = local_store::storedRow(db, QStringLiteral("sessions"), id);
  if (stored) {
    if (local_store::isPending(*stored)) return;
    SessionCollection row = SessionCollection::fromMap(*stored);
    row.caseId = caseId;
    if (const auto date = json::optText(item, {"date"})) row.sessionDate = row.dateLate = *date;
    if (const auto time = json::optText(item, {"time"})) row.sessionTime = time;
    if (const auto requirements = json::optText(item, {"requirements"})) row.requirements = row.details = requirements;
    if (const auto decision = json::optText(item, {"decision"}); decision && !decision->isEmpty()) row.decision = decision;
    if (const auto status = json::optText(item, {"status"})) row.outcome = status;
    if (const auto updatedAt = json::optText(item, {"updated_at"})) row.updatedAt = updatedAt;
    row.cachedAt = now;
    sql::update(db, QStringLiteral("sessions"), row.toMap(), QStringLiteral("server_id = ?"), {id});
    return;
  }
  SessionCollection row;
  row.serverId = id;
  row.caseId = caseId;
  // Named as the case file's cards and the session's form name it.
  row.sessionTitle = desktop_workspace::recordText(item, desktop_workspace::session_keys::title).value_or(QString());
  row.dateLate = json::text(item, {"date"});
  row.sessionDate = row.dateLate;
  row.sessionTime = json::optText(item, {"time"});
  row.requirements = json::text(item, {"requirements", "agenda"});
  row.details = row.requirements;
  row.decision = json::optText(item, {"decision"});
  row.outcome = json::optText(item, {"status"});
  row.updatedAt = json::optText(item, {"updated_at"});
  row.cachedAt = now;
  sql::insert(db, QStringLiteral("sessions"), row.toMap());
}

const std::vector<ColumnSource>& caseWorkColumns() {
  static const std::vector<ColumnSource> columns = {
      {"client_id", {"client_id"}},   {"administrative_work_name", {"title"}},
      {"execution_place", {"description"}}, {"work_type", {"type"}},
      {"requirements", {"requirements"}},   {"work_date", {"dueDate"}},
      {"notes", {"notes"}},           {"client_name", {"client_name"}},
      {"is_dane", {"status"}},        {"done_details", {"is_dane"}},
      {"previous_id", {"previous_id"}},
  };
  return columns;
}

void mergeCaseWork(const QSqlDatabase& db, const QString& caseId, const QString& id, const Json& item,
                   const QDateTime& now) {
  AdministrativeWorkCollection work;
  work.serverId = id;
  work.caseId = caseId;
  work.clientId = json::text(item, {"client_id"});
  work.administrativeWorkName = json::text(item, {"title"});
  work.executionPlace = json::text(item, {"description"});
  work.workType = json::text(item, {"type"});
  work.requirements = json::text(item, {"requirements"});
  work.workDate = json::text(item, {"dueDate"});
  work.notes = json::text(item, {"notes"});
  work.clientName = json::optText(item, {"client_name"});
  const Json* status = json::find(item, "status");
  work.isDane = status && status->is_string() &&
                (*status == std::string("مكتمل") || *status == std::string("1"));
  work.doneDetails = json::optText(item, {"is_dane"});
  work.previousId = json::optText(item, {"previous_id"});
  work.cachedAt = now;
  const Json row = work.toMap();

  const std::optional<Json> stored = local_store::storedRow(db, QStringLiteral("administrative_works"), id);
  if (!stored) {
    sql::insert(db, QStringLiteral("administrative_works"), row);
  } else if (!local_store::isPending(*stored)) {
    // The task items carry no case title, number or year: the stored ones stay. A work the office
    // changed keeps its row: the update leaves it out.
    local_store::updatePresentColumns(db, QStringLiteral("administrative_works"), row, item, caseWorkColumns(),
                                      {"case_id", "cached_at"});
  }
}

void mergeCaseReport(const QSqlDatabase& db, const Json& item) {
  try {
    const Json row = CourtOfficerReportMapper::toCollection(CourtOfficerReportModel::fromJson(item)).toMap();
    const std::optional<Json> stored =
        local_store::storedRow(db, QStringLiteral("court_officer_reports"), json::textForm(row.at("server_id")));
    if (stored && local_store::isPending(*stored)) return;
    // A report the office changed keeps its row: the insert leaves it out.
    sql::insert(db, QStringLiteral("court_officer_reports"), row, sql::Conflict::Replace);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Error mapping report to collection: ") + local_store::failureText(error));
  }
}

}  // namespace

void DataSyncService::syncCaseData(const QString& caseId, const std::optional<QString>& caseNumber,
                                   const std::optional<QString>& caseTitle, const std::optional<QString>& year) {
  auto values = [&](const char* titleColumn, const char* numberColumn, const char* yearColumn) {
    Json changed = Json::object();
    if (caseTitle) changed[titleColumn] = json::str(*caseTitle);
    if (caseNumber) changed[numberColumn] = json::str(*caseNumber);
    if (year && yearColumn) changed[yearColumn] = json::str(*year);
    return changed;
  };
  runCascade(QStringLiteral("✅ Successfully synced case data for: "), QStringLiteral("❌ Error syncing case data: "),
             caseId, [&](const QSqlDatabase& db) {
               updateWhere(db, "cases", values("case_title", "case_number", "year"), "server_id", caseId);
               updateWhere(db, "sessions", values("case_title", "case_number", "case_year"), "case_id", caseId);
               updateWhere(db, "administrative_works", values("case_title", "case_number", "case_year"), "case_id",
                           caseId);
               // A report keeps the year it was filed under.
               updateWhere(db, "court_officer_reports", values("case_title", "case_number", nullptr), "case_id",
                           caseId);
               if (!caseTitle && !caseNumber && !year) return;
               rewriteEmbeddedCases(db, caseId, [&](QList<CaseEmbedded>& cases) {
                 bool matched = false;
                 for (CaseEmbedded& embedded : cases) {
                   if (!isCase(embedded, caseId)) continue;
                   matched = true;
                   if (caseTitle) embedded.caseTitle = caseTitle;
                   if (caseNumber) embedded.caseNumber = caseNumber;
                   if (year) embedded.year = year;
                 }
                 return matched;
               });
             });
}

void DataSyncService::syncClientData(const QString& entityType, const QString& clientId, const QString& name,
                                     const std::optional<QString>& nationalId) {
  runCascade(QStringLiteral("✅ Successfully synced client data for: "),
             QStringLiteral("❌ Error syncing client data: "), clientId, [&](const QSqlDatabase& db) {
               const Json client = {{"client", json::str(name)}};
               updateWhere(db, "cases", client, "client_id", clientId, &entityType);
               updateWhere(db, "sessions", client, "client_id", clientId, &entityType);
               updateWhere(db, "administrative_works",
                           {{"client_name", json::str(name)}, {"client_national_id", json::orNull(nationalId)}},
                           "client_id", clientId, &entityType);
               updateWhere(db, "court_officer_reports", {{"client_name", json::str(name)}}, "client_id", clientId,
                           &entityType);
               updateWhere(db, "clients_with_cases",
                           {{"name", json::str(name)}, {"national_id", json::orNull(nationalId)}}, "server_id",
                           clientId, &entityType, "type");
             });
}

void DataSyncService::syncCaseSubCollections(const QString& caseId, const QList<Json>& reports,
                                             const QList<Json>& sessions, const QList<Json>& works) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error syncing case sub-collections: ") + local_store::failureText(error));
  });
  if (!db) return;
  syncCaseSubCollections(*db, caseId, reports, sessions, works, appClock().now());
}

void DataSyncService::syncCaseSubCollections(const QSqlDatabase& database, const QString& caseId,
                                             const QList<Json>& reports, const QList<Json>& sessions,
                                             const QList<Json>& works, const QDateTime& now) {
  runCascade(database, QStringLiteral("✅ Successfully synced case sub-collections for: "),
             QStringLiteral("❌ Error syncing case sub-collections: "), caseId, [&](const QSqlDatabase& db) {
               for (const Json& item : sessions)
                 if (const auto id = mergedItemId(item)) mergeCaseSession(db, caseId, *id, item, now);
               for (const Json& item : works)
                 if (const auto id = mergedItemId(item)) mergeCaseWork(db, caseId, *id, item, now);
               for (const Json& item : reports)
                 if (item.is_object()) mergeCaseReport(db, item);
             });
}

void DataSyncService::deleteCaseData(const QString& caseId) {
  noteCaseRemovals(caseId);
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error deleting case data: ") + local_store::failureText(error));
  });
  if (!db) return;
  deleteCaseData(*db, caseId);
}

void DataSyncService::noteCaseRemovals(const QString& caseId) {
  noteRemovals(caseRemovals(), caseId);
  // The case also leaves the pickers' embedded case lists, rows that stay.
  DbManager::noteRowsRemoved(LocalClientsWithCasesStorage::embeddedCases(), QStringLiteral("id"), caseId);
}

void DataSyncService::deleteCaseData(const QSqlDatabase& database, const QString& caseId) {
  runCascade(database, QStringLiteral("✅ Successfully deleted all local data for case: "),
             QStringLiteral("❌ Error deleting case data: "), caseId, [&](const QSqlDatabase& db) {
               removeRows(db, caseRemovals(), caseId);
               rewriteEmbeddedCases(db, caseId, [&](QList<CaseEmbedded>& cases) {
                 return cases.removeIf([&](const CaseEmbedded& embedded) { return isCase(embedded, caseId); }) > 0;
               });
             });
}

void DataSyncService::unlinkClientData(const QString& entityType, const QString& clientId) {
  noteClientRemovals(clientId);
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error unlinking client data: ") + local_store::failureText(error));
  });
  if (!db) return;
  unlinkClientData(*db, entityType, clientId);
}

void DataSyncService::noteClientRemovals(const QString& clientId) { noteRemovals(clientRemovals(), clientId); }

const std::vector<std::pair<QString, QString>>& DataSyncService::editedPlaces(const QString& entityType) {
  using Places = std::vector<std::pair<QString, QString>>;
  const auto at = [](const char* table, const char* column) {
    return std::pair<QString, QString>(QLatin1String(table), QLatin1String(column));
  };
  // Where a record's own values are kept: its list's row and the details it has a row of. The
  // pickers' list is dropped whole when a case or client is saved; the copies that an edit is
  // laid over (LocalKeyValueStorage::amend and the keepEdit steps, an employee's details among
  // them) note themselves.
  static const QHash<QString, Places> places{
      {QStringLiteral("session"), {at("sessions", "server_id")}},
      {QStringLiteral("administrative_work"), {at("administrative_works", "server_id")}},
      {QStringLiteral("court_officer_report"), {at("court_officer_reports", "server_id")}},
      {QStringLiteral("case"), {at("cases", "server_id"), at("case_details", "case_id")}},
      {QStringLiteral("client"), {at("clients", "server_id"), at("client_details", "client_id")}},
      {QStringLiteral("corporate_client"), {at("corporate_clients", "server_id"), at("client_details", "client_id")}},
      {QStringLiteral("opponent"), {at("opponents", "server_id")}}};
  static const Places none;
  const auto found = places.constFind(entityType);
  return found == places.constEnd() ? none : *found;
}

void DataSyncService::noteEdited(const QString& entityType, const QString& id) {
  if (id.isEmpty()) return;
  for (const auto& [table, column] : editedPlaces(entityType)) DbManager::noteRowsEdited(table, column, id);
}

void DataSyncService::unlinkClientData(const QSqlDatabase& database, const QString& entityType,
                                       const QString& clientId) {
  runCascade(database, QStringLiteral("✅ Successfully unlinked all local data for client: "),
             QStringLiteral("❌ Error unlinking client data: "), clientId,
             [&](const QSqlDatabase& db) { removeRows(db, clientRemovals(), clientId, entityType); });
}

namespace {

// JSON columns of office records: a temporary id sits in them as a whole JSON string ("tmp_…"),
// never inside a longer text, whatever kind it names.
const std::vector<RemapColumn> kJsonColumns{
    {"sessions", "clients_json", true},          {"sessions", "opponents_json", true},
    {"clients_with_cases", "cases_json", true},  {"client_details", "details_json", true},
    {"case_details", "details_json", true},      {"opponents", "data", true},
    {"employees", "details_json", true}};

std::vector<RemapColumn> withJsonColumns(std::vector<RemapColumn> plain) {
  plain.insert(plain.end(), kJsonColumns.begin(), kJsonColumns.end());
  return plain;
}

void moveJsonIds(const QSqlDatabase& db, const RemapColumn& ref, const QString& tempId, const QString& serverId) {
  const QString quotedTemp = QLatin1Char('"') + tempId + QLatin1Char('"');
  sql::exec(db,
           QStringLiteral("UPDATE %1 SET %2 = replace(%2, ?, ?) WHERE instr(%2, ?) > 0")
               .arg(QLatin1String(ref.table), QLatin1String(ref.column)),
           {quotedTemp, QLatin1Char('"') + serverId + QLatin1Char('"'), quotedTemp});
}

// Where the temporary ids sit in the remap columns, so that a remap runs only the statements that
// find something instead of scanning every table, JSON texts included, for every replayed create.
// Read from the file when first needed and trusted only while the connection shows no write but
// those its holder vouched for (total_changes) and no other connection committed (data_version);
// ids it lists that are gone meanwhile only cost a statement that finds nothing.
class TempIdLocations {
 public:
  static QHash<QString, TempIdLocations>& all() {
    static QHash<QString, TempIdLocations> byFile;
    return byFile;
  }
  // Held around every use of all(): the flush remaps on the account worker's thread while the GUI
  // thread may forget.
  static std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
  }
  static TempIdLocations& of(const QSqlDatabase& db) {
    return all()[db.connectionName() + QLatin1Char('|') + db.databaseName()];
  }

  // The columns that hold the id, reading the file again when it may have changed.
  QSet<QString> columnsHolding(const QSqlDatabase& db, const QString& tempId) {
    if (!known_ || (!trusted_ && stamp(db) != *known_)) read(db);
    return where_.value(tempId) + unreadable_;
  }
  void forget(const QString& tempId) { where_.remove(tempId); }
  // Every write on the connection since the last look was the caller's own and put no temporary
  // id into a remap column.
  void vouch(const QSqlDatabase& db) {
    if (known_) known_ = stamp(db);
  }
  // From here until vouch or drop, only the caller writes (it holds the file's write lock) and it
  // vouches for each of its writes: the remaps between need not look at the counts.
  void trust(const QSqlDatabase& db) {
    if (known_ && stamp(db) != *known_) known_.reset();
    trusted_ = true;
  }
  void endTrust(const QSqlDatabase& db, bool vouched) {
    trusted_ = false;
    if (vouched)
      vouch(db);
    else
      known_.reset();  // a rolled-back remap put its id back where this no longer says
  }

  static QString key(const RemapColumn& ref) {
    return QLatin1String(ref.table) + QLatin1Char('.') + QLatin1String(ref.column);
  }

 private:
  static std::pair<qint64, qint64> stamp(const QSqlDatabase& db) {
    const auto changes = sql::scalar(db, QStringLiteral("SELECT total_changes()"));
    const auto version = sql::scalar(db, QStringLiteral("PRAGMA data_version"));
    return {changes ? changes->toLongLong() : -1, version ? version->toLongLong() : -1};
  }

  void read(const QSqlDatabase& db) {
    static const QRegularExpression quoted(QStringLiteral("\"(tmp_[0-9]+_[0-9]+)\""));
    where_.clear();
    unreadable_.clear();
    QSet<QString> done;
    for (const QString& kind : DataSyncService::remappedKinds()) {
      for (const RemapColumn& ref : DataSyncService::remapColumns(kind)) {
        const QString column = key(ref);
        if (done.contains(column)) continue;
        done.insert(column);
        const QString statement =
            ref.json ? QStringLiteral("SELECT %2 FROM %1 WHERE instr(%2, '\"tmp_') > 0")
                     : QStringLiteral("SELECT %2 FROM %1 WHERE %2 LIKE 'tmp\\_%' ESCAPE '\\'");
        try {
          sql::forEachRow(db, statement.arg(QLatin1String(ref.table), QLatin1String(ref.column)), {},
                          [&](const sql::RecordView& row) {
                            const QString text = row.value(0).toString();
                            if (!ref.json) {
                              where_[text].insert(column);
                              return;
                            }
                            for (auto it = quoted.globalMatch(text); it.hasNext();)
                              where_[it.next().captured(1)].insert(column);
                          });
        } catch (const SqlError&) {
          unreadable_.insert(column);  // its statement runs for every remap, and fails there as it may
        }
      }
    }
    known_ = stamp(db);
  }

  std::optional<std::pair<qint64, qint64>> known_;
  bool trusted_ = false;
  QHash<QString, QSet<QString>> where_;
  QSet<QString> unreadable_;
};

void moveEntityRow(const QSqlDatabase& db, const QString& table, const QString& tempId, const QString& serverId) {
  // The server's row may have arrived by a refresh meanwhile: then the optimistic copy goes.
  if (sql::scalar(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE server_id = ? LIMIT 1"), {serverId})) {
    sql::exec(db, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE server_id = ?"), {tempId});
    return;
  }
  try {
    sql::exec(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET server_id = ?, sync_status = ? WHERE server_id = ?"),
              {serverId, QStringLiteral("synced"), tempId});
  } catch (const SqlError&) {
    // A file from before the sync columns.
    sql::exec(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET server_id = ? WHERE server_id = ?"),
              {serverId, tempId});
  }
}

}  // namespace

void DataSyncService::forgetTempIdLocations() {
  const std::lock_guard guard(TempIdLocations::lock());
  TempIdLocations::all().clear();
}

DataSyncService::OwnWrites::OwnWrites(const QSqlDatabase& db) : db_(db) {
  try {
    const std::lock_guard guard(TempIdLocations::lock());
    TempIdLocations::of(db_).trust(db_);
  } catch (const std::exception&) {
    // Nothing trusted: the remaps look at the counts themselves.
  }
}

DataSyncService::OwnWrites::~OwnWrites() { end(false); }

void DataSyncService::OwnWrites::vouch() { end(true); }

void DataSyncService::OwnWrites::end(bool vouched) {
  if (std::exchange(ended_, true)) return;
  try {
    const std::lock_guard guard(TempIdLocations::lock());
    TempIdLocations::of(db_).endTrust(db_, vouched);
  } catch (const std::exception&) {
    // Nothing vouched: the next remap reads the file again.
  }
}

const QStringList& DataSyncService::remappedKinds() {
  static const QStringList kinds{"client",  "corporate_client",     "case",          "session",        "opponent",
                                 "administrative_work", "court_officer_report", "case_document", "client_document"};
  return kinds;
}

const std::vector<RemapColumn>& DataSyncService::remapColumns(const QString& entityType) {
  static const std::vector<RemapColumn> client = withJsonColumns({{"cases", "client_id", false},
                                                                  {"sessions", "client_id", false},
                                                                  {"administrative_works", "client_id", false},
                                                                  {"court_officer_reports", "client_id", false},
                                                                  {"client_documents", "client_id", false},
                                                                  {"client_payments", "client_id", false},
                                                                  {"client_poas", "client_id", false},
                                                                  {"client_details", "client_id", false},
                                                                  {"clients_with_cases", "server_id", false}});
  static const QHash<QString, std::vector<RemapColumn>> table{
      {QStringLiteral("client"), client},
      {QStringLiteral("corporate_client"), client},
      {QStringLiteral("case"), withJsonColumns({{"sessions", "case_id", false},
                                                {"administrative_works", "case_id", false},
                                                {"court_officer_reports", "case_id", false},
                                                {"case_details", "case_id", false},
                                                {"cases", "parent_degree_id", false}})},
      {QStringLiteral("session"),
       withJsonColumns({{"cases", "last_session_id", false}, {"session_attendances", "session_id", false}})},
      {QStringLiteral("opponent"),
       withJsonColumns({{"cases", "opponent_id", false}, {"sessions", "opponent_id", false}})},
      {QStringLiteral("administrative_work"), withJsonColumns({{"administrative_works", "previous_id", false}})},
      {QStringLiteral("court_officer_report"), kJsonColumns},
      {QStringLiteral("case_document"), kJsonColumns},
      {QStringLiteral("client_document"), withJsonColumns({{"client_documents", "server_id", false}})}};
  static const std::vector<RemapColumn> none;
  const auto it = table.constFind(entityType);
  return it == table.constEnd() ? none : *it;
}

std::optional<QString> DataSyncService::entityTable(const QString& entityType) {
  static const QHash<QString, QString> tables{
      {QStringLiteral("client"), QStringLiteral("clients")},
      {QStringLiteral("corporate_client"), QStringLiteral("corporate_clients")},
      {QStringLiteral("case"), QStringLiteral("cases")},
      {QStringLiteral("opponent"), QStringLiteral("opponents")},
      {QStringLiteral("session"), QStringLiteral("sessions")},
      {QStringLiteral("administrative_work"), QStringLiteral("administrative_works")},
      {QStringLiteral("court_officer_report"), QStringLiteral("court_officer_reports")}};
  const auto it = tables.constFind(entityType);
  if (it == tables.constEnd()) return std::nullopt;
  return *it;
}

void DataSyncService::dropOptimisticRow(const QString& entityType, const QString& tempId) {
  const auto table = entityTable(entityType);
  if (!table || !tempId.startsWith(QLatin1String("tmp_"))) return;
  try {
    sql::run(DbManager::ensureUserDb(), QStringLiteral("DELETE FROM ") + *table + QStringLiteral(" WHERE server_id = ?"),
             {tempId});
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ Error dropping optimistic ") + entityType + QStringLiteral(" row: ") +
                local_store::failureText(error));
  }
}

void DataSyncService::markRefused(const QString& entityType, const QString& tempId) {
  const auto table = entityTable(entityType);
  if (!table || !tempId.startsWith(QLatin1String("tmp_"))) return;
  try {
    sql::run(DbManager::ensureUserDb(), QStringLiteral("UPDATE %1 SET sync_status = ? WHERE server_id = ?").arg(*table),
             {QString::fromLatin1(kRefusedStatus), tempId});
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ A refused ") + entityType + QStringLiteral(" was not marked: ") +
                local_store::failureText(error));
  }
}

void DataSyncService::remapEntityId(const QString& entityType, const QString& tempId, const QString& serverId) {
  if (tempId.isEmpty() || serverId.isEmpty() || tempId == serverId) return;
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error remapping ") + entityType + QStringLiteral(" (") + tempId + QStringLiteral(" → ") +
                serverId + QStringLiteral("): ") + local_store::failureText(error));
  });
  if (!db) return;
  if (remapEntityId(*db, entityType, tempId, serverId)) removal_log::release(tempId);
}

bool DataSyncService::remapEntityId(const QSqlDatabase& db, const QString& entityType, const QString& tempId,
                                    const QString& serverId) {
  if (tempId.isEmpty() || serverId.isEmpty() || tempId == serverId) return false;
  try {
    const std::lock_guard guard(TempIdLocations::lock());
    TempIdLocations& locations = TempIdLocations::of(db);
    const QSet<QString> holding = locations.columnsHolding(db, tempId);
    sql::exec(db, QStringLiteral("SAVEPOINT remap_entity_id"));
    try {
      // Deleted (or edited) on this device under the temporary id while its create was on its way:
      // it stays deleted (or as edited) under the server id, for the answers still on their way and
      // for the list that stored the server's copy meanwhile.
      const std::vector<std::pair<QString, QString>> removed = removal_log::carry(tempId, serverId);
      if (const auto table = entityTable(entityType)) {
        moveEntityRow(db, *table, tempId, serverId);
        if (std::find(removed.begin(), removed.end(), std::pair(*table, QStringLiteral("server_id"))) != removed.end())
          sql::exec(db, QStringLiteral("DELETE FROM ") + *table + QStringLiteral(" WHERE server_id = ?"), {serverId});
      }
      for (const RemapColumn& ref : remapColumns(entityType)) {
        if (!holding.contains(TempIdLocations::key(ref))) continue;
        if (ref.json) {
          moveJsonIds(db, ref, tempId, serverId);
          continue;
        }
        const QString table = QLatin1String(ref.table);
        const QString column = QLatin1String(ref.column);
        try {
          sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {serverId, tempId});
        } catch (const SqlError&) {
          // The server's copy is held under the server id already (a details or picker row that a
          // refresh stored): it keeps its place, and the stale copy under the temporary id goes.
          sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {tempId});
        }
      }
      sql::exec(db, QStringLiteral("RELEASE remap_entity_id"));
      locations.forget(tempId);
    } catch (...) {
      QSqlQuery undo(db);
      undo.exec(QStringLiteral("ROLLBACK TO remap_entity_id"));
      undo.exec(QStringLiteral("RELEASE remap_entity_id"));
      throw;
    }
    consoleLine(QStringLiteral("✅ Remapped ") + entityType + QLatin1Char(' ') + tempId + QStringLiteral(" → ") + serverId);
    return true;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error remapping ") + entityType + QStringLiteral(" (") + tempId + QStringLiteral(" → ") +
                serverId + QStringLiteral("): ") + local_store::failureText(error));
  }
  return false;
}

}  // namespace corvel
