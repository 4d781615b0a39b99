#pragma once
// The account's notification settings as the server holds them.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct NotificationCategorySetting {
  QString key;
  QString label;
  bool enabled = true;

  static NotificationCategorySetting fromJson(const Json& object);
  bool operator==(const NotificationCategorySetting&) const = default;
};

struct AgendaSetting {
  QString time = QStringLiteral("21:00");   // HH:MM
  QString day = QStringLiteral("tomorrow");  // "today" or "tomorrow"

  static AgendaSetting fromJson(const Json& object);
  AgendaSetting copyWith(std::optional<QString> day, std::optional<QString> time) const;
  bool operator==(const AgendaSetting&) const = default;
};

struct NotificationSettingsModel {
  bool enabled = true;
  QList<NotificationCategorySetting> categories;
  AgendaSetting agenda;

  // Reads the answer's "data" object; every field has a fallback, nothing raises.
  static NotificationSettingsModel fromJson(const Json& data);
  NotificationSettingsModel copyWith(std::optional<bool> enabled,
                                     std::optional<QList<NotificationCategorySetting>> categories,
                                     std::optional<AgendaSetting> agenda) const;
  // Every category with that key enabled, the others unchanged.
  NotificationSettingsModel withCategory(const QString& key) const;
  bool operator==(const NotificationSettingsModel&) const = default;
};

}  // namespace corvel
