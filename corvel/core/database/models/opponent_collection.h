#pragma once
// One row of the account table "opponents".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct OpponentCollection {
  std::optional<qint64> id;
  QString serverId;
  QString name;
  std::optional<QString> type;
  std::optional<QString> nationalId;
  std::optional<QString> data;  // the whole opponent as JSON text, when a detail writer stored it
  QDateTime cachedAt;  // unset: the time of the write

  static OpponentCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
