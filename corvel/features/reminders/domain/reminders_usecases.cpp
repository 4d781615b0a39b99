/*
 * Carries out the reminder operations on top of the repository and turns their outcomes into
 * ApiResults. Every operation except local hands its repository call to guardApi as a lambda and
 * awaits the guarded task. The three writes then pass their result through announced, which is the
 * one place that notifies the agenda. Reads come back sorted through sortByDeadline.
 */
#include "corvel/features/reminders/domain/reminders_usecases.h"

#include <algorithm>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/ids.h"
#include "corvel/features/reminders/data/reminders_repository.h"

namespace corvel {

namespace {

// Passes the result through unchanged and notifies on success alone, so a failed write causes no
// agenda reload. The writes call it after their await, when the repository has already finished.
ApiResult<void> announced(ApiResult<void> result) {
  if (result.isSuccess()) RefreshService::instance().notify(RefreshType::agenda);
  return result;
}

}  // namespace

void sortByDeadline(QList<ReminderModel>& reminders) {
  std::sort(reminders.begin(), reminders.end(),
            [](const ReminderModel& a, const ReminderModel& b) { return a.deadline < b.deadline; });
}

RemindersUseCases::RemindersUseCases(std::shared_ptr<RemindersRepository> repository)
    : repository_(std::move(repository)) {}

// Runs without guardApi, so an exception from the repository reaches whoever awaits this task
// instead of becoming a failure result.
QCoro::Task<QList<ReminderModel>> RemindersUseCases::local() {
  QList<ReminderModel> reminders = co_await repository_->getReminders();
  sortByDeadline(reminders);
  co_return reminders;
}

QCoro::Task<ApiResult<QList<ReminderModel>>> RemindersUseCases::refresh() {
  // The lambda holds its own shared pointer rather than this, so the repository outlives the await
  // even if the use cases object is released meanwhile.
  std::shared_ptr<RemindersRepository> repository = repository_;
  auto call = [repository]() -> QCoro::Task<QList<ReminderModel>> {
    QList<ReminderModel> reminders = co_await repository->syncFromServer();
    sortByDeadline(reminders);
    co_return reminders;
  };
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  QCoro::Task<ApiResult<QList<ReminderModel>>> guarded = guardApi(std::move(call));
  ApiResult<QList<ReminderModel>> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> RemindersUseCases::save(ReminderDraft draft, std::optional<ReminderModel> editing) {
  // Checked before the repository is touched, and returned without going through announced, so a
  // refused draft causes no agenda reload.
  if (const std::optional<QString> problem = draft.problem())
    co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(*problem)});
  std::shared_ptr<RemindersRepository> repository = repository_;
  // A new id is generated on each call, for edits too, and toModel receives it together with
  // editing.
  const ReminderModel reminder = draft.toModel(editing, newUuidV4());
  auto call = [repository, reminder]() { return repository->saveReminder(reminder); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return announced(std::move(result));
}

QCoro::Task<ApiResult<void>> RemindersUseCases::remove(QString id) {
  std::shared_ptr<RemindersRepository> repository = repository_;
  auto call = [repository, id]() { return repository->deleteReminder(id); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return announced(std::move(result));
}

QCoro::Task<ApiResult<void>> RemindersUseCases::setCompleted(ReminderModel reminder, bool done) {
  std::shared_ptr<RemindersRepository> repository = repository_;
  const QDateTime now = appClock().now();
  // Reopening does not restore the status from before completion: a reminder that was inProgress,
  // then completed, then reopened comes back as pending with 0. Both branches stamp the same
  // reading of the clock.
  const ReminderModel changed = done ? reminder.copyWith(100, ReminderStatus::completed, now)
                                     : reminder.copyWith(0, ReminderStatus::pending, now);
  auto call = [repository, changed]() { return repository->saveReminder(changed); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return announced(std::move(result));
}

}  // namespace corvel
