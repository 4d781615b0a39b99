/*
 * Turns each settings action into one repository call: a fetch for reading, or an update carrying
 * a fresh change with a single field filled. Each method returns the repository's answer as it
 * came, failures included, and nothing is kept here between calls.
 */
#include "corvel/features/notification_settings/domain/usecases/notification_settings_usecases.h"

namespace corvel {

NotificationSettingsUseCases::NotificationSettingsUseCases(std::shared_ptr<NotificationSettingsRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsUseCases::get(ApiMode mode) {
  // The coroutine holds its own reference, so the repository stays alive through the await even if
  // this object is destroyed meanwhile. The other methods do the same.
  const std::shared_ptr<NotificationSettingsRepository> repository = repository_;
  co_return co_await repository->fetch(mode);
}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsUseCases::setEnabled(bool enabled) {
  const std::shared_ptr<NotificationSettingsRepository> repository = repository_;
  NotificationSettingsChange change;
  change.enabled = enabled;
  co_return co_await repository->update(std::move(change));
}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsUseCases::setCategory(QString key) {
  const std::shared_ptr<NotificationSettingsRepository> repository = repository_;
  NotificationSettingsChange change;
  QMap<QString, bool> categories;
  // The map holds just this key, and its value is fixed at true, so this path can't switch a
  // category off.
  categories.insert(key, true);
  change.categories = categories;
  co_return co_await repository->update(std::move(change));
}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsUseCases::setAgendaDay(QString day) {
  const std::shared_ptr<NotificationSettingsRepository> repository = repository_;
  NotificationSettingsChange change;
  change.agendaDay = day;
  co_return co_await repository->update(std::move(change));
}

QCoro::Task<ApiResult<NotificationSettingsModel>> NotificationSettingsUseCases::setAgendaTime(QString time) {
  const std::shared_ptr<NotificationSettingsRepository> repository = repository_;
  NotificationSettingsChange change;
  change.agendaTime = time;
  co_return co_await repository->update(std::move(change));
}

}  // namespace corvel
