#pragma once
// One row of the account table "notifications".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct NotificationCollection {
  std::optional<qint64> id;
  qint64 serverId = 0;
  QString userId;  // the account that received it
  QString title;
  QString body;
  QString dataJson;
  bool isRead = false;
  bool isSent = true;
  QString createdAt;
  QString updatedAt;
  QDateTime cachedAt = appClock().now();

  static NotificationCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
