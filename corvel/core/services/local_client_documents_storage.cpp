#include "corvel/core/services/local_client_documents_storage.h"

#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

void LocalClientDocumentsStorage::saveDocuments(const QString& clientId, const QString& userKey,
                                                const QList<ClientDocument>& documents) const {
  try {
    const QDateTime now = appClock().now();
    QList<Json> rows;
    for (const ClientDocument& document : documents)
      rows << ClientDocumentMapper::toDocumentCollection(document, clientId, userKey, now).toMap();
    local_store::replaceClientRows(QStringLiteral("client_documents"), clientId, rows);
  } catch (const std::exception& error) {
    consoleLine(
        QStringLiteral("❌ Error saving the documents of client %1: %2").arg(clientId, local_store::failureText(error)));
  }
}

}  // namespace corvel
