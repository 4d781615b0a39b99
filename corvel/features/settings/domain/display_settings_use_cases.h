#pragma once
// The display preferences of the process: dark mode and text scale, loaded once at start-up and
// saved on the device whenever the user changes one of them.

#include <memory>

#include "corvel/features/settings/data/display_preferences_repository.h"

namespace corvel {

class DisplaySettingsUseCases {
 public:
  static constexpr double kMinTextScale = 0.85;
  static constexpr double kMaxTextScale = 1.25;

  explicit DisplaySettingsUseCases(
      std::shared_ptr<const DisplayPreferencesRepository> repository = std::make_shared<DisplayPreferencesRepository>());

  bool darkMode() const { return darkMode_; }
  double textScale() const { return textScale_; }

  // Takes the stored values; what is missing gets the default (light, 1.0).
  void load();
  // Each saves both values, only when the value (after clamping) changed.
  void setDarkMode(bool value);
  void setTextScale(double value);

  static double clampTextScale(double value);

 private:
  void save() const;

  std::shared_ptr<const DisplayPreferencesRepository> repository_;
  bool darkMode_ = false;
  double textScale_ = 1.0;
};

}  // namespace corvel
