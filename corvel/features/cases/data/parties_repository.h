#pragma once
// The case parties the case forms pick from.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/models/opponent_model.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The client and opponent lists the case forms pick from, kept on the device so the pickers work
// offline. Clients are fetched incrementally above the highest ids already received.
class PartiesRepository {
 public:
  static QCoro::Task<QList<Json>> getClientsForCase();
  static QList<Json> getCachedClients();
  static QCoro::Task<QList<Json>> getOpponentsForCase();
  static QList<Json> getCachedOpponents();

  static qint64 getMaxClientId();
  static void setMaxClientId(qint64 id);
  static qint64 getMaxCorporateId();
  static void setMaxCorporateId(qint64 id);

  PartiesRepository() = delete;
};

}  // namespace corvel
