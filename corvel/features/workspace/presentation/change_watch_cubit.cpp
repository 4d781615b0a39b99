/*
 * Polls for changes on a timer, on request and when the application becomes active, and folds each
 * answer into two marks. All paths meet in check(), which throttles unforced calls through
 * lastCheck_. A successful answer can only raise marks; pageOpened() is what lowers them.
 */
#include "corvel/features/workspace/presentation/change_watch_cubit.h"

#include <QGuiApplication>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/utils/clock.h"
#include "corvel/features/workspace/domain/workspace_use_cases.h"

namespace corvel {

ChangeWatchCubit::ChangeWatchCubit(std::shared_ptr<WorkspaceUseCases> useCases, const Clock* clock, QObject* parent)
    : SafeCubit(ChangeWatchState{}, parent),
      useCases_(std::move(useCases)),
      clock_(clock),
      // The epoch, so that the first unforced check runs.
      lastCheck_(QDateTime::fromMSecsSinceEpoch(0)) {
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] { async::runDetached(check(true)); });
}

ChangeWatchCubit::~ChangeWatchCubit() { QObject::disconnect(applicationState_); }

QDateTime ChangeWatchCubit::now() const { return (clock_ ? *clock_ : appClock()).now(); }

QCoro::Task<void> ChangeWatchCubit::start() {
  // A second start() leaves the running timer's phase alone but still makes a check.
  if (!isClosed() && !timer_.isActive()) timer_.start();
  return check(true);
}

QCoro::Task<void> ChangeWatchCubit::check(bool force) {
  if (isClosed()) co_return;
  const QDateTime current = now();
  // With a check begun at 12:00:00, an unforced call at 12:00:40 returns here and one at 12:01:00
  // goes on.
  if (!force && lastCheck_.msecsTo(current) < kIntervalMs) co_return;
  // Taken before the request, so an unforced call during a running check returns at once.
  lastCheck_ = current;

  // The guard and the copied pointer cover the await: this object may be gone when the answer
  // arrives, so no member is read before the guard is asked.
  const OwnerGuard owner(this);
  std::shared_ptr<WorkspaceUseCases> useCases = useCases_;
  const ApiResult<WatchResult> result = co_await useCases->checkChanges();
  // lastCheck_ keeps its new value on failure, so a failed check also holds back unforced ones for
  // a minute.
  if (!owner || result.isFailure()) co_return;

  const WatchResult& watched = result.data();
  bool notification = false;
  bool activity = false;
  for (const WatchedChange& change : watched.changes) {
    notification = notification || change.source == ChangeWatchDataSource::kSourceNotification;
    activity = activity || change.source == ChangeWatchDataSource::kSourceActivity;
  }
  // The old marks are part of the "or", so an answer without news does not clear a mark the user
  // has not yet attended to.
  const ChangeWatchState next{state().unread || watched.hasUnread || notification, state().newActivity || activity};
  if (!(next == state())) publish(next);
  if (!watched.changes.isEmpty() && !isClosed()) emit announcements(watched.changes);
}

void ChangeWatchCubit::pageOpened(const QString& screenId) {
  if (screenId == QLatin1String("notifications") && state().unread) {
    // The first argument of copyWith is newActivity: nullopt keeps that mark and false clears
    // unread.
    publish(state().copyWith(std::nullopt, false));
  } else if (screenId == QLatin1String("activity") && state().newActivity) {
    publish(state().copyWith(false));
  }
}

void ChangeWatchCubit::resumed() { async::runDetached(check(false)); }

void ChangeWatchCubit::followApplicationState() {
  // The stored connection doubles as the "already following" flag, so repeated calls do not make
  // resumed() run twice per activation.
  if (applicationState_ || isClosed()) return;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  applicationState_ = connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) resumed();
  });
}

void ChangeWatchCubit::close() {
  timer_.stop();
  QObject::disconnect(applicationState_);
  SafeCubit::close();
}

}  // namespace corvel
