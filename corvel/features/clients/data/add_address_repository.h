#pragma once
// A further address for an existing client. Needs a connection; never queued.

#include <QCoro/QCoroTask>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class AddAddressRepository {
 public:
  // The server's answer; raises ApiException (a refusal: 422) or a plain error without an answer.
  static QCoro::Task<Json> addAddress(QString address, QString clientId, QString clientType, QString type);
};

}  // namespace corvel
