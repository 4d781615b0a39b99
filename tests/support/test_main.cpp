// Test entry: a QApplication on the offscreen platform so discovery and CI need no display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvel-tests"));
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
