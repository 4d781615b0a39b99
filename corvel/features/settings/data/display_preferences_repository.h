#pragma once
// The display preferences on this device, kept in the global key-value store so that they outlive
// every account's sign-out.

#include <QString>
#include <optional>

namespace corvel {

// What was stored; a field that is missing or of the wrong JSON type is absent.
struct StoredDisplayPreferences {
  std::optional<bool> darkMode;
  std::optional<double> textScale;
};

class DisplayPreferencesRepository {
 public:
  static inline const QString kKey = QStringLiteral("desktop_display_preferences");

  virtual ~DisplayPreferencesRepository() = default;
  virtual StoredDisplayPreferences load() const;
  virtual void save(bool darkMode, double textScale) const;
};

}  // namespace corvel
