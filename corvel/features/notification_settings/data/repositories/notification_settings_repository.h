#pragma once
// Reads and changes the notification settings on the server.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/notification_settings/data/models/notification_settings_model.h"

namespace corvel {

// The values one PUT changes; only those given are sent.
struct NotificationSettingsChange {
  std::optional<bool> enabled;
  std::optional<QMap<QString, bool>> categories;
  std::optional<QString> agendaTime;
  std::optional<QString> agendaDay;
};

class NotificationSettingsRepository {
 public:
  virtual ~NotificationSettingsRepository() = default;
  // GET "/notification-settings"; the mode hands a stored copy first where the caller asks for it.
  virtual QCoro::Task<ApiResult<NotificationSettingsModel>> fetch(ApiMode mode = ApiMode::live);
  // PUT "/notification-settings"; the settings as the server now holds them.
  virtual QCoro::Task<ApiResult<NotificationSettingsModel>> update(NotificationSettingsChange change);

  // The body of a PUT: enabled, categories, agenda_time, agenda_day, only those given.
  static Json body(const NotificationSettingsChange& change);
};

}  // namespace corvel
