#pragma once
// The state of paying one cooperation request: its payment information, the online payment page
// and its confirmation, or the proof of a manual transfer.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct PaymentInitial {};
struct PaymentLoading {};
struct PaymentLoaded {
  PaymentInfoModel info;
};
struct PaymentSubmitting {};
// The payment page's address, checked to be one the payments may open.
struct PaymentPaymobReady {
  QString iframeUrl;
};
struct PaymentPending {
  std::optional<QString> status;  // the server's payment status, when it sent one
};
struct PaymentPaid {};
struct PaymentManualSuccess {};
struct PaymentError {
  QString message;
  std::optional<PaymentInfoModel> info;  // absent when the information itself could not be loaded
  // The payment page was opened in this dialog: a user who paid there may still confirm, instead
  // of being sent to pay a second time.
  bool canConfirm = false;
};
using PaymentState = std::variant<PaymentInitial, PaymentLoading, PaymentLoaded, PaymentSubmitting, PaymentPaymobReady,
                                  PaymentPending, PaymentPaid, PaymentManualSuccess, PaymentError>;

class PaymentCubit : public SafeCubit<PaymentState> {
 public:
  PaymentCubit(std::shared_ptr<const GetPaymentInfo> getInfo, std::shared_ptr<const SubmitManualProof> submitManual,
               std::shared_ptr<const InitiatePaymobPayment> initiatePaymob,
               std::shared_ptr<const ConfirmPaymobPayment> confirmPaymob, QObject* parent = nullptr);

  QCoro::Task<void> load(qint64 requestId);
  QCoro::Task<void> submitManual(qint64 requestId, ManualProofPayload payload);
  QCoro::Task<void> startPaymob(qint64 requestId);
  QCoro::Task<void> confirmPaymob(qint64 requestId);

 private:
  void publishError(const QString& message);

  std::shared_ptr<const GetPaymentInfo> getInfo_;
  std::shared_ptr<const SubmitManualProof> submitManual_;
  std::shared_ptr<const InitiatePaymobPayment> initiatePaymob_;
  std::shared_ptr<const ConfirmPaymobPayment> confirmPaymob_;
  std::optional<PaymentInfoModel> lastInfo_;
  bool reachedPaymob_ = false;
};

}  // namespace corvel
