#pragma once
// Collects the diagnostic lines ("✅", "⚠️", "❌", and the progress lines of the judicial syncs,
// "🏛️" and "📅") printed to the console while it lives.

#include <QStringList>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

namespace corvel::testing {

class ConsoleCapture {
 public:
  ConsoleCapture() {
    lines().clear();
    previous_ = qInstallMessageHandler(&ConsoleCapture::handle);
  }
  ~ConsoleCapture() { qInstallMessageHandler(previous_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  static QStringList& lines() {
    static QStringList collected;
    return collected;
  }
  bool printed(const QString& line) const {
    const std::lock_guard hold(guard());
    return lines().contains(line);
  }
  bool printedStartingWith(const QString& prefix) const {
    const std::lock_guard hold(guard());
    for (const QString& l : lines())
      if (l.startsWith(prefix)) return true;
    return false;
  }
  std::vector<std::string> taken() const {
    const std::lock_guard hold(guard());
    std::vector<std::string> result;
    for (const QString& l : lines()) result.push_back(l.toStdString());
    return result;
  }

 private:
  // A message may hold several lines, printed together (ConsoleLines).
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
    for (const QString& line : message.split(QLatin1Char('\n'))) {
      if (line.startsWith(QStringLiteral("✅")) || line.startsWith(QStringLiteral("⚠️")) ||
          line.startsWith(QStringLiteral("❌")) || line.startsWith(QStringLiteral("🏛️")) ||
          line.startsWith(QStringLiteral("📅"))) {
        const std::lock_guard hold(guard());
        lines() << line;
      }
    }
  }
  // Lines also come from the account's worker thread.
  static std::mutex& guard() {
    static std::mutex m;
    return m;
  }
  QtMessageHandler previous_ = nullptr;
};

}  // namespace corvel::testing
