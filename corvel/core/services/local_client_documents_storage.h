#pragma once
// One client's documents in "client_documents".

#include <QList>
#include <QString>

#include "corvel/core/models/client_detail_items.h"

namespace corvel {

class LocalClientDocumentsStorage {
 public:
  // Replaces all of the client's rows at once; a failure keeps the previous ones and is printed.
  void saveDocuments(const QString& clientId, const QString& userKey, const QList<ClientDocument>& documents) const;
};

}  // namespace corvel
