#pragma once
// One entry of the office's activity log.

#include <QDateTime>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ActivityLogModel {
  qint64 id = 0;
  QString actionType;
  QString entityType;
  qint64 entityId = 0;
  std::optional<qint64> performedBy;
  std::optional<QString> performerName;
  std::optional<QString> description;
  QDateTime createdAt;  // local time

  static ActivityLogModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
