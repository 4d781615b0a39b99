#pragma once
// Fills the service registry: every long-lived service of the application and the recipes of the
// pages' state holders. Start-up runs it once, in its "dependencies" stage.

#include <span>

#include "corvel/core/di/service_registry.h"

namespace corvel {

// Registers the whole table; on a registry that already holds it, returns at once.
void setupDependencies(di::Registry& registry = di::Registry::instance());

namespace di {
using Rows = void (*)(Registry&);
// Whether the registry already holds the first type that the rows register: the guard of a
// table, which must not register its types a second time.
bool holdsFirstRowOf(const Registry& registry, std::span<const Rows> rows);
}  // namespace di

}  // namespace corvel
