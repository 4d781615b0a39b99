#include "desktop_workspace/src/bidi.h"

namespace desktop_workspace {

QString isolate(const QString& text) {
  if (text.isEmpty()) return text;
  return QChar(0x2068) + text + QChar(0x2069);  // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
}

}  // namespace desktop_workspace
