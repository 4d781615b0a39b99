#pragma once
// The sessions' forms and outcome saving as the case file reaches them.

#include "corvel/core/di/service_registry.h"

namespace corvel {

// The outcome saver of investigation and settlement sessions and the expert session form (lazy).
void registerSessionFormServices(di::Registry& registry);

}  // namespace corvel
