/*
 * Turns a status colour key into a badge colour by scanning a small compile-time table, with a
 * fallback after the loop.
 */
#include "corvel/core/delegation/request_status_ui.h"

namespace corvel {

QColor RequestStatusUi::color(const QString& colorKey) {
  struct Entry {
    const char* key;
    // Alpha comes first, so 0xFF at the front means fully opaque.
    QRgb argb;
  };
  static constexpr Entry entries[] = {
      {"success", 0xFF2E7D32}, {"warning", 0xFFED6C02}, {"danger", 0xFFD32F2F},
      {"info", 0xFF0288D1},    {"primary", 0xFF4F46E5}, {"purple", 0xFF7B1FA2},
  };
  for (const Entry& entry : entries) {
    if (colorKey == QLatin1String(entry.key)) return QColor::fromRgba(entry.argb);
  }
  return QColor::fromRgba(0xFF607D8B);
}

}  // namespace corvel
