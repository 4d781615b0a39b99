/*
 * Fans one record change out into refresh events, and remembers record hashes in process memory to
 * recognise a session already seen. The two halves share no state: notifyRelatedEntities talks to
 * the refresh bus, while the hash methods work on one static map. A session is recognised only
 * after storeEntityHash has run for it under the "session" type.
 */
#include "corvel/core/services/smart_sync_service.h"

#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace smart_sync_detail {

// Entity type -> record id -> hash. Lives for the process, never stored.
QHash<QString, QHash<QString, QString>>& hashCache() {
  static QHash<QString, QHash<QString, QString>> cache;
  return cache;
}

// The order matters: fields are joined in this order before hashing, so a hash stored from another
// order or set would not match in isDuplicate.
const QStringList& sessionFields() {
  static const QStringList fields{QStringLiteral("case_id"), QStringLiteral("session_date"),
                                  QStringLiteral("session_time")};
  return fields;
}

// The ids only set the count, as the event carries none of them: three ids give three identical
// events, an absent or empty list gives none.
void notifyEach(RefreshType type, const std::optional<QStringList>& ids) {
  if (!ids) return;
  for (qsizetype i = 0; i < ids->size(); ++i) RefreshService::instance().notify(type);
}

}  // namespace smart_sync_detail

using namespace smart_sync_detail;

void SmartSyncService::notifyRelatedEntities(const QString& entityType, const std::optional<QStringList>& relatedCaseIds,
                                             const std::optional<QStringList>& relatedClientIds) {
  RefreshService& bus = RefreshService::instance();
  // Done before the events go out, so lists that reload on them read the picker list afresh.
  if ((entityType == QLatin1String("case") || entityType == QLatin1String("client")) && AuthStorageService::getUserData())
    LocalClientsWithCasesStorage::clearClientsWithCases();
  if (entityType == QLatin1String("case") || entityType == QLatin1String("session") ||
      entityType == QLatin1String("administrative_work") || entityType == QLatin1String("court_officer_report"))
    bus.notify(RefreshType::agenda);

  // Kinds are matched by exact text, and one outside these five publishes nothing. A session with
  // two case ids and one client id gives agenda, session, caseEntity twice and client once, five
  // events in all.
  if (entityType == QLatin1String("case")) {
    bus.notify(RefreshType::caseEntity);
    notifyEach(RefreshType::client, relatedClientIds);
  } else if (entityType == QLatin1String("session")) {
    bus.notify(RefreshType::session);
    notifyEach(RefreshType::caseEntity, relatedCaseIds);
    notifyEach(RefreshType::client, relatedClientIds);
  } else if (entityType == QLatin1String("administrative_work")) {
    bus.notify(RefreshType::administrativeWork);
    notifyEach(RefreshType::client, relatedClientIds);
    notifyEach(RefreshType::caseEntity, relatedCaseIds);
  } else if (entityType == QLatin1String("court_officer_report")) {
    bus.notify(RefreshType::courtOfficerReport);
    notifyEach(RefreshType::caseEntity, relatedCaseIds);
    notifyEach(RefreshType::client, relatedClientIds);
  } else if (entityType == QLatin1String("client")) {
    bus.notify(RefreshType::client);
  }
}

QString SmartSyncService::generateEntityHash(const Json& data, const QStringList& fields) {
  QString joined;
  for (const QString& field : fields) {
    const Json* value = json::find(data, json::toStd(field));
    // Missing and null fields count alike: without a session_time the text holds just the other
    // two parts. With no field present the empty text is hashed, so two such records match.
    if (!value || value->is_null()) continue;
    joined += field + QLatin1Char(':') + json::textForm(*value) + QLatin1Char('|');
  }
  // Seed 0: the same text gives the same hash however often it is asked for.
  return QString::number(qHash(joined, size_t(0)));
}

void SmartSyncService::storeEntityHash(const Json& data, const QString& id, const QString& entityType,
                                       const QStringList& fields) {
  try {
    // A second store for the same type and id replaces the first hash, so the record's former
    // values stop counting.
    hashCache()[entityType][id] = generateEntityHash(data, fields);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ SmartSync: Error storing hash: ") + QString::fromUtf8(error.what()));
  }
}

bool SmartSyncService::isDuplicate(const Json& sessionData) {
  try {
    const QString hash = generateEntityHash(sessionData, sessionFields());
    const auto sessions = hashCache().constFind(QStringLiteral("session"));
    if (sessions == hashCache().constEnd()) return false;
    // Compares hashes whatever their id, so a session also matches its own stored entry.
    for (const QString& stored : *sessions)
      if (stored == hash) return true;
    return false;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ SmartSync: Error checking duplicate: ") + QString::fromUtf8(error.what()));
    return false;
  }
}

void SmartSyncService::removeEntityHash(const QString& sessionId) {
  try {
    auto sessions = hashCache().find(QStringLiteral("session"));
    // Looked up with find, since operator[] would add an empty "session" map.
    if (sessions != hashCache().end()) sessions->remove(sessionId);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ SmartSync: Error removing hash: ") + QString::fromUtf8(error.what()));
  }
}

void SmartSyncService::clearForTesting() { hashCache().clear(); }

}  // namespace corvel
