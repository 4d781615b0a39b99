#pragma once
// The login delete of a client account row.

#include <QCoro/QCoroTask>
#include <variant>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class ClientAccountsUseCases {
 public:
  // A row without a client id is refused with "فشل في حذف حساب المستخدم" and nothing is sent.
  QCoro::Task<ApiResult<void>> deleteAccount(Json row) const;
};

}  // namespace corvel
