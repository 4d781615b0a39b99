#include "corvel/features/clients/presentation/cubit/natural_clients_list_cubit.h"

#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/core/repositories/client_repository.h"

namespace corvel {

NaturalClientsListCubit::NaturalClientsListCubit(QObject* parent) : ClientListCubit<ClientModel>(parent) {
  start([this] { async::runDetached(fetchNaturalClients(true)); },
        [this] { async::runDetached(fetchNaturalClients(false)); });
}

QCoro::Task<void> NaturalClientsListCubit::fetchNaturalClients(bool forceRefresh) {
  auto readLocal = [] { return ClientRepository().getAllOnWorker(); };
  // The repository stores the list it reads, into the table readLocal reads.
  auto refresh = [](StillWanted stillWanted) -> QCoro::Task<void> {
    co_await ClientsRepository::getClients(stillWanted);
  };
  co_await load(readLocal, refresh, !forceRefresh, QStringLiteral("NaturalClients"));
}

}  // namespace corvel
