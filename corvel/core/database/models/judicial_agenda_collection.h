/*
 * Declares the record for a judicial agenda and its conversions to and from a JSON row.
 */
#pragma once
// One row of the global table "judicial_agendas".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct JudicialAgendaCollection {
  std::optional<qint64> id;
  qint64 serverId = 0;
  QString name;
  QString link;
  std::optional<QString> type;
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;
  // Set when the record is constructed, so one kept for long before saving carries its creation
  // time.
  QDateTime cachedAt = appClock().now();

  static JudicialAgendaCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
