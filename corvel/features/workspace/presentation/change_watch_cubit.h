#pragma once
// Runs the change check every minute and on demand, keeps the header's two marks (unread
// notifications, new team activity) and announces each batch of new changes.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/workspace/data/change_watch_data_source.h"

namespace corvel {

class Clock;
class WorkspaceUseCases;

struct ChangeWatchState {
  bool unread = false;
  bool newActivity = false;

  // An omitted value keeps the current one.
  ChangeWatchState copyWith(std::optional<bool> newActivity = std::nullopt,
                            std::optional<bool> unread = std::nullopt) const {
    return ChangeWatchState{unread.value_or(this->unread), newActivity.value_or(this->newActivity)};
  }
  bool operator==(const ChangeWatchState&) const = default;
};

class ChangeWatchCubit final : public SafeCubit<ChangeWatchState> {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 60 * 1000;

  // clock: nullptr reads the process clock.
  explicit ChangeWatchCubit(std::shared_ptr<WorkspaceUseCases> useCases, const Clock* clock = nullptr,
                            QObject* parent = nullptr);
  ~ChangeWatchCubit() override;

  // Starts the 60-second timer (once) and runs a forced check.
  QCoro::Task<void> start();
  // Unless forced, does nothing when the last check began less than 60 seconds ago. A failed
  // check changes nothing and announces nothing.
  QCoro::Task<void> check(bool force = false);
  // "notifications" clears the unread mark, "activity" the new-activity mark.
  void pageOpened(const QString& screenId);
  // The application came back to the foreground: an unforced check.
  void resumed();
  // Calls resumed() each time the application becomes active, until closed.
  void followApplicationState();

  bool isTimerActive() const { return timer_.isActive(); }
  // Stops the timer and the announcements; later states are dropped.
  void close() override;

 signals:
  // Each non-empty batch of new changes, ascending by id.
  void announcements(const QList<corvel::WatchedChange>& changes);

 private:
  QDateTime now() const;

  std::shared_ptr<WorkspaceUseCases> useCases_;
  const Clock* clock_ = nullptr;
  QTimer timer_;
  QDateTime lastCheck_;
  QMetaObject::Connection applicationState_;
};

}  // namespace corvel
