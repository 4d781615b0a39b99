#pragma once
// Paying a cooperation request: its payment information, proof of a manual transfer, and the
// online payment page with its later confirmation.

#include <QCoro/QCoroTask>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/data/models/payment_models.h"

namespace corvel {

class PaymentRepository {
 public:
  QCoro::Task<ApiResult<PaymentInfoModel>> getInfo(qint64 requestId, ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<bool>> submitManual(qint64 requestId, ManualProofPayload payload) const;
  QCoro::Task<ApiResult<PaymobInitiateResult>> paymobInitiate(qint64 requestId) const;
  // The server's payment status ("approved" when paid), absent when it sent none.
  QCoro::Task<ApiResult<std::optional<QString>>> paymobConfirm(qint64 requestId) const;
};

}  // namespace corvel
