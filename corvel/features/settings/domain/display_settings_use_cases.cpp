/*
 * Keeps the current dark mode and text scale in memory, filled by load() and written back by the
 * setters. Each scale passes clampTextScale before it reaches textScale_, so that field stays
 * between 0.85 and 1.25.
 */
#include "corvel/features/settings/domain/display_settings_use_cases.h"

#include <algorithm>
#include <cmath>

namespace corvel {

DisplaySettingsUseCases::DisplaySettingsUseCases(std::shared_ptr<const DisplayPreferencesRepository> repository)
    : repository_(std::move(repository)) {}

double DisplaySettingsUseCases::clampTextScale(double value) {
  // A stored value that is not a finite number must not make the frame unreadable.
  if (!std::isfinite(value)) return 1.0;
  return std::clamp(value, kMinTextScale, kMaxTextScale);
}

void DisplaySettingsUseCases::load() {
  const StoredDisplayPreferences stored = repository_->load();
  darkMode_ = stored.darkMode.value_or(false);
  textScale_ = clampTextScale(stored.textScale.value_or(1.0));
}

void DisplaySettingsUseCases::setDarkMode(bool value) {
  if (value == darkMode_) return;
  darkMode_ = value;
  save();
}

void DisplaySettingsUseCases::setTextScale(double value) {
  const double clamped = clampTextScale(value);
  // Compared after clamping: at 1.25, a request for 1.4 also becomes 1.25 and causes no write.
  if (clamped == textScale_) return;
  textScale_ = clamped;
  save();
}

void DisplaySettingsUseCases::save() const { repository_->save(darkMode_, textScale_); }

}  // namespace corvel
