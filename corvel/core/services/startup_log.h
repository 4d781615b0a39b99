#pragma once
// The start-up log: one plain-text file under the application-support directory that a
// user whose application does not start can send to support. Only ever appended to.

#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>

#include "corvel/core/utils/errors.h"

namespace corvel {

class StartupLog {
 public:
  // Appends one entry; never fails (write errors are swallowed, an unavailable folder
  // writes nothing). `stack` replaces the error's own stack when given.
  static void write(const QString& stage, std::exception_ptr error, const std::optional<QString>& stack = std::nullopt);
  static void write(const QString& stage, const ErrorInfo& error);

  // Full path of "logs/startup.log", or nullopt when it cannot be resolved.
  static std::optional<QString> path();

  // "[time] stage: Type: message\n" + the first 12 stack lines + "\n\n".
  static QString formatEntry(const QDateTime& time, const QString& stage, const ErrorInfo& error);

  static void resetForTesting();

  StartupLog() = delete;
};

}  // namespace corvel
