/*
 * Serves the dashboard summary, the payment configuration and the notifications with two patterns.
 * Reads await delegation::readData for a JSON object and let delegation::convert build the model
 * from it; the two mark-as-read operations return the task of delegation::runAction and yield only
 * a bool, so a caller that wants the updated notifications has to read them again.
 */
#include "corvel/features/delegation_note/data/repositories/dashboard_repositories.h"

#include "corvel/features/delegation_note/data/delegation_api.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

using delegation::DataKind;

QCoro::Task<ApiResult<DashboardSummaryModel>> DelegationDashboardRepository::getSummary(ApiMode mode) const {
  const ApiResult<Json> data =
      co_await delegation::readData(QStringLiteral("/delegation/dashboard"), DataKind::object, delegation::kFetchFailed, mode);
  co_return delegation::convert<DashboardSummaryModel>(data, &DashboardSummaryModel::fromJson);
}

QCoro::Task<ApiResult<PaymentConfigModel>> DelegationServicesRepository::getPaymentConfig(ApiMode mode) const {
  const ApiResult<Json> data = co_await delegation::readData(QStringLiteral("/delegation/payment-config"), DataKind::object,
                                                             delegation::kFetchFailed, mode);
  co_return delegation::convert<PaymentConfigModel>(data, &PaymentConfigModel::fromJson);
}

QCoro::Task<ApiResult<QList<DelegationNotificationModel>>> DelegationNotificationsRepository::getNotifications(
    ApiMode mode) const {
  Json query = Json::object();
  // The page travels as text, not as a JSON number.
  query["page"] = "1";
  const ApiResult<Json> data = co_await delegation::readData(QStringLiteral("/delegation/notifications"), DataKind::object,
                                                             delegation::kOperationFailed, mode, std::move(query));
  // Unlike the court lists, this answer is an object with the list under "items", hence
  // DataKind::object above and read::objects here.
  co_return delegation::convert<QList<DelegationNotificationModel>>(data, [](const Json& object) {
    return delegation::read::objects<DelegationNotificationModel>(object, "items", DelegationNotificationModel::fromJson);
  });
}

// The id is carried by the path alone; nothing else about the notification is sent.
QCoro::Task<ApiResult<bool>> DelegationNotificationsRepository::markRead(qint64 id) const {
  return delegation::runAction(DelegationApi::markNotificationRead(id), delegation::kOperationFailed);
}

QCoro::Task<ApiResult<bool>> DelegationNotificationsRepository::markAllRead() const {
  return delegation::runAction(QStringLiteral("/delegation/notifications/read-all"), delegation::kOperationFailed);
}

}  // namespace corvel
