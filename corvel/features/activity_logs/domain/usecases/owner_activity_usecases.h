#pragma once
// The activity log as the office owner reads it.

#include <memory>

#include "corvel/features/activity_logs/data/repositories/activity_records_repository.h"
#include "corvel/shared/activity/activity_usecases.h"

namespace corvel {

class OwnerActivityUseCases final : public ActivityUseCases {
 public:
  explicit OwnerActivityUseCases(std::shared_ptr<const ActivityRecordsRepository> records);

  // True only when the stored desktop profile's user_type is "Owner".
  QCoro::Task<bool> canSee() override;
  QCoro::Task<ApiResult<ActivityPage>> entityPage(QString entityType, qint64 entityId, int page) override;
  QCoro::Task<QList<Json>> allRows() override;
  QCoro::Task<QList<Json>> savedRows() override;

 private:
  std::shared_ptr<const ActivityRecordsRepository> records_;
};

}  // namespace corvel
