#pragma once
// The reminders' part of the service registry.

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <vector>

#include "corvel/core/di/service_registry.h"
#include "corvel/shared/models/reminder_model.h"

namespace corvel {

class RemindersUseCases;

// The use cases (one repository for the process) and the list holder, which reloads only when
// everything is refreshed.
// useCases replaces the use cases' recipe (a stand-in for the screens' tests).
void registerReminderServices(di::Registry& registry,
                              std::function<std::shared_ptr<RemindersUseCases>()> useCases = nullptr);

// The agenda's reader of the device's reminders: the registered use cases' local list, looked up
// at each read; a registry without them reads none.
std::function<QCoro::Task<std::vector<ReminderModel>>()> deviceReminderReader(di::Registry& registry);

}  // namespace corvel
