#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"

#include <QPointer>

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
  QPointer<ProsecutionCubit> self(this);
  auto useCase = initiate_;
  const ApiResult<OtpInitiateResult> result = co_await useCase->call(std::move(payload));
  if (!self) co_return;
  if (result.isFailure()) {
    self->publish(ProsecutionFailure{result.failure()->message()});
    co_return;
  }
  self->token_ = result.data().token;
  self->publish(ProsecutionOtpSent{});
}

QCoro::Task<void> ProsecutionCubit::verify(QString code) {
  if (!token_ || token_->isEmpty()) {
    publish(ProsecutionFailure{QStringLiteral("انتهت الجلسة، أعد تقديم الطلب")});
    co_return;
  }
  publish(ProsecutionVerifying{});
  QPointer<ProsecutionCubit> self(this);
  auto useCase = verify_;
  const QString token = *token_;
  const ApiResult<CreateRequestResult> result = co_await useCase->call(token, std::move(code));
  if (!self) co_return;
  if (result.isSuccess()) {
    self->publish(ProsecutionSuccess{result.data()});
  } else {
    self->publish(ProsecutionFailure{result.failure()->message()});
  }
}

QCoro::Task<void> ProsecutionCubit::resend() {
  if (!token_ || token_->isEmpty()) co_return;
  auto useCase = resend_;
  const QString token = *token_;
  co_await useCase->call(token);
}

}  // namespace corvel
