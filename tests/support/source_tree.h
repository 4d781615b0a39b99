#pragma once
// The project's source tree, for tests that scan the sources. The tree holds the build folders, so
// it is found by walking up from the test binary (or from the working folder).

#include <QCoreApplication>
#include <QDir>

namespace corvel::testing {

inline QDir sourceTree() {
  for (QString start : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
    for (QDir dir(start);;) {
      if (dir.exists(QStringLiteral("corvel/main.cpp")) && dir.exists(QStringLiteral("desktop_workspace/src")))
        return dir;
      if (!dir.cdUp()) break;
    }
  }
  return QDir();
}

}  // namespace corvel::testing
