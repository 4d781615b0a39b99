/*
 * Gives state holders one small object per operation of the cooperation service, so a holder
 * depends on just the operations it uses and not on a whole repository. Each class adds a single
 * `call` to a common template that keeps the repository. Operations on the same data name the same
 * repository type, as the three notification classes do, though nothing here makes them share one
 * instance. The cubits hold these objects as shared pointers to const, so `call` has to stay
 * const.
 */
#pragma once
// One use case per cooperation operation: each holds its repository and passes the repository's
// result on unchanged. Reads take the API mode, so a state holder can run them against the stored
// copies first. `call` is virtual so that state holders can be driven by scripted use cases.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/data/repositories/courts_repositories.h"
#include "corvel/features/delegation_note/data/repositories/dashboard_repositories.h"
#include "corvel/features/delegation_note/data/repositories/join_chat_repository.h"
#include "corvel/features/delegation_note/data/repositories/payment_repository.h"
#include "corvel/features/delegation_note/data/repositories/prosecution_repository.h"
#include "corvel/features/delegation_note/data/repositories/service_requests_repository.h"
#include "corvel/features/delegation_note/data/repositories/session_autofill_repository.h"

namespace corvel {

// Has no `call` itself, because parameters and result differ per operation. A derived class takes
// over the constructor with a using declaration, so it is built from a shared repository pointer
// and nothing else.
template <typename Repository>
class DelegationUseCase {
 public:
  // The pointer must not be null: the `call` methods dereference it without a check.
  explicit DelegationUseCase(std::shared_ptr<const Repository> repository) : repository_(std::move(repository)) {}
  // Virtual so that a scripted subclass deleted through a use case pointer runs its own
  // destructor.
  virtual ~DelegationUseCase() = default;

 protected:
  // Shared ownership: a coroutine that holds the use case also keeps the repository alive while it
  // waits. Through the pointer to const, derived classes reach only the repository's const
  // methods.
  std::shared_ptr<const Repository> repository_;
};

// --- Dashboard, services and notifications.

class GetDashboardSummary : public DelegationUseCase<DelegationDashboardRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // A default argument is taken from the static type of the pointer, not from the override that
  // runs. A call without arguments through a GetDashboardSummary pointer passes live even if a
  // scripted subclass declares another default. The same holds for the other defaults below.
  virtual QCoro::Task<ApiResult<DashboardSummaryModel>> call(ApiMode mode = ApiMode::live) const;
};

class GetPaymentConfig : public DelegationUseCase<DelegationServicesRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<PaymentConfigModel>> call(ApiMode mode = ApiMode::live) const;
};

class GetNotifications : public DelegationUseCase<DelegationNotificationsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<QList<DelegationNotificationModel>>> call(ApiMode mode = ApiMode::live) const;
};

class MarkNotificationRead : public DelegationUseCase<DelegationNotificationsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // The result holds two answers: whether the call succeeded and, on success, the bool itself.
  // Testing only isSuccess() does not look at the bool.
  virtual QCoro::Task<ApiResult<bool>> call(qint64 notificationId) const;
};

// Like MarkNotificationRead, this hands back no updated notifications, so
// DelegationNotificationsCubit loads the list again afterwards.
class MarkAllNotificationsRead : public DelegationUseCase<DelegationNotificationsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<bool>> call() const;
};

// --- Courts.

class GetCourts : public DelegationUseCase<CourtsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<QList<CourtModel>>> call(ApiMode mode = ApiMode::live) const;
};

class GetDepartments : public DelegationUseCase<CourtsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // A single argument is the court id, and the mode then stays live; asking for stored copies
  // means passing both.
  virtual QCoro::Task<ApiResult<QList<CourtDepartmentModel>>> call(qint64 courtId, ApiMode mode = ApiMode::live) const;
};

// Lawsuit courts come through another repository than GetCourts, and in two steps: this list
// first, then GetLawsuitPartialCourts with the id of the chosen primary court.
class GetLawsuitPrimaryCourts : public DelegationUseCase<LawsuitCourtsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<QList<LawsuitPrimaryCourtModel>>> call(ApiMode mode = ApiMode::live) const;
};

class GetLawsuitPartialCourts : public DelegationUseCase<LawsuitCourtsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<QList<LawsuitPartialCourtModel>>> call(qint64 primaryCourtId,
                                                                       ApiMode mode = ApiMode::live) const;
};

// --- Service requests.

class GetMyRequests : public DelegationUseCase<ServiceRequestsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // To choose the mode, the status must be given too, as MyRequestsCubit does with its current
  // filter.
  virtual QCoro::Task<ApiResult<QList<ServiceRequestModel>>> call(QString status = QStringLiteral("active"),
                                                                  ApiMode mode = ApiMode::live) const;
};

class GetRequestDetail : public DelegationUseCase<ServiceRequestsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<ServiceRequestDetailModel>> call(qint64 requestId, ApiMode mode = ApiMode::live) const;
};

class CancelRequest : public DelegationUseCase<ServiceRequestsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<bool>> call(qint64 requestId) const;
};

class CreateSessionRequest : public DelegationUseCase<ServiceRequestsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // The payload is taken by value: move it in to avoid a copy, or pass a copy to keep the form's
  // data for another try after a failure.
  virtual QCoro::Task<ApiResult<CreateRequestResult>> call(SessionRequestPayload payload) const;
};

// Takes the same payload type as CreateSignatureLawsuit, so the compiler cannot catch one being
// used for the other; the class alone decides which repository method runs.
class CreateCivilLawsuit : public DelegationUseCase<ServiceRequestsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<CreateRequestResult>> call(LawsuitRequestPayload payload) const;
};

class CreateSignatureLawsuit : public DelegationUseCase<ServiceRequestsRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<CreateRequestResult>> call(LawsuitRequestPayload payload) const;
};

class GetSessionsForAutofill : public DelegationUseCase<SessionAutofillRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<QList<SessionAutofillModel>>> call(ApiMode mode = ApiMode::live) const;
};

// --- Public-prosecution requests.

class InitiateProsecution : public DelegationUseCase<ProsecutionRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // Answers with an OtpInitiateResult, not with a created request: in this flow the
  // CreateRequestResult comes from VerifyProsecutionOtp.
  virtual QCoro::Task<ApiResult<OtpInitiateResult>> call(ProsecutionInitiatePayload payload) const;
};

class VerifyProsecutionOtp : public DelegationUseCase<ProsecutionRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // Both parameters are strings, so swapping them still compiles; the token comes first, the code
  // second.
  virtual QCoro::Task<ApiResult<CreateRequestResult>> call(QString token, QString code) const;
};

class ResendProsecutionOtp : public DelegationUseCase<ProsecutionRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<bool>> call(QString token) const;
};

// --- Payments.

class GetPaymentInfo : public DelegationUseCase<PaymentRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<PaymentInfoModel>> call(qint64 requestId, ApiMode mode = ApiMode::live) const;
};

class SubmitManualProof : public DelegationUseCase<PaymentRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<bool>> call(qint64 requestId, ManualProofPayload payload) const;
};

// Starting and confirming a payment are separate operations tied together by the request id alone,
// as no state is kept here between them.
class InitiatePaymobPayment : public DelegationUseCase<PaymentRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<PaymobInitiateResult>> call(qint64 requestId) const;
};

class ConfirmPaymobPayment : public DelegationUseCase<PaymentRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // There are three outcomes: a failure, a success with a string, and a success with an empty
  // optional. Check isSuccess() before reading data(), then check the optional before reading its
  // string.
  virtual QCoro::Task<ApiResult<std::optional<QString>>> call(qint64 requestId) const;
};

// --- Join chat.

class GetJoinChatScript : public DelegationUseCase<JoinChatRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  // Takes no mode, unlike the other reads here, so a caller cannot ask it for the stored copy
  // first.
  virtual QCoro::Task<ApiResult<JoinChatScriptModel>> call() const;
};

class SubmitJoinRequest : public DelegationUseCase<JoinChatRepository> {
 public:
  using DelegationUseCase::DelegationUseCase;
  virtual QCoro::Task<ApiResult<JoinSubmitResult>> call(JoinAnswers answers) const;
};

}  // namespace corvel
