#pragma once
// What the cooperation page shows around the requests: the dashboard, the payment configuration
// of session requests, and the network's notifications.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/delegation_note/data/models/dashboard_models.h"

namespace corvel {

class DelegationDashboardRepository {
 public:
  QCoro::Task<ApiResult<DashboardSummaryModel>> getSummary(ApiMode mode = ApiMode::live) const;
};

class DelegationServicesRepository {
 public:
  QCoro::Task<ApiResult<PaymentConfigModel>> getPaymentConfig(ApiMode mode = ApiMode::live) const;
};

class DelegationNotificationsRepository {
 public:
  // Only the first page is ever read.
  QCoro::Task<ApiResult<QList<DelegationNotificationModel>>> getNotifications(ApiMode mode = ApiMode::live) const;
  QCoro::Task<ApiResult<bool>> markRead(qint64 id) const;
  QCoro::Task<ApiResult<bool>> markAllRead() const;
};

}  // namespace corvel
