/*
 * Reads the join chat's script and sends the collected answers, both to the same path. The script
 * takes the common readData and convert route, while submit posts by itself and turns exceptions,
 * refusals and accepted answers into one ApiResult.
 */
#include "corvel/features/delegation_note/data/repositories/join_chat_repository.h"

#include "corvel/features/delegation_note/data/delegation_api.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace {

const QString kJoinPath = QStringLiteral("/delegation/join");

}  // namespace

QCoro::Task<ApiResult<JoinChatScriptModel>> JoinChatRepository::getScript() const {
  const ApiResult<Json> data =
      co_await delegation::readData(kJoinPath, delegation::DataKind::object, delegation::kOperationFailed, ApiMode::live);
  co_return delegation::convert<JoinChatScriptModel>(data, &JoinChatScriptModel::fromJson);
}

// The frame's POST judge gives only "data", and this answer's "message" is wanted on success too,
// so the envelope is judged here.
QCoro::Task<ApiResult<JoinSubmitResult>> JoinChatRepository::submit(JoinAnswers answers) const {
  Json answer;
  std::exception_ptr error;
  try {
    // Building the body and the address stays inside the try, so an exception from either also
    // becomes a failure result.
    ApiBody body = answers.toJson();
    const QString address = DelegationApi::url(kJoinPath);
    answer = co_await ApiHelper::post(address, std::move(body));
  } catch (...) {
    error = std::current_exception();
  }
  // Tested before the answer: after an exception the answer is still null and would be reported as
  // a refusal, losing the real cause.
  if (error) co_return ApiResult<JoinSubmitResult>(ResultFailure{mapExceptionToFailure(error)});
  if (!answer.is_object() || !delegation::isTrue(json::find(answer, "success"))) {
    const QString message = delegation::refusalMessage(answer, delegation::kOperationFailed);
    co_return ApiResult<JoinSubmitResult>(ResultFailure{makeFailure<ServerFailure>(message)});
  }
  JoinSubmitResult result;
  const Json* data = json::find(answer, "data");
  // Success and result.ok are separate: {"success": true} without data gives a Success whose ok
  // does not come from any status, so callers must look at both.
  if (data && data->is_object()) {
    const Json* status = json::find(*data, "status");
    result.ok = status && status->is_string() && status->get<std::string>() == "ok";
  }
  result.message = delegation::read::text(answer, "message");
  co_return ApiResult<JoinSubmitResult>(Success<JoinSubmitResult>{std::move(result)});
}

}  // namespace corvel
