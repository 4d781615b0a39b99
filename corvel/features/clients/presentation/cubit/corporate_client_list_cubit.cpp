/*
 * Fills the company list from the local table and the server. Each load reads the table, lets
 * refresh replace its synced rows from the server, then reads it again; the load steps and their
 * state live in the base class.
 */
#include "corvel/features/clients/presentation/cubit/corporate_client_list_cubit.h"

#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"

namespace corvel {

CorporateClientListCubit::CorporateClientListCubit(QObject* parent) : ClientListCubit<ClientCorporate>(parent) {
  start([this] { async::runDetached(fetchCorporateClients()); },
        [this] { async::runDetached(fetchCorporateClients()); });
}

namespace corporate_client_list {

// The server's list into the table, while the load that asked still wants it.
QCoro::Task<void> refresh(StillWanted stillWanted) {
  // Taken before the first wait, so the store below gets the session that asked, not one current
  // later.
  const SessionTicket ticket = SessionTicket::current();
  const QList<CorporateClientListModel> listed = co_await CorporateClientRepository::getClients(stillWanted);
  QList<ClientCorporate> companies;
  companies.reserve(listed.size());
  for (const auto& company : listed) companies << ClientCorporate::fromJson(company.toJson());
  // A newer load may have started while the server answered; this one's rows are then dropped
  // before they reach the table.
  if (!stillWanted()) co_return;
  CorporateClientRepositoryIsar table;
  QCoro::Task<QList<ClientCorporate>> storing = table.replaceAllFromServerOnWorker(ticket, std::move(companies));
  co_await std::move(storing);
}

}  // namespace corporate_client_list

QCoro::Task<void> CorporateClientListCubit::fetchCorporateClients() {
  auto readLocal = [] { return CorporateClientRepositoryIsar().getAllOnWorker(); };
  return load(readLocal, corporate_client_list::refresh, true, QStringLiteral("CorporateClients"));
}

}  // namespace corvel
