#pragma once
// The cooperation services' part of the service registry.

#include "corvel/core/di/service_registry.h"

namespace corvel {

// The name under which the cooperation services reach the registry: the process's one registry.
inline di::Registry& delegationRegistry() { return di::Registry::instance(); }

// Registers the cooperation repositories, use cases and state holders; on a registry that
// already holds them, returns at once.
void setupDelegationDependencies(di::Registry& registry = delegationRegistry());

}  // namespace corvel
