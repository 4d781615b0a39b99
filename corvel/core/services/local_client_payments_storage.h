#pragma once
// One client's payments in "client_payments".

#include <QList>
#include <QString>

#include "corvel/core/models/client_detail_items.h"

namespace corvel {

class LocalClientPaymentsStorage {
 public:
  // Replaces all of the client's rows at once; a failure keeps the previous ones and is printed.
  void savePayments(const QString& clientId, const QString& userKey, const QList<ClientPayment>& payments) const;
};

}  // namespace corvel
