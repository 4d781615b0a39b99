#pragma once
// The office's own court sessions, read from the office API, as values a session request can
// take over.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/data/models/session_autofill_model.h"

namespace corvel {

class SessionAutofillRepository {
 public:
  // The office API's rules apply here (token refresh, reachability), unlike the cooperation's.
  QCoro::Task<ApiResult<QList<SessionAutofillModel>>> getSessions(ApiMode mode = ApiMode::live) const;
};

}  // namespace corvel
