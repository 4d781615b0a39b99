#pragma once
// The workspace's server-facing operations as the use cases see them: results, never exceptions.

#include <QCoro/QCoroTask>

#include "corvel/core/network/api_result.h"
#include "corvel/features/workspace/data/change_watch_data_source.h"

namespace corvel {

class WorkspaceRepository {
 public:
  virtual ~WorkspaceRepository() = default;
  virtual QCoro::Task<ApiResult<WatchResult>> checkChanges() = 0;
};

}  // namespace corvel
