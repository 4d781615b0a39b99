// libFuzzer entry: every input goes through the model and row readers (see tests/support/model_fuzz.h).

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "tests/support/model_fuzz.h"

namespace {
void silent(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bundle reader writes a console line and a stack trace for every refused document.
  static const bool quiet = [] {
    qInstallMessageHandler(&silent);
    return true;
  }();
  (void)quiet;
  if (auto failure = corvel::fuzz::checkModels(data, size)) {
    std::fprintf(stderr, "model fuzz failure: %s\n", failure->c_str());
    std::abort();
  }
  return 0;
}
