#pragma once
// One client's payments in "client_payments".

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "corvel/core/models/client_detail_items.h"

namespace corvel {

class LocalClientPaymentsStorage {
 public:
  // Replaces all of the client's rows at once; a failure keeps the previous ones and is printed.
  void savePayments(const QString& clientId, const QString& userKey, const QList<ClientPayment>& payments) const;
  // The same on a connection of the caller's (the account worker's), the rows stamped with `now`.
  void savePayments(const QSqlDatabase& db, const QString& clientId, const QString& userKey, const QList<ClientPayment>& payments,
                const QDateTime& now) const;
};

}  // namespace corvel
