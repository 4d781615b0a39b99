#pragma once
// One row of the account table "clients_with_cases", the cache of the client-and-cases picker.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/database/models/case_embedded.h"

namespace corvel {

struct ClientWithCasesCollection {
  std::optional<qint64> id;
  QString serverId;
  QString name;
  QString type;
  std::optional<QString> nationalId;
  std::optional<QString> nationalIdAlt;
  std::optional<QList<CaseEmbedded>> cases;
  std::optional<QString> category;  // the list the row belongs to
  QDateTime cachedAt = appClock().now();

  static ClientWithCasesCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
