#include "corvel/core/services/local_client_poas_storage.h"

#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

void LocalClientPOAsStorage::savePOAs(const QString& clientId, const QString& userKey,
                                      const QList<ClientPOA>& poas) const {
  try {
    const QDateTime now = appClock().now();
    QList<Json> rows;
    for (const ClientPOA& poa : poas) rows << ClientPOAMapper::toPOACollection(poa, clientId, userKey, now).toMap();
    local_store::replaceClientRows(QStringLiteral("client_poas"), clientId, rows);
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error saving the powers of attorney of client %1: %2")
                    .arg(clientId, local_store::failureText(error)));
  }
}

}  // namespace corvel
