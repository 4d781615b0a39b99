/*
 * Runs the page's operations on the records repository, with refresh and markRead going through
 * guardApi to come back as results. Each coroutine copies the shared pointer into its own frame
 * first, so the repository outlives a suspension even if this object is destroyed meanwhile.
 */
#include "corvel/features/notifications/domain/usecases/notifications_usecases.h"

#include "corvel/core/network/api_guard.h"

namespace corvel {

namespace {
const QString kMarkRefused = QStringLiteral("تعذّر تعليم الإشعار كمقروء");
}

NotificationsUseCases::NotificationsUseCases(std::shared_ptr<NotificationRecordsRepository> records)
    : records_(std::move(records)) {}

QCoro::Task<ApiResult<QList<NotificationEntity>>> NotificationsUseCases::refresh(StillWanted stillWanted) {
  const std::shared_ptr<NotificationRecordsRepository> records = records_;
  auto call = [records, stillWanted] { return records->refresh(stillWanted); };
  co_return co_await guardApi(std::move(call));
}

QCoro::Task<QList<NotificationEntity>> NotificationsUseCases::local() {
  const std::shared_ptr<NotificationRecordsRepository> records = records_;
  co_return co_await records->local();
}

QCoro::Task<ApiResult<void>> NotificationsUseCases::markRead(QList<NotificationEntity> notifications) {
  const std::shared_ptr<NotificationRecordsRepository> records = records_;
  auto call = [records, notifications] { return records->markRead(notifications); };
  // Three outcomes meet here: true is success, false is the server's refusal and gets the fixed
  // text, and a failure from the guard is passed on as it is.
  const ApiResult<bool> applied = co_await guardApi(std::move(call));
  if (applied.isSuccess() && applied.data()) co_return ApiResult<void>(Success());
  ResultFailure failure;
  failure.failure = applied.isFailure() ? applied.failure() : makeFailure<ServerFailure>(kMarkRefused);
  co_return ApiResult<void>(std::move(failure));
}

}  // namespace corvel
