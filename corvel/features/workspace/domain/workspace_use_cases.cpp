/*
 * Ties the access rules and the change check to the user and repository given at construction.
 */
#include "corvel/features/workspace/domain/workspace_use_cases.h"

#include "corvel/features/workspace/domain/workspace_access.h"

namespace corvel {

WorkspaceUseCases::WorkspaceUseCases(std::shared_ptr<WorkspaceRepository> repository, SessionUser user)
    : repository_(std::move(repository)), user_(std::move(user)) {}

QSet<QString> WorkspaceUseCases::availableScreens() const { return WorkspaceAccess::availableScreens(user_); }

QCoro::Task<ApiResult<WatchResult>> WorkspaceUseCases::checkChanges() {
  // The local copy lives in the coroutine frame, so the repository survives the await even if this
  // object is destroyed meanwhile.
  std::shared_ptr<WorkspaceRepository> repository = repository_;
  ApiResult<WatchResult> result = co_await repository->checkChanges();
  co_return result;
}

}  // namespace corvel
