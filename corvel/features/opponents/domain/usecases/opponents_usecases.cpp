#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"

namespace corvel {

OpponentsUseCases::OpponentsUseCases(std::shared_ptr<OpponentDetailsRepository> details) : details_(std::move(details)) {}

QCoro::Task<ResourcePermissions> OpponentsUseCases::permissions() {
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    co_return loaded.opponents;
  } catch (...) {
  }
  co_return ResourcePermissions();
}

QCoro::Task<ApiResult<Json>> OpponentsUseCases::details(qint64 id) {
  std::shared_ptr<OpponentDetailsRepository> repository = details_;
  return guardApi([repository, id] { return repository->details(id); });
}

std::optional<Json> OpponentsUseCases::savedDetails(qint64 id) { return OpponentDetailsRepository::savedDetails(id); }

QCoro::Task<ApiResult<void>> OpponentsUseCases::remove(OpponentDetailsModel opponent) {
  std::shared_ptr<OpponentDetailsRepository> repository = details_;
  // Built before the await: GCC 12 mishandles capturing lambdas handed over inside co_await.
  auto call = [repository, opponent] { return repository->remove(opponent); };
  QCoro::Task<ApiResult<bool>> guarded = guardApi(std::move(call));
  const ApiResult<bool> outcome = co_await std::move(guarded);
  if (outcome.isFailure()) co_return ApiResult<void>(ResultFailure{outcome.failure()});
  if (!outcome.data()) co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("فشل في حذف الخصم"))});
  co_return ApiResult<void>(Success<std::monostate>{});
}

QCoro::Task<ApiResult<void>> OpponentsUseCases::requestDeletion(qint64 id) {
  return guardApi([this, id] { return deleteRequests_.request(QStringLiteral("opponent"), id); });
}

QCoro::Task<std::optional<OpponentDeletionImpact>> OpponentsUseCases::deletionImpact(qint64 id) {
  return OpponentDetailsRepository::deletionImpact(id);
}

}  // namespace corvel
