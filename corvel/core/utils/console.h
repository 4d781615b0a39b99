#pragma once
// Diagnostic lines of the storage and sync code ("✅ ...", "⚠️ ...", "❌ ..."): to the console only.

#include <QString>
#include <QStringList>

namespace corvel {
void consoleLine(const QString& line);

// While one lives on a thread, the lines printed there are gathered and printed when it ends, one
// under the other, in one message: a run of many lines (the flush prints one per write it
// replays) costs one write to the console instead of one each.
class ConsoleLines {
 public:
  ConsoleLines();
  ~ConsoleLines();
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;

 private:
  QStringList lines_;
  QStringList* outer_;
};
}  // namespace corvel
