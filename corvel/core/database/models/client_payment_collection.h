#pragma once
// One row of the account table "client_payments".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientPaymentCollection {
  std::optional<qint64> id;
  QString serverId;
  QString clientId;
  QString userId;
  QString amount;  // decimal text of a real number
  QString paymentDate;
  QString paymentType;
  std::optional<QString> notes;
  std::optional<QString> receiptUrl;
  QString createdAt;
  QString updatedAt;
  QDateTime cachedAt;  // unset: the time of the write

  static ClientPaymentCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
