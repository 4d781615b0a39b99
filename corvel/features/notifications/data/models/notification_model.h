#pragma once
// A notification as the server sends it. The readers take any shape without raising: a field of
// an unexpected kind reads as its fallback.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/notification_entity.h"

namespace corvel {

struct NotificationData {
  QString action;
  Json parameters = Json::object();  // the data object without "action" and "click_action"
  std::optional<QString> clickAction;

  // An object, or a text holding a JSON object; anything else is empty data.
  static NotificationData fromJson(const Json& value);
  Json toJson() const;
  NotificationDataEntity toEntity() const;
};

struct NotificationModel {
  qint64 id = 0;
  QString title;
  QString body;
  NotificationData data;
  bool isSent = false;
  bool isRead = false;
  QString createdAt;
  QString updatedAt;

  static NotificationModel fromJson(const Json& object);
  Json toJson() const;
  NotificationEntity toEntity() const;
};

namespace notification_reading {
// true, a number equal to 1, or a text that is one of true/1/yes/y/on once trimmed and lowered.
bool lenientBool(const Json* value);
// Whole numbers as they are, other numbers truncated (saturating), texts trimmed and read as an
// integer or else as a decimal number; anything else 0.
qint64 lenientId(const Json* value);
}  // namespace notification_reading

}  // namespace corvel
