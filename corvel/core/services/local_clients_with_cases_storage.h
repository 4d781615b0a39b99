#pragma once
// The picker list of clients with their cases: the "clients_with_cases" rows of the category
// "clients_with_cases"; rows of other categories are never read or touched here.
// Nothing here raises: failures are printed and the call returns its empty value.

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/client_with_cases_model.h"

namespace corvel {

class LocalClientsWithCasesStorage {
 public:
  // Replaces the whole list at once; a failure (two items of the same id and type) keeps the
  // previous list.
  static void saveClientsWithCases(const QList<ClientWithCasesModel>& clients);
  // In row order; nothing when the list is empty or on a failure.
  static std::optional<QList<ClientWithCasesModel>> getClientsWithCases();
  // The same two on the account's worker: an office's list is long, and the forms that pick from
  // it open while the window must stay responsive. The worker's order keeps two saves in the
  // order they were asked for.
  // For the session of `ticket`, taken when the load began: SessionEnded, nothing stored, once it ended.
  // Gives back the list as the pickers show it: a client or case the office changed (a change still
  // open, or made since the load began) as its own row holds it, one it removed left out.
  static QCoro::Task<QList<ClientWithCasesModel>> storeClientsWithCases(SessionTicket ticket,
                                                                       QList<ClientWithCasesModel> clients);
  static QCoro::Task<std::optional<QList<ClientWithCasesModel>>> readClientsWithCases();
  // {"clientsUpdatedAt", "corporatesUpdatedAt"}: both the time of the last save as local ISO text,
  // both null when nothing is stored.
  static Json getLastUpdateDates();
  // Drops the list, also for a store asked for before: a list read from the server before the drop
  // is not stored in its place.
  static void clearClientsWithCases();

  // The removal log's name (removed_rows.h) for the cases embedded in the rows of this table, by
  // "id": a case deleted on this device leaves every row's list, and a list asked for before the
  // delete is stored without it.
  static const QString& embeddedCases();

  LocalClientsWithCasesStorage() = delete;
};

}  // namespace corvel
