/*
 * Each thread points at its innermost gatherer, which takes the lines and, when it ends, passes
 * them on as one.
 */
#include "corvel/core/utils/console.h"

#include <QDebug>
#include <utility>

namespace corvel {
namespace {
thread_local QStringList* gathering = nullptr;
}

void consoleLine(const QString& line) {
  if (gathering) {
    gathering->append(line);
    return;
  }
  qInfo().noquote() << line;
}

ConsoleLines::ConsoleLines() : outer_(std::exchange(gathering, &lines_)) {}

ConsoleLines::~ConsoleLines() {
  // Restored first, so the joined text goes outward and not back into lines_.
  gathering = outer_;
  if (!lines_.isEmpty()) consoleLine(lines_.join(QLatin1Char('\n')));
}
}  // namespace corvel
