#pragma once
// The settings page's requests, each answering with the settings as the server holds them.

#include <QCoro/QCoroTask>
#include <memory>

#include "corvel/features/notification_settings/data/repositories/notification_settings_repository.h"

namespace corvel {

class NotificationSettingsUseCases {
 public:
  explicit NotificationSettingsUseCases(std::shared_ptr<NotificationSettingsRepository> repository);
  virtual ~NotificationSettingsUseCases() = default;

  QCoro::Task<ApiResult<NotificationSettingsModel>> get(ApiMode mode = ApiMode::live);
  QCoro::Task<ApiResult<NotificationSettingsModel>> setEnabled(bool enabled);
  // Switches that one category on.
  QCoro::Task<ApiResult<NotificationSettingsModel>> setCategory(QString key);
  QCoro::Task<ApiResult<NotificationSettingsModel>> setAgendaDay(QString day);
  QCoro::Task<ApiResult<NotificationSettingsModel>> setAgendaTime(QString time);

 private:
  std::shared_ptr<NotificationSettingsRepository> repository_;
};

}  // namespace corvel
