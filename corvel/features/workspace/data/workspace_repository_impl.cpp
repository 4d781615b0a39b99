#include "corvel/features/workspace/data/workspace_repository_impl.h"

#include "corvel/core/network/api_guard.h"

namespace corvel {

WorkspaceRepositoryImpl::WorkspaceRepositoryImpl(std::shared_ptr<ChangeWatchDataSource> dataSource)
    : dataSource_(std::move(dataSource)) {}

QCoro::Task<ApiResult<WatchResult>> WorkspaceRepositoryImpl::checkChanges() {
  // The data source is held by the call, so a check outlives a repository dropped meanwhile.
  std::shared_ptr<ChangeWatchDataSource> dataSource = dataSource_;
  auto call = [dataSource] { return dataSource->check(); };
  ApiResult<WatchResult> result = co_await guardApi(call);
  co_return result;
}

}  // namespace corvel
