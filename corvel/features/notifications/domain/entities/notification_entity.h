#pragma once
// A notification inside the application.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct NotificationDataEntity {
  QString action;
  Json parameters = Json::object();  // an object with text keys
  std::optional<QString> clickAction;
};

struct NotificationEntity {
  qint64 id = 0;
  QString title;
  QString body;
  NotificationDataEntity data;
  bool isSent = true;
  bool isRead = false;
  QString createdAt;
  QString updatedAt;
};

}  // namespace corvel
