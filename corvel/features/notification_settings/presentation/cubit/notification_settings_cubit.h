#pragma once
// The notification settings page's state: the settings shown at once after every change, the
// changes sent one at a time in the user's order, and a failed change put back with its message.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/notification_settings/domain/usecases/notification_settings_usecases.h"

namespace corvel {

struct NotificationSettingsLoading {};
struct NotificationSettingsLoaded {
  NotificationSettingsModel model;
  std::optional<QString> message;  // to show once
};
struct NotificationSettingsError {
  QString message;
  bool refused = false;  // the server refuses the settings to the account
};
using NotificationSettingsState =
    std::variant<NotificationSettingsLoading, NotificationSettingsLoaded, NotificationSettingsError>;

class NotificationSettingsCubit : public SafeCubit<NotificationSettingsState> {
 public:
  explicit NotificationSettingsCubit(std::shared_ptr<NotificationSettingsUseCases> useCases, QObject* parent = nullptr);
  ~NotificationSettingsCubit() override;

  QCoro::Task<void> load();
  QCoro::Task<void> setEnabled(bool enabled);
  QCoro::Task<void> enableAll();
  QCoro::Task<void> setAgendaDay(QString day);
  QCoro::Task<void> setAgendaTime(QString time);

  // The master switch and every category on (no categories counts as all on).
  static bool allEnabled(const NotificationSettingsModel& model);
  // The words for a failure: no connection, the server's own message, or a general sentence.
  static QString messageFor(const FailureRef& failure);

  struct Chain;

 private:
  using Request = std::function<QCoro::Task<ApiResult<NotificationSettingsModel>>()>;
  using Change = std::function<NotificationSettingsModel(const NotificationSettingsModel&)>;

  QCoro::Task<void> save(Change change, Request request);
  void answered(const NotificationSettingsModel& before, const ApiResult<NotificationSettingsModel>& result);

  std::shared_ptr<NotificationSettingsUseCases> useCases_;
  std::optional<NotificationSettingsModel> confirmed_;
  int unfinished_ = 0;
  quint64 loadsStarted_ = 0;
  std::shared_ptr<Chain> chain_;
};

}  // namespace corvel
