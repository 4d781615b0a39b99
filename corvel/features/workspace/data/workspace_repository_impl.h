#pragma once
// The change check behind the guard: whatever the data source raises ends as a failure.

#include <memory>

#include "corvel/features/workspace/data/change_watch_data_source.h"
#include "corvel/features/workspace/domain/workspace_repository.h"

namespace corvel {

class WorkspaceRepositoryImpl final : public WorkspaceRepository {
 public:
  explicit WorkspaceRepositoryImpl(std::shared_ptr<ChangeWatchDataSource> dataSource);
  QCoro::Task<ApiResult<WatchResult>> checkChanges() override;

 private:
  std::shared_ptr<ChangeWatchDataSource> dataSource_;
};

}  // namespace corvel
