#pragma once
// The case parties the case forms pick from.

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

#include "corvel/core/models/opponent_model.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The client and opponent lists the case forms pick from, kept on the device so the pickers work
// offline. Clients are fetched incrementally above the highest ids already received.
class PartiesRepository {
 public:
  // The lists are an office's size: read and stored on the account's worker.
  static QCoro::Task<QList<Json>> getClientsForCase();
  static QCoro::Task<QList<Json>> getCachedClients();
  static QCoro::Task<QList<Json>> getOpponentsForCase();
  static QCoro::Task<QList<Json>> getCachedOpponents();

  static qint64 getMaxClientId();
  static void setMaxClientId(qint64 id);
  static qint64 getMaxCorporateId();
  static void setMaxCorporateId(qint64 id);

  PartiesRepository() = delete;

 private:
  // The stored clients, then the companies (the stored ones unless given).
  static QCoro::Task<QList<Json>> cachedClients(std::optional<QList<Json>> companies);
};

}  // namespace corvel
