/*
 * Appends start-up failures to a plain-text log and swallows whatever goes wrong on the way. Both
 * write overloads end in the one taking an ErrorInfo, which resolves the path, formats the entry
 * and forces it to disk before returning.
 */
#include "corvel/core/services/startup_log.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

#include "corvel/core/utils/app_paths.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {
namespace {
constexpr int kStackLines = 12;

// Resolved once; stays empty while resolution fails so that every later use tries again.
std::optional<QString>& target() {
  static std::optional<QString> slot;
  return slot;
}

// Only a success is remembered, so a folder that is unavailable now can still be found by a later
// write.
std::optional<QString> resolveTarget() {
  if (target()) return target();
  const std::optional<QString> logs = app_paths::privateDir(QStringLiteral("logs"));
  if (!logs) return std::nullopt;
  target() = QDir(*logs).filePath(QStringLiteral("startup.log"));
  return target();
}
}  // namespace

QString StartupLog::formatEntry(const QDateTime& time, const QString& stage, const ErrorInfo& error) {
  QStringList stackLines;
  // A shorter trace is taken whole. With no trace the joined part is empty, and the entry ends in
  // three line breaks instead of two.
  if (!error.stackTrace.isEmpty()) stackLines = error.stackTrace.split(QLatin1Char('\n')).mid(0, kStackLines);
  return QLatin1Char('[') + iso::local(time) + QStringLiteral("] ") + stage + QStringLiteral(": ") + error.typeName +
         QStringLiteral(": ") + error.message + QLatin1Char('\n') + stackLines.join(QLatin1Char('\n')) +
         QStringLiteral("\n\n");
}

void StartupLog::write(const QString& stage, const ErrorInfo& error) {
  try {
    auto file = resolveTarget();
    if (!file) return;
    QByteArray entry = formatEntry(appClock().now(), stage, error).toUtf8();
    QFile out(*file);
    // The owner-only permissions take effect when the file is created here; an existing file keeps
    // its own.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return;
    out.write(entry);
    // Must come before fsync, which reaches only what has already left QFile's buffer.
    out.flush();
    ::fsync(out.handle());
  } catch (...) {
    // The log must never become a second failure.
  }
}

void StartupLog::write(const QString& stage, std::exception_ptr error, const std::optional<QString>& stack) {
  ErrorInfo info = describe(error);
  if (stack) info.stackTrace = *stack;
  write(stage, info);
}

std::optional<QString> StartupLog::path() { return resolveTarget(); }

void StartupLog::resetForTesting() { target().reset(); }

}  // namespace corvel
