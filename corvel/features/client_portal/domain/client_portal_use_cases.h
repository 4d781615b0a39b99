/*
 * Declares the layer between the portal's cubit and its repository: load passes the chosen mode on
 * and returns an ApiResult, so callers test for success instead of catching exceptions.
 */
#pragma once
// The portal's read as a result: never throws.

#include <QCoro/QCoroTask>
#include <memory>

#include "corvel/core/network/api_result.h"
#include "corvel/features/client_portal/data/client_portal_repository.h"

namespace corvel {

class ClientPortalUseCases {
 public:
  explicit ClientPortalUseCases(std::shared_ptr<const ClientPortalRepository> repository);
  virtual ~ClientPortalUseCases() = default;

  virtual QCoro::Task<ApiResult<client_portal::ClientPortalSnapshot>> load(ApiMode mode = ApiMode::live) const;

 private:
  std::shared_ptr<const ClientPortalRepository> repository_;
};

}  // namespace corvel
