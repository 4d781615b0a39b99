#pragma once
// One row of the account table "employees".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct EmployeeCollection {
  std::optional<qint64> id;
  qint64 serverId = 0;
  std::optional<qint64> userId;  // the employee's login account
  QString name;
  QString phone;
  QString nationalId;
  QString userType = QStringLiteral("AdminEmployee");
  QDateTime updatedAt = appClock().now();
  std::optional<QString> detailsJson;  // the stored details answer, written by the details store
  QDateTime cachedAt = appClock().now();

  static EmployeeCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
