#pragma once
// Runs a block in Cairo time, where the clocks jump from 00:00 to 01:00 on the last Friday of
// April (25 April 2025) and from 24:00 back to 23:00 on the last Thursday of October (30 October
// 2025). The suites of the application package run in the machine's zone otherwise.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace corvel::testing {

class CairoZone {
 public:
  CairoZone() : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", "Africa/Cairo");
    tzset();
  }
  ~CairoZone() {
    if (hadZone_) {
      qputenv("TZ", previous_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  CairoZone(const CairoZone&) = delete;
  CairoZone& operator=(const CairoZone&) = delete;

 private:
  bool hadZone_;
  QByteArray previous_;
};

}  // namespace corvel::testing
