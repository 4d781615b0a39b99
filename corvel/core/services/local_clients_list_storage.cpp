/*
 * Stores and reads the offline client lists through two table adapters, natural or corporate,
 * picked by the kind text or by the method called. JSON items are turned into models before an
 * adapter gets them, and models back into JSON after a read. The plain calls run on the caller's
 * thread, print any std::exception and return. The two coroutines hand the same replacement to the
 * account's worker and let SessionEnded through to whoever awaits them. Both adapters are
 * function-local statics, so all the methods share the same two objects.
 */
#include "corvel/core/services/local_clients_list_storage.h"

#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/client_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"

namespace corvel {

namespace {
// The match is exact and case-sensitive: "Natural" or an empty text goes to the corporate side in
// the save, the read and the removal alike.
bool isNaturalKind(const QString& kind) { return kind == QLatin1String("natural"); }

// Built on first use, not at program start. C++ runs that construction once even if two threads
// arrive together, but gives no ordering to the calls made on the object afterwards.
ClientRepository& naturalClientsTable() {
  static ClientRepository adapter;
  return adapter;
}

CorporateClientRepositoryIsar& corporateClientsTable() {
  static CorporateClientRepositoryIsar adapter;
  return adapter;
}

// Reads the whole list before a table sees it: an item that throws ends the loop and discards the
// models read so far, which is what makes a list save all or nothing.
template <typename Model>
QList<Model> clientModels(const QList<Json>& items) {
  QList<Model> models;
  models.reserve(items.size());
  for (const Json& item : items) models << Model::fromJson(local_store::requireObject(item, "client"));
  return models;
}

template <typename Model>
QList<Json> clientsJson(const QList<Model>& models) {
  QList<Json> items;
  items.reserve(models.size());
  for (const Model& model : models) items << model.toJson();
  return items;
}
}  // namespace

void LocalClientsListStorage::saveClientsList(const QString& kind, const QList<Json>& items) {
  try {
    // The callers always hand over the server's whole list, so a client missing from it was
    // deleted there and must leave the pickers too.
    if (isNaturalKind(kind)) {
      // The conversion is an argument, so it has finished before the replacement starts; an
      // unreadable item goes straight to the catch with the table untouched.
      naturalClientsTable().replaceAllFromServer(clientModels<ClientModel>(items));
    } else {
      corporateClientsTable().replaceAllFromServer(clientModels<ClientCorporate>(items));
    }
    consoleLine(QStringLiteral("✅ Stored %1 %2 clients").arg(items.size()).arg(kind));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the %1 clients list: %2").arg(kind, local_store::failureText(error)));
  }
}

// The worker may store fewer clients than it was sent, so the printed count and the result come
// from its answer. An empty list means a store that succeeded with nothing in it; nullopt means a
// failure.
QCoro::Task<std::optional<QList<ClientModel>>> LocalClientsListStorage::storeNaturalClients(SessionTicket ticket,
                                                                                         QList<ClientModel> clients) {
  try {
    // The list is moved away here, so the failure path below has no clients left to give back.
    QCoro::Task<QList<ClientModel>> storing =
        naturalClientsTable().replaceAllFromServerOnWorker(ticket, std::move(clients));
    QList<ClientModel> stored = co_await std::move(storing);
    consoleLine(QStringLiteral("✅ Stored %1 natural clients").arg(stored.size()));
    co_return stored;
  } catch (const SessionEnded&) {
    // Must stand before the general handler, since handlers are tried in order. Rethrowing lets
    // the caller tell an ended session from a store that failed.
    throw;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the natural clients list: %1").arg(local_store::failureText(error)));
  }
  co_return std::nullopt;
}

QCoro::Task<void> LocalClientsListStorage::storeCorporateClients(SessionTicket ticket, QList<Json> items) {
  // Counted first, because the closure below takes the items by move and their size can't be
  // relied on after that.
  const qsizetype count = items.size();
  try {
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    QCoro::Task<QList<ClientCorporate>> storing = corporateClientsTable().replaceAllFromServerOnWorker(
        ticket, [items = std::move(items)] { return clientModels<ClientCorporate>(items); });
    // The models that come back are dropped, but the await is still needed: a failure of the job,
    // an unreadable item included, surfaces here, inside the try.
    co_await std::move(storing);
    consoleLine(QStringLiteral("✅ Stored %1 corporate clients").arg(count));
  } catch (const SessionEnded&) {
    throw;
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the corporate clients list: %1").arg(local_store::failureText(error)));
  }
}

void LocalClientsListStorage::saveNaturalClients(const QList<ClientModel>& clients) {
  try {
    naturalClientsTable().replaceAllFromServer(clients);
    consoleLine(QStringLiteral("✅ Stored %1 natural clients").arg(clients.size()));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing the natural clients list: %1").arg(local_store::failureText(error)));
  }
}

// An empty table gives an empty list, while nullopt is returned from the catch alone, so callers
// can tell "no clients" from "could not read".
std::optional<QList<Json>> LocalClientsListStorage::getClientsList(const QString& kind) {
  try {
    if (isNaturalKind(kind)) return clientsJson(naturalClientsTable().getAll());
    return clientsJson(corporateClientsTable().getAll());
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error reading the %1 clients list: %2").arg(kind, local_store::failureText(error)));
    return std::nullopt;
  }
}

void LocalClientsListStorage::addOrUpdateClient(const ClientModel& client) {
  try {
    naturalClientsTable().save(client);
    consoleLine(QStringLiteral("✅ Stored client %1").arg(client.id));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing client %1: %2").arg(client.id, local_store::failureText(error)));
  }
}

void LocalClientsListStorage::addOrUpdateCorporateClient(const ClientCorporate& client) {
  // Used for the printed lines only; the adapter gets the whole client. A company with id 12 and
  // no tempServerId prints as 12, one with a tempServerId prints that text instead.
  const QString id = client.tempServerId.value_or(QString::number(client.id));
  try {
    corporateClientsTable().save(client);
    consoleLine(QStringLiteral("✅ Stored corporate client %1").arg(id));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing corporate client %1: %2").arg(id, local_store::failureText(error)));
  }
}

void LocalClientsListStorage::removeClientFromList(const QString& kind, const QString& id) {
  try {
    // A client without a local row is no failure: the adapter answers false and a warning is
    // printed instead of an error.
    const bool found = isNaturalKind(kind) ? naturalClientsTable().deleteByServerId(id)
                                           : corporateClientsTable().deleteByServerId(id);
    consoleLine(found ? QStringLiteral("✅ Removed %1 client %2 from the local list").arg(kind, id)
                      : QStringLiteral("⚠️ No local %1 client %2 to remove").arg(kind, id));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error removing %1 client %2: %3").arg(kind, id, local_store::failureText(error)));
  }
}

}  // namespace corvel
