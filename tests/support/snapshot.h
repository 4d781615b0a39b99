#pragma once
// Saves what a widget shows as a PNG when CORVEL_SNAPSHOT_DIR is set, for people to look at.

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace corvel::testing {

inline void saveSnapshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("CORVEL_SNAPSHOT_DIR");
  if (dir.isEmpty() || widget == nullptr) return;
  QDir().mkpath(dir);
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();  // pending shows and layout passes
  widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace corvel::testing
