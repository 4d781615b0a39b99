#pragma once
// One row of the office's staff list.

#include <QDateTime>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct EmployeeModel {
  qint64 id = 0;  // negative for the placeholder of a create still in the outbox
  std::optional<qint64> userId;
  QString name;
  QString phone;
  QString nationalId;
  QDateTime updatedAt;
  QString userType = QStringLiteral("AdminEmployee");
  std::optional<QString> pendingTempId;  // never read or written as JSON

  static EmployeeModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
