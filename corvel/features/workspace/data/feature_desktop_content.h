#pragma once
// The workspace's content source on the application's side: the agenda, news and library use
// cases from the service registry, unwrapped into values or WorkspaceActionExceptions, with the
// reminders kept on this device merged into the day and month views for an account that has them.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "corvel/shared/models/reminder_model.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace corvel {

namespace di {
class Registry;
}

// Reads the reminders kept on the device (the reminders' use cases, once they exist); raises when it
// cannot.
using DeviceReminderReader = std::function<QCoro::Task<std::vector<ReminderModel>>()>;

// The day with the device's reminders due on it appended, those the server already lists left out,
// and the reminder count raised by the number appended. `reminders` is absent when they could not
// be read (or there is no reader): the day is answered unchanged, as it is without the flag.
desktop_workspace::DaySnapshot withDeviceReminders(desktop_workspace::DaySnapshot day, const QDate& date,
                                                   bool withReminders,
                                                   const std::optional<std::vector<ReminderModel>>& reminders);
// The month with one more for each reminder due in it, completed ones too, under its day's key.
desktop_workspace::MonthSnapshot withDeviceReminders(desktop_workspace::MonthSnapshot month, const QDate& dateInMonth,
                                                     bool withReminders,
                                                     const std::optional<std::vector<ReminderModel>>& reminders);

class FeatureDesktopContent : public desktop_workspace::DesktopRepository {
 public:
  // withReminders: the account keeps reminders on this device (the owner). An empty reader reads
  // none. The use cases are looked up in the registry at each call.
  FeatureDesktopContent(bool withReminders, DeviceReminderReader reader, di::Registry& registry);

  QFuture<desktop_workspace::DaySnapshot> day(const QDate& date) override;
  QFuture<desktop_workspace::MonthSnapshot> month(const QDate& date) override;
  QFuture<std::vector<desktop_workspace::LegalNewsEntry>> news() override;
  QFuture<desktop_workspace::LibrarySnapshot> library() override;
  QFuture<desktop_workspace::DocumentDetails> details(const desktop_workspace::LibraryEntry& entry) override;
  // The same reads from the device's stored copies; the stored-copy source has no copy of its own.
  std::shared_ptr<desktop_workspace::DesktopRepository> saved() override;

  bool readsStoredCopies() const { return stored_; }

 private:
  FeatureDesktopContent(bool withReminders, DeviceReminderReader reader, di::Registry& registry, bool stored);

  bool withReminders_;
  DeviceReminderReader reader_;
  di::Registry* registry_;
  bool stored_;
};

}  // namespace corvel
