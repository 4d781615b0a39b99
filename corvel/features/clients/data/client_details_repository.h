#pragma once
// The older details read, used where a client is loaded as a party: local details first with a
// refresh behind them, else the server's.

#include <QCoro/QCoroTask>

#include "corvel/shared/models/client_details_models.h"

namespace corvel {

// The envelope of the older read; only its data is kept.
struct ClientDetailsResponse {
  ClientDetailsData data;
  static ClientDetailsResponse fromJson(const Json& json);
};

class ClientDetailsRepository {
 public:
  // Raises ApiException.
  static QCoro::Task<ClientDetailsData> getClientDetails(QString clientId);
};

}  // namespace corvel
