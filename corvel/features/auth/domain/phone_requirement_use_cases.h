#pragma once
// Whether an office owner must enter a phone number before using the workspace, and saving it.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

#include "corvel/core/network/api_result.h"
#include "corvel/features/auth/data/phone_requirement_repository.h"
#include "corvel/features/auth/domain/session_user.h"

namespace corvel {

class PhoneRequirementUseCases {
 public:
  explicit PhoneRequirementUseCases(std::shared_ptr<PhoneRequirementRepository> repository);
  // True when the dialog must be shown; a failure lets the user in.
  QCoro::Task<ApiResult<bool>> isRequired(SessionUser user);
  // Spaces and dashes are removed before sending.
  QCoro::Task<ApiResult<void>> save(QString typed);

 private:
  std::shared_ptr<PhoneRequirementRepository> repository_;
};

}  // namespace corvel
