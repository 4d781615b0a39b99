#pragma once
// The join chat's script and the join request, both at "/delegation/join" of the cooperation
// service. Holds nothing; neither operation throws.

#include <QCoro/QCoroTask>

#include "corvel/core/network/api_result.h"
#include "corvel/features/delegation_note/data/models/join_chat_models.h"

namespace corvel {

class JoinChatRepository {
 public:
  QCoro::Task<ApiResult<JoinChatScriptModel>> getScript() const;
  // The answers as one JSON object of texts, in the order of their first answer.
  QCoro::Task<ApiResult<JoinSubmitResult>> submit(JoinAnswers answers) const;
};

}  // namespace corvel
