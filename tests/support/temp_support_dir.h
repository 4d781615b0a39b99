#pragma once
#include <QTemporaryDir>

#include "corvel/core/utils/app_paths.h"

namespace corvel::testing {

// Points the application-support directory at a fresh temporary folder for one test.
class TempSupportDir {
 public:
  TempSupportDir() { app_paths::overrideSupportDir(dir_.path()); }
  ~TempSupportDir() { app_paths::overrideSupportDir(std::nullopt); }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& relative) const { return dir_.filePath(relative); }

 private:
  QTemporaryDir dir_;
};

}  // namespace corvel::testing
