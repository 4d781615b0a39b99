/*
 * Each action publishes a progress state, waits for its use case and publishes the outcome, unless
 * the guard says the holder is no longer usable. Two fields carry over between actions: lastInfo_
 * from a successful load, and reachedPaymob_ once a payment page was handed out. Errors take both
 * along, so load should come first if later errors are to carry the payment information.
 */
#include "corvel/features/delegation_note/presentation/cubit/payment_cubit.h"

#include "corvel/core/async/owner_guard.h"

#include "corvel/core/config/app_config.h"

namespace corvel {

namespace {

const QString kPaymentPageRefused = QStringLiteral("تعذّر فتح صفحة الدفع");

}  // namespace

PaymentCubit::PaymentCubit(std::shared_ptr<const GetPaymentInfo> getInfo, std::shared_ptr<const SubmitManualProof> submitManual,
                           std::shared_ptr<const InitiatePaymobPayment> initiatePaymob,
                           std::shared_ptr<const ConfirmPaymobPayment> confirmPaymob, QObject* parent)
    : SafeCubit(PaymentInitial{}, parent),
      getInfo_(std::move(getInfo)),
      submitManual_(std::move(submitManual)),
      initiatePaymob_(std::move(initiatePaymob)),
      confirmPaymob_(std::move(confirmPaymob)) {}

// Used by the actions after load; the information is absent if no load has succeeded yet.
void PaymentCubit::publishError(const QString& message) { publish(PaymentError{message, lastInfo_, reachedPaymob_}); }

QCoro::Task<void> PaymentCubit::load(qint64 requestId) {
  publish(PaymentLoading{});
  const OwnerGuard owner(this);
  // A copy held across the wait, so the use case outlives a deleted holder.
  auto useCase = getInfo_;
  const ApiResult<PaymentInfoModel> result = co_await useCase->call(requestId, ApiMode::live);
  if (!owner) co_return;
  if (result.isSuccess()) {
    lastInfo_ = result.data();
    publish(PaymentLoaded{result.data()});
  } else {
    // Sent without information even if an earlier load had some. lastInfo_ itself is kept for the
    // errors of later actions.
    publish(PaymentError{result.failure()->message(), std::nullopt, reachedPaymob_});
  }
}

QCoro::Task<void> PaymentCubit::submitManual(qint64 requestId, ManualProofPayload payload) {
  publish(PaymentSubmitting{});
  const OwnerGuard owner(this);
  auto useCase = submitManual_;
  const ApiResult<bool> result = co_await useCase->call(requestId, std::move(payload));
  if (!owner) co_return;
  if (result.isSuccess()) {
    publish(PaymentManualSuccess{});
  } else {
    publishError(result.failure()->message());
  }
}

QCoro::Task<void> PaymentCubit::startPaymob(qint64 requestId) {
  publish(PaymentSubmitting{});
  const OwnerGuard owner(this);
  auto useCase = initiatePaymob_;
  const ApiResult<PaymobInitiateResult> result = co_await useCase->call(requestId);
  if (!owner) co_return;
  if (result.isFailure()) {
    publishError(result.failure()->message());
    co_return;
  }
  // The page takes card data: only a page of the payment hosts is opened, and an address that
  // cannot be opened is said so instead of being told as opened.
  const QString url = result.data().iframeUrl;
  if (!AppConfig::isPaymentPageUrl(url)) {
    publishError(kPaymentPageRefused);
    co_return;
  }
  // Set only after the address has passed the check, and not taken back afterwards: each later
  // error then has canConfirm true.
  reachedPaymob_ = true;
  publish(PaymentPaymobReady{url});
}

QCoro::Task<void> PaymentCubit::confirmPaymob(qint64 requestId) {
  publish(PaymentSubmitting{});
  const OwnerGuard owner(this);
  auto useCase = confirmPaymob_;
  const ApiResult<std::optional<QString>> result = co_await useCase->call(requestId);
  if (!owner) co_return;
  if (result.isFailure()) {
    // Only the exact text "approved" counts as paid. A missing status compares unequal and so ends
    // as pending, as does "Approved" with a capital.
    publishError(result.failure()->message());
  } else if (result.data() == QStringLiteral("approved")) {
    publish(PaymentPaid{});
  } else {
    publish(PaymentPending{result.data()});
  }
}

}  // namespace corvel
