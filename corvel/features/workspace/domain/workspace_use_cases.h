#pragma once
// The workspace use cases of one signed-in user: which screens the account may open, and the
// change check. The registry makes a new object for each workspace screen.

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <memory>

#include "corvel/core/network/api_result.h"
#include "corvel/features/auth/domain/session_user.h"
#include "corvel/features/workspace/domain/workspace_repository.h"

namespace corvel {

class WorkspaceUseCases {
 public:
  WorkspaceUseCases(std::shared_ptr<WorkspaceRepository> repository, SessionUser user);

  const SessionUser& user() const { return user_; }
  // The access rules applied to the user afresh on every read.
  QSet<QString> availableScreens() const;
  QCoro::Task<ApiResult<WatchResult>> checkChanges();

 private:
  std::shared_ptr<WorkspaceRepository> repository_;
  SessionUser user_;
};

}  // namespace corvel
