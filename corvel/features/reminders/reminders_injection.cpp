/*
 * Registers the reminders' use cases and the list holder, and builds the coroutine that reads the
 * device's reminders. The holder's two loaders and the device reader take their data from the use
 * cases held by the registry, looked up when a holder is made or a read runs, not at registration.
 */
#include "corvel/features/reminders/reminders_injection.h"

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/features/reminders/data/reminders_repository.h"
#include "corvel/features/reminders/domain/reminders_usecases.h"

namespace corvel {

void registerReminderServices(di::Registry& registry, std::function<std::shared_ptr<RemindersUseCases>()> useCases) {
  registry.registerLazySingleton<RemindersUseCases>([useCases](di::Registry&) {
    if (useCases) return useCases();
    return std::make_shared<RemindersUseCases>(std::make_shared<RemindersRepository>());
  });
  registry.registerFactory<RecordsBoardCubit<ReminderModel>>([](di::Registry& r) {
    std::shared_ptr<RemindersUseCases> reminders = r.get<RemindersUseCases>();
    return std::make_unique<RecordsBoardCubit<ReminderModel>>([reminders] { return reminders->local(); },
                                                              [reminders](StillWanted) { return reminders->refresh(); },
                                                              QSet<RefreshType>{});
  });
}

namespace {
// A free function rather than a coroutine lambda: its pointer parameter is copied into the
// coroutine frame and survives suspension, while a lambda's captures would go with the lambda
// object.
QCoro::Task<std::vector<ReminderModel>> readDeviceList(di::Registry* registry) {
  std::vector<ReminderModel> reminders;
  if (!registry->isRegistered<RemindersUseCases>()) co_return reminders;
  const std::shared_ptr<RemindersUseCases> useCases = registry->get<RemindersUseCases>();
  const QList<ReminderModel> local = co_await useCases->local();
  reminders.assign(local.begin(), local.end());
  co_return reminders;
}
}  // namespace

std::function<QCoro::Task<std::vector<ReminderModel>>()> deviceReminderReader(di::Registry& registry) {
  // The reader keeps this address alone, so the registry must outlive it and the reads it starts.
  di::Registry* source = &registry;
  return [source] { return readDeviceList(source); };
}

}  // namespace corvel
