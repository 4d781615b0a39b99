#pragma once
// One client's powers of attorney in "client_poas".

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "corvel/core/models/client_detail_items.h"

namespace corvel {

class LocalClientPOAsStorage {
 public:
  // Replaces all of the client's rows at once; a failure keeps the previous ones and is printed.
  void savePOAs(const QString& clientId, const QString& userKey, const QList<ClientPOA>& poas) const;
  // The same on a connection of the caller's (the account worker's), the rows stamped with `now`.
  void savePOAs(const QSqlDatabase& db, const QString& clientId, const QString& userKey, const QList<ClientPOA>& poas,
                const QDateTime& now) const;
};

}  // namespace corvel
