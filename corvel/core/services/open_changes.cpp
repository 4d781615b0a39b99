#include "corvel/core/services/open_changes.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "corvel/core/database/account_session.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/record_copy_keys.h"
#include "corvel/core/utils/console.h"

namespace corvel::open_changes {

namespace {

// What a queued change needs that its record's rows may not say later: the case a session or work
// is filed under (its delete removes the row that says so). Beside the outbox, in a table of its own
// made when first needed.
const QString kCaseOfTable = QStringLiteral("outbox_case_of");

struct Change {
  QString record;
  QString createdAt;
  std::optional<QString> caseId;
  QString op;
};

struct Index {
  std::mutex lock;
  std::map<qint64, Change> changes;
  quint64 account = 0;  // the serial of the account they belong to

  // The changes of the account open now; those of another account are forgotten.
  std::map<qint64, Change>& current() {
    const quint64 open = account_session::accountSerial();
    if (account != open) {
      changes.clear();
      account = open;
    }
    return changes;
  }
};

Index& index() {
  static Index* const instance = new Index;  // touched until the process ends
  return *instance;
}

bool isRecordId(const QString& segment) {
  if (segment.isEmpty()) return false;
  if (OutboxService::isGeneratedTempId(segment)) return true;
  return std::all_of(segment.begin(), segment.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A temporary id as the server's id once the outbox has one.
QString resolved(const QSqlDatabase& db, const QString& id) {
  if (!OutboxService::isGeneratedTempId(id)) return id;
  try {
    return OutboxService::resolve(db, id).value_or(id);
  } catch (const std::exception&) {
    return id;
  }
}

bool filedInCase(const QString& entityType) {
  return entityType == QLatin1String("session") || entityType == QLatin1String("administrative_work") ||
         entityType == QLatin1String("court_officer_report");
}

// The case the record's row is filed under, read from the row.
std::optional<QString> caseOfRow(const QSqlDatabase& db, const QString& entityType, const QString& id) {
  const std::optional<QString> table = DataSyncService::entityTable(entityType);
  if (!table || id.isEmpty()) return std::nullopt;
  try {
    const std::optional<QVariant> caseId =
        sql::scalar(db, QStringLiteral("SELECT case_id FROM %1 WHERE server_id = ?").arg(*table), {id});
    if (!caseId || caseId->isNull() || caseId->toString().isEmpty()) return std::nullopt;
    return caseId->toString();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool hasCaseOfTable(const QSqlDatabase& db) {
  return sql::scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {kCaseOfTable})
      .has_value();
}

void keepCaseOf(const QSqlDatabase& db, const QString& key, const QString& caseId) {
  sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (local_uuid TEXT PRIMARY KEY, case_id TEXT NOT NULL)")
                    .arg(kCaseOfTable));
  sql::exec(db, QStringLiteral("INSERT OR REPLACE INTO %1 (local_uuid, case_id) VALUES (?, ?)").arg(kCaseOfTable),
            {key, caseId});
}

// The places of a change under every id its record has here.
std::vector<RecordPlace> placesUnderIds(const QString& entityType, const QString& op, const QString& id,
                                        const QString& serverId, const std::optional<QString>& caseId) {
  std::vector<RecordPlace> places = placesOf(entityType, op, id, caseId);
  if (serverId != id)
    for (RecordPlace& place : placesOf(entityType, op, serverId, caseId))
      if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(std::move(place));
  return places;
}

bool changesRecord(const QString& op) { return op == QLatin1String("update") || op == QLatin1String("delete"); }

void dropped(qint64 entry) { answered(entry, false); }

// Told by the outbox of what is queued and what leaves it unsent; the account's open changes are
// read at every opening of an account.
[[maybe_unused]] const bool watching = [] {
  OutboxWatcher watcher;
  watcher.queued = &queued;
  watcher.dropped = &dropped;
  watcher.reread = &load;
  OutboxService::setWatcher(watcher);
  DbManager::whenUserOpened(&load);
  // An entry can also leave the outbox's file by other hands than the outbox's (a clean-up by
  // statement): work begun from now on sees it gone.
  account_session::whenWorkBegins(&reconcile);
  return true;
}();

}  // namespace

QString recordIdOf(const QString& endpoint, const Json& payload) {
  const QString last = endpoint.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
  if (isRecordId(last)) return last;
  for (const char* key : {"id", "report_id"}) {
    const Json* id = payload.is_object() ? json::find(payload, key) : nullptr;
    if (id && !id->is_null() && !id->is_structured() && !json::textForm(*id).isEmpty()) return json::textForm(*id);
  }
  return {};
}

QString recordOf(const QString& entityType, const QString& op, const QString& endpoint, const Json& payload) {
  if (!changesRecord(op)) return {};
  const QString id = recordIdOf(endpoint, payload);
  if (id.isEmpty()) return {};
  QString serverId = id;
  if (OutboxService::isGeneratedTempId(id)) {
    try {
      serverId = resolved(DbManager::ensureUserDb(), id);
    } catch (const std::exception&) {
      // No account open: the id as it is.
    }
  }
  return entityType + QLatin1Char(':') + serverId;
}

QString recordOf(const PendingMutation& entry) {
  return recordOf(entry.entityType, entry.op, entry.endpoint, entry.payload);
}

std::vector<RecordPlace> placesOf(const QString& entityType, const QString& op, const QString& recordId,
                                  const std::optional<QString>& caseId) {
  std::vector<RecordPlace> places;
  if (recordId.isEmpty() || !changesRecord(op)) return places;
  const RowChange own = op == QLatin1String("delete") ? RowChange::removed : RowChange::edited;
  const auto at = [&places, &recordId](const char* table, const char* column, RowChange change) {
    places.push_back(RecordPlace{QLatin1String(table), QLatin1String(column), recordId, change});
  };
  const auto copy = [&places](const QString& key, RowChange change) {
    places.push_back(RecordPlace{QStringLiteral("local_key_values"), QStringLiteral("kv_key"), key, change});
  };
  // The case file stays when one of its records changes or goes: it keeps the record as the office
  // left it (the file of a deleted record no longer lists it).
  const auto inCaseFile = [&] {
    if (caseId && !caseId->isEmpty()) copy(copy_keys::caseFile(*caseId), RowChange::edited);
  };
  const bool company = entityType == QLatin1String("corporate_client");
  if (company || entityType == QLatin1String("client")) {
    at(company ? "corporate_clients" : "clients", "server_id", own);
    at("client_details", "client_id", own);
    copy(copy_keys::client(company, recordId), own);
    if (own == RowChange::removed) {
      // What goes with a deleted client, as the local delete took it.
      for (const char* table : {"cases", "sessions", "administrative_works", "court_officer_reports", "client_documents",
                                "client_payments", "client_poas"})
        at(table, "client_id", RowChange::removed);
      at("clients_with_cases", "server_id", RowChange::removed);
    }
  } else if (entityType == QLatin1String("case")) {
    at("cases", "server_id", own);
    at("case_details", "case_id", own);
    copy(copy_keys::caseFile(recordId), own);
    if (own == RowChange::removed) {
      for (const char* table : {"sessions", "administrative_works", "court_officer_reports"})
        at(table, "case_id", RowChange::removed);
      places.push_back(RecordPlace{LocalClientsWithCasesStorage::embeddedCases(), QStringLiteral("id"), recordId,
                                   RowChange::removed});
    }
  } else if (entityType == QLatin1String("session")) {
    at("sessions", "server_id", own);
    inCaseFile();
  } else if (entityType == QLatin1String("administrative_work")) {
    at("administrative_works", "server_id", own);
    inCaseFile();
  } else if (entityType == QLatin1String("court_officer_report")) {
    at("court_officer_reports", "server_id", own);
  } else if (entityType == QLatin1String("opponent")) {
    at("opponents", "server_id", own);
    copy(copy_keys::opponent(recordId), own);
  }
  return places;
}

void queued(const PendingMutation& entry) {
  if (!changesRecord(entry.op)) return;
  const QString id = recordIdOf(entry.endpoint, entry.payload);
  if (id.isEmpty()) return;
  std::optional<QString> caseId;
  QString serverId = id;
  try {
    const QSqlDatabase db = DbManager::ensureUserDb();
    serverId = resolved(db, id);
    if (filedInCase(entry.entityType)) {
      caseId = caseOfRow(db, entry.entityType, serverId);
      if (!caseId && serverId != id) caseId = caseOfRow(db, entry.entityType, id);
      // Kept beside the entry: a delete removes the row that says so, and a restart forgets this.
      if (caseId) keepCaseOf(db, entry.localUuid, *caseId);
    }
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The case of a queued change was not kept: ") + QString::fromUtf8(error.what()));
  }
  {
    Index& i = index();
    const std::lock_guard guard(i.lock);
    i.current()[entry.id] = Change{entry.entityType + QLatin1Char(':') + serverId, entry.createdAt, caseId, entry.op};
  }
  removal_log::openChange(entry.id, placesUnderIds(entry.entityType, entry.op, id, serverId, caseId));
}

void answered(qint64 entry, bool taken) {
  {
    Index& i = index();
    const std::lock_guard guard(i.lock);
    i.current().erase(entry);
  }
  removal_log::closeChange(entry, taken);
}

void load() {
  std::map<qint64, Change> changes;
  std::map<qint64, std::vector<RecordPlace>> places;
  const quint64 account = account_session::accountSerial();
  try {
    const QSqlDatabase db = DbManager::ensureUserDb();
    QHash<QString, QString> casesOf;
    if (hasCaseOfTable(db)) {
      // What left the outbox needs nothing kept.
      sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE local_uuid NOT IN (SELECT local_uuid FROM pending_mutations)")
                        .arg(kCaseOfTable));
      for (const Json& row : sql::select(db, QStringLiteral("SELECT local_uuid, case_id FROM %1").arg(kCaseOfTable)))
        casesOf.insert(json::textForm(row.value("local_uuid", Json())), json::textForm(row.value("case_id", Json())));
    }
    for (const PendingMutation& entry : OutboxService::openChanges()) {
      const QString id = recordIdOf(entry.endpoint, entry.payload);
      if (id.isEmpty()) continue;
      const QString serverId = resolved(db, id);
      std::optional<QString> caseId;
      if (filedInCase(entry.entityType)) {
        if (casesOf.contains(entry.localUuid)) caseId = casesOf.value(entry.localUuid);
        else caseId = caseOfRow(db, entry.entityType, serverId);
      }
      changes[entry.id] = Change{entry.entityType + QLatin1Char(':') + serverId, entry.createdAt, caseId, entry.op};
      places[entry.id] = placesUnderIds(entry.entityType, entry.op, id, serverId, caseId);
    }
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The open changes were not read: ") + QString::fromUtf8(error.what()));
    return;
  }
  {
    Index& i = index();
    const std::lock_guard guard(i.lock);
    i.changes = std::move(changes);
    i.account = account;
  }
  removal_log::setOpenChanges(account, std::move(places));
}

void reconcile() {
  QList<qint64> known;
  {
    Index& i = index();
    const std::lock_guard guard(i.lock);
    for (const auto& [id, change] : i.current()) known << id;
  }
  if (known.isEmpty() || !DbManager::openUserIdentifier()) return;
  QHash<qint64, bool> stillOpen;  // by entry: open, or parked (refused)
  try {
    stillOpen = OutboxService::openOrParked(known);
  } catch (const std::exception&) {
    return;  // read again at the next flush
  }
  for (const qint64 id : known) {
    const auto found = stillOpen.constFind(id);
    if (found == stillOpen.constEnd()) answered(id, true);  // done, or purged once done
    else if (!*found) answered(id, false);                  // parked
  }
}

void remapped(const QString& tempId, const QString& serverId) {
  Index& i = index();
  const std::lock_guard guard(i.lock);
  const QString suffix = QLatin1Char(':') + tempId;
  for (auto& [id, change] : i.current())
    if (change.record.endsWith(suffix)) change.record = change.record.left(change.record.size() - tempId.size()) + serverId;
}

bool isOpen(const QString& record) {
  if (record.isEmpty()) return false;
  Index& i = index();
  const std::lock_guard guard(i.lock);
  const std::map<qint64, Change>& changes = i.current();
  return std::any_of(changes.begin(), changes.end(), [&](const auto& each) { return each.second.record == record; });
}

QHash<QString, QString> openOf(const QString& entityType) {
  Index& i = index();
  const std::lock_guard guard(i.lock);
  const QString prefix = entityType + QLatin1Char(':');
  // In the order made: the latest change of a record says what it is now.
  std::vector<const Change*> changes;
  for (const auto& [id, change] : i.current())
    if (change.record.startsWith(prefix)) changes.push_back(&change);
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change* a, const Change* b) { return a->createdAt < b->createdAt; });
  QHash<QString, QString> open;
  for (const Change* change : changes) open.insert(change->record.mid(prefix.size()), change->op);
  return open;
}

bool waitsBehindOlder(const PendingMutation& entry, const QSet<qint64>& sent) {
  Index& i = index();
  const std::lock_guard guard(i.lock);
  const std::map<qint64, Change>& changes = i.current();
  const auto own = changes.find(entry.id);
  if (own == changes.end()) return false;  // a create, or a change that names no record
  const QString& record = own->second.record;
  const QString& createdAt = own->second.createdAt;
  for (const auto& [id, change] : changes) {
    if (id == entry.id || change.record != record || sent.contains(id)) continue;
    if (std::pair(change.createdAt, id) < std::pair(createdAt, entry.id)) return true;
  }
  return false;
}

bool hasOtherChange(qint64 entry) {
  Index& i = index();
  const std::lock_guard guard(i.lock);
  const std::map<qint64, Change>& changes = i.current();
  const auto own = changes.find(entry);
  if (own == changes.end()) return false;
  return std::any_of(changes.begin(), changes.end(), [&](const auto& each) {
    return each.first != entry && each.second.record == own->second.record;
  });
}

std::optional<QString> caseOf(qint64 entry) {
  Index& i = index();
  const std::lock_guard guard(i.lock);
  const std::map<qint64, Change>& changes = i.current();
  const auto found = changes.find(entry);
  return found == changes.end() ? std::nullopt : found->second.caseId;
}

int count() {
  Index& i = index();
  const std::lock_guard guard(i.lock);
  return int(i.current().size());
}

}  // namespace corvel::open_changes
