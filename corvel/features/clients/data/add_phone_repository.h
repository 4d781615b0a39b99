#pragma once
// A further phone number for an existing client. Needs a connection; never queued.

#include <QCoro/QCoroTask>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class AddPhoneRepository {
 public:
  static QCoro::Task<Json> addPhone(QString clientId, QString clientType, QString phone, QString type);
};

}  // namespace corvel
