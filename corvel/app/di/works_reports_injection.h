#pragma once
// The administrative works' and court officer reports' part of the service registry.

#include "corvel/core/di/service_registry.h"

namespace corvel {

// The use cases (lazy), the add-work holder and the two list holders (factories), and the task
// and report forms the case file opens.
void registerWorkAndReportServices(di::Registry& registry);

}  // namespace corvel
