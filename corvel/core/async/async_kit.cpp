/*
 * Holds the one process-wide handler behind a function-local static; until setUncaughtHandler
 * fills it, reportUncaught drops the error silently.
 */
#include "corvel/core/async/async_kit.h"

namespace corvel::async {
namespace {
UncaughtHandler& handlerSlot() {
  static UncaughtHandler handler;
  return handler;
}
}  // namespace

void setUncaughtHandler(UncaughtHandler handler) { handlerSlot() = std::move(handler); }

void reportUncaught(std::exception_ptr error) {
  if (auto& handler = handlerSlot()) handler(error);
}

}  // namespace corvel::async
