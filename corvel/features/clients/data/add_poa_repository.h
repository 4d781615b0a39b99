#pragma once
// Further powers of attorney for an existing client. Needs a connection; never queued.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/shared/models/client_rows.h"

namespace corvel {

class AddPoaRepository {
 public:
  // {"success": true, "data": <answer>}. A chosen image that is gone refuses the write before
  // anything is sent.
  static QCoro::Task<Json> addPoa(QString clientId, QString clientType, QList<PowerOfAttorney> poas);
};

}  // namespace corvel
