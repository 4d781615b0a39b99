#pragma once
// A public-prosecution request in two steps: the data and documents, answered with a token while
// the server texts a one-time code to the user; then the code, which creates the request.

#include <QCoro/QCoroTask>

#include "corvel/core/network/api_result.h"
#include "corvel/features/delegation_note/data/models/prosecution_models.h"
#include "corvel/features/delegation_note/data/models/service_request_models.h"

namespace corvel {

class ProsecutionRepository {
 public:
  // An answer without a token is refused: the code step could not name its request.
  QCoro::Task<ApiResult<OtpInitiateResult>> initiate(ProsecutionInitiatePayload payload) const;
  QCoro::Task<ApiResult<CreateRequestResult>> verify(QString token, QString code) const;
  QCoro::Task<ApiResult<bool>> resend(QString token) const;
};

}  // namespace corvel
