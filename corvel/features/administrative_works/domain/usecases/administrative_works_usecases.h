#pragma once
// What other screens ask of the administrative works feature. That feature implements it and
// registers its implementation under this type.

#include <QCoro/QCoroTask>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class AdministrativeWorksUseCases {
 public:
  virtual ~AdministrativeWorksUseCases() = default;

  // completion: the task status dialog's map; a blank "done_details" fails with "اكتب ما تم إنجازه".
  virtual QCoro::Task<ApiResult<void>> complete(qint64 workId, Json completion) = 0;
  virtual QCoro::Task<ApiResult<void>> remove(qint64 workId) = 0;
};

}  // namespace corvel
