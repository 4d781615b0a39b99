#pragma once
// One row of the account table "client_details": a client's whole details document.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientDetailsCollection {
  std::optional<qint64> id;
  QString clientId;
  QString userId;
  QString detailsJson;
  QDateTime cachedAt = appClock().now();

  static ClientDetailsCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
