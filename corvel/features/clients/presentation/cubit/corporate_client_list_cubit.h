/*
 * Binds the shared list cubit to company records and names its states for the screens that read
 * them. Loads may overlap: the base numbers them, and an overtaken one stops before it publishes
 * the refreshed list.
 */
#pragma once
// The companies of the clients screen.

#include "corvel/features/clients/presentation/cubit/client_list_cubit.h"
#include "corvel/core/models/client_corporate_model.h"

namespace corvel {

using CorporateClientListState = ClientListState<ClientCorporate>;
using CorporateClientListInitial = ClientListInitial<ClientCorporate>;
using CorporateClientListLoading = ClientListLoading<ClientCorporate>;
using CorporateClientListLoaded = ClientListLoaded<ClientCorporate>;
using CorporateClientListError = ClientListError<ClientCorporate>;

class CorporateClientListCubit final : public ClientListCubit<ClientCorporate> {
 public:
  explicit CorporateClientListCubit(QObject* parent = nullptr);
  QCoro::Task<void> fetchCorporateClients();
};

}  // namespace corvel
