#pragma once
// The server lists of clients, one per kind. Both lists are stored in the local tables they read,
// while `stillWanted` holds.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/models/client_model.h"
#include "corvel/shared/models/corporate_client_list_model.h"

namespace corvel {

class ClientsRepository {
 public:
  // All or nothing: one element that does not read fails the whole list. Raises ApiException.
  static QCoro::Task<QList<ClientModel>> getClients(StillWanted stillWanted = {});
};

class CorporateClientRepository {
 public:
  // Unreadable elements and elements without id or name are left out. Raises ApiException.
  static QCoro::Task<QList<CorporateClientListModel>> getClients(StillWanted stillWanted = {});
};

}  // namespace corvel
