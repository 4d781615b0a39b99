#pragma once
// One numbered upgrade step of a database schema: a failing statement ends the step, which is
// reported and skipped, and the upgrade goes on with the next step.

#include <QString>
#include <exception>
#include <functional>

#include "corvel/core/utils/console.h"

namespace corvel::schema {

inline void upgradeStep(const QString& errorPrefix, const QString& success, const std::function<void()>& body) {
  try {
    body();
    consoleLine(success);
  } catch (const std::exception& error) {
    consoleLine(errorPrefix + QString::fromUtf8(error.what()));
  } catch (...) {
    consoleLine(errorPrefix + QStringLiteral("unknown error"));
  }
}

}  // namespace corvel::schema
