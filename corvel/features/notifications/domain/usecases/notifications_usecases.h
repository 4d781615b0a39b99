#pragma once
// The notifications page's three operations; failures come back as ResultFailure, never raised.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>

#include "corvel/core/network/api_result.h"
#include "corvel/features/notifications/data/repositories/notifications_repository.h"

namespace corvel {

class NotificationsUseCases {
 public:
  explicit NotificationsUseCases(std::shared_ptr<NotificationRecordsRepository> records);

  QCoro::Task<ApiResult<QList<NotificationEntity>>> refresh(StillWanted stillWanted = {});
  QCoro::Task<QList<NotificationEntity>> local();
  // A server refusal is a ServerFailure "تعذّر تعليم الإشعار كمقروء" with nothing changed.
  QCoro::Task<ApiResult<void>> markRead(QList<NotificationEntity> notifications);

 private:
  std::shared_ptr<NotificationRecordsRepository> records_;
};

}  // namespace corvel
