/*
 * Loads the individual clients through the base's load: local table, server, table again. Bus
 * events reload with forceRefresh, while the first load runs without it.
 */
#include "corvel/features/clients/presentation/cubit/natural_clients_list_cubit.h"

#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/core/repositories/client_repository.h"

namespace corvel {

NaturalClientsListCubit::NaturalClientsListCubit(QObject* parent) : ClientListCubit<ClientModel>(parent) {
  start([this] { async::runDetached(fetchNaturalClients(true)); },
        [this] { async::runDetached(fetchNaturalClients(false)); });
}

namespace natural_clients_list {

// The repository stores the list it reads, into the table the load reads.
QCoro::Task<void> refresh(StillWanted stillWanted) { co_await ClientsRepository::getClients(stillWanted); }

}  // namespace natural_clients_list

QCoro::Task<void> NaturalClientsListCubit::fetchNaturalClients(bool forceRefresh) {
  auto readLocal = [] { return ClientRepository().getAllOnWorker(); };
  // The flag is turned round here: forceRefresh true becomes loadingWhenEmpty false, so an empty
  // table publishes no Loading during a reload.
  return load(readLocal, natural_clients_list::refresh, !forceRefresh, QStringLiteral("NaturalClients"));
}

}  // namespace corvel
