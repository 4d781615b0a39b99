/*
 * Reads go through one unowned pointer, so a replacement clock must stay alive while installed.
 */
#include "corvel/core/utils/clock.h"

namespace corvel {
namespace {
SystemClock systemClock;
Clock* current = &systemClock;
}  // namespace

Clock& appClock() { return *current; }
void setAppClock(Clock* clock) { current = clock ? clock : &systemClock; }

}  // namespace corvel
