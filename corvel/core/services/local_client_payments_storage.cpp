/*
 * Maps a client's payments to table rows and replaces the stored set in client_payments. The short
 * form only finds the database and the current time; the work and its error handling are in the
 * form that takes a connection, which the account worker can call directly.
 */
#include "corvel/core/services/local_client_payments_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
void paymentsSaveFailed(const QString& clientId, const std::exception& error) {
  consoleLine(
      QStringLiteral("❌ Error saving the payments of client %1: %2").arg(clientId, local_store::failureText(error)));
}
}  // namespace

void LocalClientPaymentsStorage::savePayments(const QString& clientId, const QString& userKey,
                                              const QList<ClientPayment>& payments) const {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    paymentsSaveFailed(clientId, error);
  });
  // The callback above has already printed the reason, so nothing is left to report.
  if (!db) return;
  savePayments(*db, clientId, userKey, payments, appClock().now());
}

void LocalClientPaymentsStorage::savePayments(const QSqlDatabase& db, const QString& clientId, const QString& userKey,
                                              const QList<ClientPayment>& payments, const QDateTime& now) const {
  try {
    QList<Json> rows;
    for (const ClientPayment& payment : payments) rows << ClientPaymentMapper::toPaymentCollection(payment, clientId, userKey, now).toMap();
    // Takes the complete list, since the client's whole set is replaced: passing just a new
    // payment would drop the others.
    local_store::replaceClientRows(db, QStringLiteral("client_payments"), clientId, rows);
  } catch (const std::exception& error) {
    paymentsSaveFailed(clientId, error);
  }
}

}  // namespace corvel
