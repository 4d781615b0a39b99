#include "corvel/core/utils/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace corvel::app_paths {
namespace {
std::optional<QString>& overrideSlot() {
  static std::optional<QString> slot;
  return slot;
}
}  // namespace

std::optional<QString> supportDir() {
  QString path = overrideSlot() ? *overrideSlot() : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (path.isEmpty()) return std::nullopt;
  if (!QDir().mkpath(path)) return std::nullopt;
  return QDir(path).absolutePath();
}

void overrideSupportDir(std::optional<QString> path) { overrideSlot() = std::move(path); }

}  // namespace corvel::app_paths
