/*
 * Decides from the stored desktop profile whether activity may be seen, and passes the three reads
 * on to the shared repository; the one-record page goes through guardApi and comes back as an
 * ApiResult.
 */
#include "corvel/features/activity_logs/domain/usecases/owner_activity_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/services/auth_storage_service.h"

namespace corvel {

OwnerActivityUseCases::OwnerActivityUseCases(std::shared_ptr<const ActivityRecordsRepository> records)
    : records_(std::move(records)) {}

QCoro::Task<bool> OwnerActivityUseCases::canSee() {
  // No stored profile counts as not the owner. The comparison is case-sensitive, so "owner" gives
  // false.
  const std::optional<Json> profile = AuthStorageService::getDesktopProfile();
  const bool owner = profile && json::text(*profile, {"user_type"}) == QLatin1String("Owner");
  co_return owner;
}

QCoro::Task<ApiResult<ActivityPage>> OwnerActivityUseCases::entityPage(QString entityType, qint64 entityId, int page) {
  // The local copy lives in the coroutine frame and keeps the repository alive through the await,
  // even if this object is destroyed meanwhile.
  const std::shared_ptr<const ActivityRecordsRepository> records = records_;
  auto call = [records, entityType, entityId, page] { return records->entityPage(entityType, entityId, page); };
  co_return co_await guardApi(std::move(call));
}

QCoro::Task<QList<Json>> OwnerActivityUseCases::allRows() {
  const std::shared_ptr<const ActivityRecordsRepository> records = records_;
  co_return co_await records->all();
}

QCoro::Task<QList<Json>> OwnerActivityUseCases::savedRows() {
  const std::shared_ptr<const ActivityRecordsRepository> records = records_;
  co_return co_await records->saved();
}

}  // namespace corvel
