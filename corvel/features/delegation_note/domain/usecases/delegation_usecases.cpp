/*
 * Forwards each cooperation operation to the one repository method that carries it out. The
 * methods are plain functions with no co_await of their own, so the task a caller awaits is the
 * one the repository returned, and failures arrive just as the repository reported them. Ids and
 * modes are passed on unchecked, while strings and payloads are moved along, so nothing is
 * remembered between two calls.
 */
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

QCoro::Task<ApiResult<DashboardSummaryModel>> GetDashboardSummary::call(ApiMode mode) const {
  return repository_->getSummary(mode);
}

QCoro::Task<ApiResult<PaymentConfigModel>> GetPaymentConfig::call(ApiMode mode) const {
  return repository_->getPaymentConfig(mode);
}

QCoro::Task<ApiResult<QList<DelegationNotificationModel>>> GetNotifications::call(ApiMode mode) const {
  return repository_->getNotifications(mode);
}

// Nothing here tells a state holder about the change, so the caller has to load the list again to
// show it.
QCoro::Task<ApiResult<bool>> MarkNotificationRead::call(qint64 notificationId) const {
  return repository_->markRead(notificationId);
}

QCoro::Task<ApiResult<bool>> MarkAllNotificationsRead::call() const { return repository_->markAllRead(); }

QCoro::Task<ApiResult<QList<CourtModel>>> GetCourts::call(ApiMode mode) const { return repository_->getCourts(mode); }

// The id is not compared with the courts from GetCourts; an unknown one is left to the repository
// to answer.
QCoro::Task<ApiResult<QList<CourtDepartmentModel>>> GetDepartments::call(qint64 courtId, ApiMode mode) const {
  return repository_->getDepartments(courtId, mode);
}

QCoro::Task<ApiResult<QList<LawsuitPrimaryCourtModel>>> GetLawsuitPrimaryCourts::call(ApiMode mode) const {
  return repository_->getPrimary(mode);
}

QCoro::Task<ApiResult<QList<LawsuitPartialCourtModel>>> GetLawsuitPartialCourts::call(qint64 primaryCourtId,
                                                                                       ApiMode mode) const {
  return repository_->getPartial(primaryCourtId, mode);
}

// An empty status is passed through as it is. The default of "active" applies only when the
// argument is left out.
QCoro::Task<ApiResult<QList<ServiceRequestModel>>> GetMyRequests::call(QString status, ApiMode mode) const {
  return repository_->getRequests(std::move(status), mode);
}

QCoro::Task<ApiResult<ServiceRequestDetailModel>> GetRequestDetail::call(qint64 requestId, ApiMode mode) const {
  return repository_->getRequest(requestId, mode);
}

QCoro::Task<ApiResult<bool>> CancelRequest::call(qint64 requestId) const { return repository_->cancelRequest(requestId); }

QCoro::Task<ApiResult<CreateRequestResult>> CreateSessionRequest::call(SessionRequestPayload payload) const {
  return repository_->createSessionRequest(std::move(payload));
}

QCoro::Task<ApiResult<CreateRequestResult>> CreateCivilLawsuit::call(LawsuitRequestPayload payload) const {
  return repository_->createCivilLawsuit(std::move(payload));
}

QCoro::Task<ApiResult<CreateRequestResult>> CreateSignatureLawsuit::call(LawsuitRequestPayload payload) const {
  return repository_->createSignatureLawsuit(std::move(payload));
}

QCoro::Task<ApiResult<QList<SessionAutofillModel>>> GetSessionsForAutofill::call(ApiMode mode) const {
  return repository_->getSessions(mode);
}

QCoro::Task<ApiResult<OtpInitiateResult>> InitiateProsecution::call(ProsecutionInitiatePayload payload) const {
  return repository_->initiate(std::move(payload));
}

// Both strings are this call's own copies, so moving them on leaves the caller's token and code
// untouched, for instance for another try after a mistyped code.
QCoro::Task<ApiResult<CreateRequestResult>> VerifyProsecutionOtp::call(QString token, QString code) const {
  return repository_->verify(std::move(token), std::move(code));
}

QCoro::Task<ApiResult<bool>> ResendProsecutionOtp::call(QString token) const { return repository_->resend(std::move(token)); }

QCoro::Task<ApiResult<PaymentInfoModel>> GetPaymentInfo::call(qint64 requestId, ApiMode mode) const {
  return repository_->getInfo(requestId, mode);
}

// The id travels beside the payload and the two are not compared here, so the caller must take
// them from the same request.
QCoro::Task<ApiResult<bool>> SubmitManualProof::call(qint64 requestId, ManualProofPayload payload) const {
  return repository_->submitManual(requestId, std::move(payload));
}

QCoro::Task<ApiResult<PaymobInitiateResult>> InitiatePaymobPayment::call(qint64 requestId) const {
  return repository_->paymobInitiate(requestId);
}

// The optional is not unwrapped: a success with an empty optional stays a success and is not
// turned into a failure here.
QCoro::Task<ApiResult<std::optional<QString>>> ConfirmPaymobPayment::call(qint64 requestId) const {
  return repository_->paymobConfirm(requestId);
}

// Asks the repository at each call, as no script is stored in the use case.
QCoro::Task<ApiResult<JoinChatScriptModel>> GetJoinChatScript::call() const { return repository_->getScript(); }

QCoro::Task<ApiResult<JoinSubmitResult>> SubmitJoinRequest::call(JoinAnswers answers) const {
  return repository_->submit(std::move(answers));
}

}  // namespace corvel
