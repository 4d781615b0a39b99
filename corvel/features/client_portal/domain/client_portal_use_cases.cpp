/*
 * Runs the repository's load inside guardApi, so its outcome reaches the caller as an ApiResult.
 */
#include "corvel/features/client_portal/domain/client_portal_use_cases.h"

#include "corvel/core/network/api_guard.h"

namespace corvel {

ClientPortalUseCases::ClientPortalUseCases(std::shared_ptr<const ClientPortalRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<client_portal::ClientPortalSnapshot>> ClientPortalUseCases::load(ApiMode mode) const {
  // The closure holds its own share, so the repository stays alive even if this object goes.
  std::shared_ptr<const ClientPortalRepository> repository = repository_;
  auto call = [repository, mode] { return repository->load(mode); };
  return guardApi(std::move(call));
}

}  // namespace corvel
