#pragma once
// One client's powers of attorney in "client_poas".

#include <QList>
#include <QString>

#include "corvel/core/models/client_detail_items.h"

namespace corvel {

class LocalClientPOAsStorage {
 public:
  // Replaces all of the client's rows at once; a failure keeps the previous ones and is printed.
  void savePOAs(const QString& clientId, const QString& userKey, const QList<ClientPOA>& poas) const;
};

}  // namespace corvel
