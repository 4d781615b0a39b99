/*
 * Turns a client's documents into rows and swaps them in for those stored in client_documents. The
 * form without a connection gets the account's database, reads the clock once and passes both to
 * the other form, which does the mapping and the write.
 */
#include "corvel/core/services/local_client_documents_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
void documentsSaveFailed(const QString& clientId, const std::exception& error) {
  consoleLine(
      QStringLiteral("❌ Error saving the documents of client %1: %2").arg(clientId, local_store::failureText(error)));
}
}  // namespace

void LocalClientDocumentsStorage::saveDocuments(const QString& clientId, const QString& userKey,
                                                const QList<ClientDocument>& documents) const {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    documentsSaveFailed(clientId, error);
  });
  if (!db) return;
  saveDocuments(*db, clientId, userKey, documents, appClock().now());
}

void LocalClientDocumentsStorage::saveDocuments(const QSqlDatabase& db, const QString& clientId, const QString& userKey,
                                                const QList<ClientDocument>& documents, const QDateTime& now) const {
  try {
    QList<Json> rows;
    // All rows are mapped before the table is touched, so an exception in the mapper leaves the
    // stored rows as they were. Each row is given the same now: three documents make three rows
    // with one stamp.
    for (const ClientDocument& document : documents) rows << ClientDocumentMapper::toDocumentCollection(document, clientId, userKey, now).toMap();
    local_store::replaceClientRows(db, QStringLiteral("client_documents"), clientId, rows);
  } catch (const std::exception& error) {
    documentsSaveFailed(clientId, error);
  }
}

}  // namespace corvel
