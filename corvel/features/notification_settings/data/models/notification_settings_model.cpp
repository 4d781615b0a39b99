/*
 * Reads notification settings from JSON and derives changed copies of them. Parsing starts from a
 * default-built model and replaces only what the answer supplies in a usable shape, so a partial
 * answer still gives complete settings. The copying methods leave the original untouched, which
 * lets a caller keep it for comparison or to go back to.
 */
#include "corvel/features/notification_settings/data/models/notification_settings_model.h"

namespace corvel {

namespace {
// Only the boolean false turns a switch off.
bool notFalse(const Json& object, std::string_view key) {
  // A missing key, null, 0 or the text "false" all leave the switch on.
  const Json* value = json::find(object, key);
  return !(value && value->is_boolean() && !value->get<bool>());
}
}  // namespace

NotificationCategorySetting NotificationCategorySetting::fromJson(const Json& object) {
  NotificationCategorySetting setting;
  setting.key = json::text(object, {"key"});
  setting.label = json::text(object, {"label"});
  setting.enabled = notFalse(object, "enabled");
  return setting;
}

AgendaSetting AgendaSetting::fromJson(const Json& object) {
  AgendaSetting agenda;
  // The member's initial value is passed as the fallback for a missing time; the day works the
  // same way.
  agenda.time = json::text(object, {"time"}, agenda.time);
  agenda.day = json::text(object, {"day"}, agenda.day);
  return agenda;
}

AgendaSetting AgendaSetting::copyWith(std::optional<QString> day, std::optional<QString> time) const {
  AgendaSetting copy = *this;
  // An empty optional means keep the current value, not clear it.
  if (day) copy.day = *day;
  if (time) copy.time = *time;
  return copy;
}

NotificationSettingsModel NotificationSettingsModel::fromJson(const Json& data) {
  NotificationSettingsModel model;
  model.enabled = notFalse(data, "enabled");
  if (const Json* categories = json::find(data, "categories"); categories && categories->is_array()) {
    for (const Json& element : *categories) {
      if (!element.is_object()) continue;
      NotificationCategorySetting category = NotificationCategorySetting::fromJson(element);
      // An entry without a key is dropped, since withCategory finds categories by key. Order and
      // duplicates are kept.
      if (!category.key.isEmpty()) model.categories << category;
    }
  }
  if (const Json* agenda = json::find(data, "agenda"); agenda && agenda->is_object()) {
    model.agenda = AgendaSetting::fromJson(*agenda);
  }
  return model;
}

NotificationSettingsModel NotificationSettingsModel::copyWith(std::optional<bool> enabled,
                                                              std::optional<QList<NotificationCategorySetting>> categories,
                                                              std::optional<AgendaSetting> agenda) const {
  NotificationSettingsModel copy = *this;
  if (enabled) copy.enabled = *enabled;
  if (categories) copy.categories = *categories;
  if (agenda) copy.agenda = *agenda;
  return copy;
}

// An unknown key gives an equal copy, and no category is ever switched off here.
NotificationSettingsModel NotificationSettingsModel::withCategory(const QString& key) const {
  NotificationSettingsModel copy = *this;
  for (NotificationCategorySetting& category : copy.categories) {
    if (category.key == key) category.enabled = true;
  }
  return copy;
}

}  // namespace corvel
