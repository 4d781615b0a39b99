/*
 * Places a prosecution request through a form and a one-time code. The token that initiate returns
 * is the only link between the steps: the caller keeps it and passes it to verify, or to resend
 * when another code is needed, as the repository stores nothing.
 */
#include "corvel/features/delegation_note/data/repositories/prosecution_repository.h"

#include "corvel/features/delegation_note/data/delegation_api.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

// The payload is taken by value because the coroutine suspends while sending; a reference could
// outlive the caller's object.
QCoro::Task<ApiResult<OtpInitiateResult>> ProsecutionRepository::initiate(ProsecutionInitiatePayload payload) const {
  delegation::DelegationForm form;
  form.field(QStringLiteral("case_number"), payload.caseNumber);
  form.field(QStringLiteral("case_year"), QString::number(payload.caseYear));
  form.field(QStringLiteral("schedule"), payload.schedule);
  form.field(QStringLiteral("police_station"), payload.policeStation);
  form.field(QStringLiteral("full_prosecution"), payload.fullProsecution);
  form.field(QStringLiteral("partial_prosecution"), payload.partialProsecution);
  form.files(QStringLiteral("syndicate_card_image[]"), payload.syndicateCardFiles);
  form.files(QStringLiteral("attorney_license[]"), payload.attorneyFiles);
  delegation::PostRule rule;
  rule.keepsErrors = true;
  // The subtype key selects the path and is not among the form fields.
  const ApiResult<Json> data = co_await delegation::submitForm(DelegationApi::prosecutionInitiate(payload.subtypeKey),
                                                               std::move(form), delegation::kOperationFailed, rule);
  ApiResult<OtpInitiateResult> result = delegation::convert<OtpInitiateResult>(data, &OtpInitiateResult::fromJson);
  // The success test must stand first, since data() is read only when there is a value. A failure
  // from the server passes through unchanged.
  if (result.isSuccess() && result.data().token.isEmpty())
    co_return ApiResult<OtpInitiateResult>(ResultFailure{makeFailure<ServerFailure>(delegation::kInvalidAnswer)});
  co_return result;
}

QCoro::Task<ApiResult<CreateRequestResult>> ProsecutionRepository::verify(QString token, QString code) const {
  Json codeBody = Json::object();
  // The code is sent as typed, with no trimming or digit check here.
  codeBody["otp_code"] = json::toStd(code);
  ApiBody body = std::move(codeBody);
  // The request is created by this step: an answer without its data still means it exists.
  delegation::PostRule rule;
  // Without this, a missing data object would read as a failure and invite the user to place the
  // same request again.
  rule.acceptsMissingData = true;
  const ApiResult<Json> data = co_await delegation::postData(DelegationApi::prosecutionVerify(token), std::move(body),
                                                             delegation::kOperationFailed, rule);
  co_return delegation::convert<CreateRequestResult>(data, &CreateRequestResult::fromJson);
}

// Yields only a bool and no new token, so the caller goes on with the one it passed in.
QCoro::Task<ApiResult<bool>> ProsecutionRepository::resend(QString token) const {
  return delegation::runAction(DelegationApi::prosecutionResend(token), delegation::kOperationFailed);
}

}  // namespace corvel
