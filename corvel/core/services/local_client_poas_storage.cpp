/*
 * Stores a client's powers of attorney in client_poas as a full replacement of the earlier rows.
 * Control runs from the form that looks up the database to the one that maps and writes, and a
 * failure in either ends in the same printed line.
 */
#include "corvel/core/services/local_client_poas_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
void poasSaveFailed(const QString& clientId, const std::exception& error) {
  consoleLine(
      QStringLiteral("❌ Error saving the powers of attorney of client %1: %2").arg(clientId, local_store::failureText(error)));
}
}  // namespace

void LocalClientPOAsStorage::savePOAs(const QString& clientId, const QString& userKey,
                                      const QList<ClientPOA>& poas) const {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    poasSaveFailed(clientId, error);
  });
  if (!db) return;
  // The clock is read here, on the calling thread; the form below takes the stamp as given.
  savePOAs(*db, clientId, userKey, poas, appClock().now());
}

void LocalClientPOAsStorage::savePOAs(const QSqlDatabase& db, const QString& clientId, const QString& userKey,
                                      const QList<ClientPOA>& poas, const QDateTime& now) const {
  try {
    QList<Json> rows;
    for (const ClientPOA& poa : poas) rows << ClientPOAMapper::toPOACollection(poa, clientId, userKey, now).toMap();
    // An empty list is passed on too, so keeping the stored powers when an answer has none is up
    // to the caller.
    local_store::replaceClientRows(db, QStringLiteral("client_poas"), clientId, rows);
  } catch (const std::exception& error) {
    poasSaveFailed(clientId, error);
  }
}

}  // namespace corvel
