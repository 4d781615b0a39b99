#pragma once
// Switching notifications on or off and choosing when the daily work digest arrives.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "corvel/features/notification_settings/presentation/cubit/notification_settings_cubit.h"

class QComboBox;
class QStackedLayout;

namespace corvel {

class NotificationSettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit NotificationSettingsPage(QWidget* parent = nullptr);
  ~NotificationSettingsPage() override;

  NotificationSettingsCubit* cubit() const { return cubit_.get(); }

 private:
  void stateChanged();
  QWidget* settingsView(const NotificationSettingsModel& model);

  std::unique_ptr<NotificationSettingsCubit> cubit_;
  QStackedLayout* stack_;
  QWidget* current_ = nullptr;
};

}  // namespace corvel
