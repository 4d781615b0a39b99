#pragma once
// The natural clients of the clients screen.

#include "corvel/features/clients/presentation/cubit/client_list_cubit.h"
#include "corvel/core/models/client_model.h"

namespace corvel {

using NaturalClientsListState = ClientListState<ClientModel>;
using NaturalClientsListInitial = ClientListInitial<ClientModel>;
using NaturalClientsListLoading = ClientListLoading<ClientModel>;
using NaturalClientsListLoaded = ClientListLoaded<ClientModel>;
using NaturalClientsListError = ClientListError<ClientModel>;

class NaturalClientsListCubit final : public ClientListCubit<ClientModel> {
 public:
  explicit NaturalClientsListCubit(QObject* parent = nullptr);
  // Without forceRefresh an empty table shows Loading; with it the screen keeps what it shows.
  QCoro::Task<void> fetchNaturalClients(bool forceRefresh = false);
};

}  // namespace corvel
