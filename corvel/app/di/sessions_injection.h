#pragma once
// The court and expert sessions' part of the service registry.

#include "corvel/core/di/service_registry.h"

namespace corvel {

// The use cases (lazy), the two list holders (factories) and the session edit form that the case
// file opens.
void registerSessionRecordServices(di::Registry& registry);

}  // namespace corvel
