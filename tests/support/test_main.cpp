// Test entry: a QApplication on the offscreen platform so discovery and CI need no display. The
// tests end as the application does: what the last test left running is stopped and unwound while
// the application object stands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "corvel/app/shutdown.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvel-tests"));
  ::testing::InitGoogleMock(&argc, argv);
  const int code = RUN_ALL_TESTS();
  corvel::shutDownWorkers();
  return code;
}
