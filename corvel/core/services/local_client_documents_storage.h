#pragma once
// One client's documents in "client_documents".

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "corvel/core/models/client_detail_items.h"

namespace corvel {

class LocalClientDocumentsStorage {
 public:
  // Replaces all of the client's rows at once; a failure keeps the previous ones and is printed.
  void saveDocuments(const QString& clientId, const QString& userKey, const QList<ClientDocument>& documents) const;
  // The same on a connection of the caller's (the account worker's), the rows stamped with `now`.
  void saveDocuments(const QSqlDatabase& db, const QString& clientId, const QString& userKey, const QList<ClientDocument>& documents,
                const QDateTime& now) const;
};

}  // namespace corvel
