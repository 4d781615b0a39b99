/*
 * Reads and writes the two display preferences as one JSON object under a single key. On reading,
 * each field is checked for its type on its own, so a bad one does not cost the other.
 */
#include "corvel/features/settings/data/display_preferences_repository.h"

#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/console.h"

namespace corvel {

StoredDisplayPreferences DisplayPreferencesRepository::load() const {
  StoredDisplayPreferences stored;
  try {
    const Json value = LocalKeyValueStorage::get(kKey);
    if (!value.is_object()) return stored;
    if (const Json* dark = json::find(value, "dark_mode"); dark && dark->is_boolean()) stored.darkMode = dark->get<bool>();
    if (const Json* scale = json::find(value, "text_scale"); scale && scale->is_number())
      stored.textScale = scale->get<double>();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("Display preferences: not read: ") + QString::fromUtf8(error.what()));
    // Returns a fresh result and not "stored", which may already hold dark_mode when the exception
    // comes.
    return {};
  }
  return stored;
}

void DisplayPreferencesRepository::save(bool darkMode, double textScale) const {
  Json value = Json::object();
  value["dark_mode"] = darkMode;
  value["text_scale"] = textScale;
  LocalKeyValueStorage::save(kKey, value);
}

}  // namespace corvel
