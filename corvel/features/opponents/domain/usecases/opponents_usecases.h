#pragma once
// Every opponent operation the screens use, each reported as an ApiResult that never raises.

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/repositories/delete_request_repository.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/features/opponents/data/repositories/opponent_details_repository.h"

namespace corvel {

class OpponentsUseCases {
 public:
  explicit OpponentsUseCases(std::shared_ptr<OpponentDetailsRepository> details);

  // No rights at all when they cannot be loaded.
  static QCoro::Task<ResourcePermissions> permissions();
  QCoro::Task<ApiResult<Json>> details(qint64 id);
  static std::optional<Json> savedDetails(qint64 id);
  QCoro::Task<ApiResult<void>> remove(OpponentDetailsModel opponent);
  QCoro::Task<ApiResult<void>> requestDeletion(qint64 id);
  // True when the write reached the server. A blank name or a picked image that is gone fails
  // with a status-less ServerFailure before anything is sent or queued.
  static QCoro::Task<ApiResult<bool>> save(AddOpponentModel payload, std::optional<qint64> editId);
  static QCoro::Task<std::optional<OpponentDeletionImpact>> deletionImpact(qint64 id);

 private:
  std::shared_ptr<OpponentDetailsRepository> details_;
  DeleteRequestRepository deleteRequests_;
};

}  // namespace corvel
