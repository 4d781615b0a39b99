#include "corvel/core/services/local_client_payments_storage.h"

#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

void LocalClientPaymentsStorage::savePayments(const QString& clientId, const QString& userKey,
                                              const QList<ClientPayment>& payments) const {
  try {
    const QDateTime now = appClock().now();
    QList<Json> rows;
    for (const ClientPayment& payment : payments)
      rows << ClientPaymentMapper::toPaymentCollection(payment, clientId, userKey, now).toMap();
    local_store::replaceClientRows(QStringLiteral("client_payments"), clientId, rows);
  } catch (const std::exception& error) {
    consoleLine(
        QStringLiteral("❌ Error saving the payments of client %1: %2").arg(clientId, local_store::failureText(error)));
  }
}

}  // namespace corvel
