/*
 * initiate sends the request data and stores the returned token; verify and resend both depend on
 * that token, so they have an effect only after a successful initiate. Progress and outcome are
 * published as states, except for resend, which publishes nothing.
 */
#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"

#include "corvel/core/async/owner_guard.h"

namespace corvel {

ProsecutionCubit::ProsecutionCubit(std::shared_ptr<const InitiateProsecution> initiate,
                                   std::shared_ptr<const VerifyProsecutionOtp> verify,
                                   std::shared_ptr<const ResendProsecutionOtp> resend, QObject* parent)
    : SafeCubit(ProsecutionInitial{}, parent),
      initiate_(std::move(initiate)),
      verify_(std::move(verify)),
      resend_(std::move(resend)) {}

QCoro::Task<void> ProsecutionCubit::initiate(ProsecutionInitiatePayload payload) {
  publish(ProsecutionSending{});
  const OwnerGuard owner(this);
  auto useCase = initiate_;
  const ApiResult<OtpInitiateResult> result = co_await useCase->call(std::move(payload));
  if (!owner) co_return;
  if (result.isFailure()) {
    publish(ProsecutionFailure{result.failure()->message()});
    co_return;
  }
  // Stored before the state goes out, so a listener that reacts by calling verify or resend finds
  // it. A repeated first step replaces the older token.
  token_ = result.data().token;
  publish(ProsecutionOtpSent{});
}

QCoro::Task<void> ProsecutionCubit::verify(QString code) {
  // A missing and an empty token are treated alike, and the failure comes without a verifying
  // state before it.
  if (!token_ || token_->isEmpty()) {
    publish(ProsecutionFailure{QStringLiteral("انتهت الجلسة، أعد تقديم الطلب")});
    co_return;
  }
  publish(ProsecutionVerifying{});
  const OwnerGuard owner(this);
  auto useCase = verify_;
  const QString token = *token_;
  const ApiResult<CreateRequestResult> result = co_await useCase->call(token, std::move(code));
  if (!owner) co_return;
  if (result.isSuccess()) {
    publish(ProsecutionSuccess{result.data()});
  } else {
    // The token stays, so another code can be tried without repeating the first step.
    publish(ProsecutionFailure{result.failure()->message()});
  }
}

QCoro::Task<void> ProsecutionCubit::resend() {
  const OwnerGuard owner(this);  // nothing of the holder is touched after the send
  if (!token_ || token_->isEmpty()) co_return;
  auto useCase = resend_;
  // A copy, because token_ may be replaced or deleted with the holder during the wait.
  const QString token = *token_;
  co_await useCase->call(token);
}

}  // namespace corvel
