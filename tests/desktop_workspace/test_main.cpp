// Entry of the UI package's suite: an offscreen QApplication, and Cairo time when the runner
// gave no zone, so that the local-day rules meet a zone that is not UTC and jumps at midnight.
#include <gtest/gtest.h>

#include <QApplication>
#include <ctime>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("TZ")) {
    qputenv("TZ", "Africa/Cairo");
    tzset();
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
