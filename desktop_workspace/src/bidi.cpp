/*
 * Wraps a text, or the number runs inside it, in invisible isolate characters so that
 * mixed-direction text keeps its order.
 */
#include "desktop_workspace/src/bidi.h"

#include <QRegularExpression>

namespace desktop_workspace {

QString isolate(const QString& text) {
  if (text.isEmpty()) return text;
  return QChar(0x2068) + text + QChar(0x2069);  // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
}

QString isolateNumbers(const QString& text) {
  // A run starts and ends on a digit, so in "12/5/2024." the final full stop stays outside.
  static const QRegularExpression numbers(QStringLiteral("-?\\d(?:[\\d\\-/:.,]*\\d)?"));
  auto it = numbers.globalMatch(text);
  if (!it.hasNext()) return text;
  QString result;
  qsizetype last = 0;
  while (it.hasNext()) {
    const auto match = it.next();
    result += text.mid(last, match.capturedStart() - last) + isolate(match.captured());
    last = match.capturedEnd();
  }
  return result + text.mid(last);
}

}  // namespace desktop_workspace
