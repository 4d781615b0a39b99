#pragma once
// The two client lists offline: natural clients in "clients", companies in "corporate_clients".
// A kind of "natural" selects natural clients; any other kind selects companies.
// Nothing here raises: failures are printed and the call returns its empty value.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/client_corporate_model.h"
#include "corvel/core/models/client_model.h"

namespace corvel {

class LocalClientsListStorage {
 public:
  // Replaces the synced rows of the kind by the server's whole list; clients created or changed
  // offline stay. All or nothing: one item that does not read stores nothing.
  static void saveClientsList(const QString& kind, const QList<Json>& items);
  // The same for natural clients already read from the server's list.
  static void saveNaturalClients(const QList<ClientModel>& clients);
  // saveNaturalClients on the account's worker: the clients stored (one removed meanwhile left
  // out), nothing when the store failed. Both stores are for the session of `ticket`, taken when
  // the load began, and throw SessionEnded, storing nothing, when it has ended.
  static QCoro::Task<std::optional<QList<ClientModel>>> storeNaturalClients(SessionTicket ticket,
                                                                            QList<ClientModel> clients);
  // saveClientsList("corporate", items) on the account's worker, the items read there.
  static QCoro::Task<void> storeCorporateClients(SessionTicket ticket, QList<Json> items);
  // Natural clients in row order; companies created offline first, then by server id, highest
  // first. Nothing on a failure.
  static std::optional<QList<Json>> getClientsList(const QString& kind);
  static void addOrUpdateClient(const ClientModel& client);
  static void addOrUpdateCorporateClient(const ClientCorporate& client);
  static void removeClientFromList(const QString& kind, const QString& id);

  LocalClientsListStorage() = delete;
};

}  // namespace corvel
