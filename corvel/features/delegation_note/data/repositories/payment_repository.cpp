/*
 * Covers both ways of paying a request, each call naming it by its id in the path. Manual payment
 * sends a form with the receipt images; online payment is started by paymobInitiate, and
 * paymobConfirm later asks for the resulting status. Nothing is remembered between the calls.
 */
#include "corvel/features/delegation_note/data/repositories/payment_repository.h"

#include "corvel/features/delegation_note/data/delegation_api.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

using delegation::DataKind;

QCoro::Task<ApiResult<PaymentInfoModel>> PaymentRepository::getInfo(qint64 requestId, ApiMode mode) const {
  const ApiResult<Json> data =
      co_await delegation::readData(DelegationApi::payment(requestId), DataKind::object, delegation::kOperationFailed, mode);
  co_return delegation::convert<PaymentInfoModel>(data, &PaymentInfoModel::fromJson);
}

QCoro::Task<ApiResult<bool>> PaymentRepository::submitManual(qint64 requestId, ManualProofPayload payload) const {
  delegation::DelegationForm form;
  form.field(QStringLiteral("payment_method"), payload.method);
  // Trimming comes before the emptiness test, so a phone or reference of spaces only is left out
  // instead of being sent blank.
  const QString phone = payload.senderPhone.trimmed();
  const QString reference = payload.transactionRef.trimmed();
  if (!phone.isEmpty()) form.field(QStringLiteral("sender_phone"), phone);
  if (!reference.isEmpty()) form.field(QStringLiteral("transaction_ref"), reference);
  form.files(QStringLiteral("proof_image[]"), payload.receiptImages);
  delegation::PostRule rule;
  // The answer's data is not used below, so an acceptance without an object must not count as a
  // failure.
  rule.needsObjectData = false;
  rule.keepsErrors = true;
  const ApiResult<Json> judged = co_await delegation::submitForm(DelegationApi::paymentManual(requestId), std::move(form),
                                                                 delegation::kOperationFailed, rule);
  // The value is true whenever there is one; a refusal shows as a failed result, not as false.
  co_return delegation::convert<bool>(judged, [](const Json&) { return true; });
}

QCoro::Task<ApiResult<PaymobInitiateResult>> PaymentRepository::paymobInitiate(qint64 requestId) const {
  const delegation::PostRule rule;
  // The path already names the request, so the post carries a null JSON body.
  ApiBody noBody = Json();
  const ApiResult<Json> data =
      co_await delegation::postData(DelegationApi::paymobInitiate(requestId), std::move(noBody), delegation::kOperationFailed, rule);
  co_return delegation::convert<PaymobInitiateResult>(data, &PaymobInitiateResult::fromJson);
}

QCoro::Task<ApiResult<std::optional<QString>>> PaymentRepository::paymobConfirm(qint64 requestId) const {
  const delegation::PostRule rule;
  ApiBody noBody = Json();
  const ApiResult<Json> data =
      co_await delegation::postData(DelegationApi::paymobConfirm(requestId), std::move(noBody), delegation::kOperationFailed, rule);
  // A Success here means that the answer was read, not that the payment went through; the caller
  // has to examine the status text.
  co_return delegation::convert<std::optional<QString>>(
      data, [](const Json& object) { return delegation::read::optText(object, "payment_status"); });
}

}  // namespace corvel
