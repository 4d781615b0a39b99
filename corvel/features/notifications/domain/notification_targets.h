#pragma once
// What a notification is about: the workspace route it opens, whether it belongs to the office
// (against the service's own news), and the outside link it carries.

#include <QString>
#include <QUrl>
#include <optional>

#include "corvel/core/models/notification_entity.h"

namespace corvel {

// A screen id, optionally followed by "#" and a record id; none for an action without a screen.
std::optional<QString> notificationTarget(const NotificationDataEntity& data);

bool isOfficeNotification(const NotificationDataEntity& data);

// The "pdf_url" parameter, or only when there is none "url", as a link the application opens.
std::optional<QUrl> notificationLink(const NotificationDataEntity& data);

}  // namespace corvel
