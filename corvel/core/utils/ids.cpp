/*
 * Draws 16 random bytes, fixes the UUID's version and variant bits, and writes them as dashed hex.
 */
#include "corvel/core/utils/ids.h"

#include <QRandomGenerator>
#include <array>

namespace corvel {

QString newUuidV4() {
  std::array<quint8, 16> bytes{};
  QRandomGenerator* random = QRandomGenerator::system();
  for (quint8& byte : bytes) byte = quint8(random->bounded(256));
  // Only the marked bits change: 0xFF becomes 0x4F here and 0xBF in byte 8.
  bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
  bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);

  static constexpr char hex[] = "0123456789abcdef";
  QString out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.append(QLatin1Char('-'));
    out.append(QLatin1Char(hex[bytes[i] >> 4]));
    out.append(QLatin1Char(hex[bytes[i] & 0x0F]));
  }
  return out;
}

}  // namespace corvel
