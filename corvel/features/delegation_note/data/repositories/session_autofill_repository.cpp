/*
 * Reads the office's sessions through ApiHelper directly and judges the envelope itself, then
 * joins the usual path at delegation::convert. Exceptions, an answer without a list and a readable
 * list each end in an ApiResult.
 */
#include "corvel/features/delegation_note/data/repositories/session_autofill_repository.h"

#include "corvel/core/network/failure_mapper.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

QCoro::Task<ApiResult<QList<SessionAutofillModel>>> SessionAutofillRepository::getSessions(ApiMode mode) const {
  Json answer;
  std::exception_ptr error;
  try {
    ApiOptions options = ApiOptions().withMode(mode);
    answer = co_await ApiHelper::get(QStringLiteral("/sessions"), std::move(options));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) co_return ApiResult<QList<SessionAutofillModel>>(ResultFailure{mapExceptionToFailure(error)});
  // The office API's envelope: only the list is looked at, not "success".
  const Json* data = json::find(answer, "data");
  // An empty list passes this test and gives a Success with no sessions; a missing or non-list
  // "data" is a failure.
  if (!answer.is_object() || !data || !data->is_array()) {
    const QString message = delegation::refusalMessage(answer, delegation::kFetchFailed);
    co_return ApiResult<QList<SessionAutofillModel>>(ResultFailure{makeFailure<ServerFailure>(message)});
  }
  // The list is wrapped as a successful result because convert takes an ApiResult, not bare JSON.
  const ApiResult<Json> list = Success<Json>{*data};
  co_return delegation::convert<QList<SessionAutofillModel>>(list, [](const Json& sessions) {
    return delegation::read::objectList<SessionAutofillModel>(sessions, "data", SessionAutofillModel::fromSessionJson);
  });
}

}  // namespace corvel
