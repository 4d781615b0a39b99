#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"

#include <QPointer>

#include "corvel/core/network/failure_messages.h"
#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"

namespace corvel {

DelegationDashboardCubit::DelegationDashboardCubit(std::shared_ptr<const GetDashboardSummary> getSummary, QObject* parent)
    : SafeCubit(DelegationDashboardInitial{}, parent), getSummary_(std::move(getSummary)) {}

QCoro::Task<void> DelegationDashboardCubit::load() {
  const quint64 generation = ++generation_;
  publish(DelegationDashboardLoading{});
  QPointer<DelegationDashboardCubit> self(this);
  auto useCase = getSummary_;
  // Named first: GCC 12 mishandles closures made inside a co_await expression.
  auto loader = [useCase](ApiMode mode) { return useCase->call(mode); };
  std::function<bool()> wanted = [self, generation] { return self && self->generation_ == generation; };
  auto take = [self](const ApiResult<DashboardSummaryModel>& result) {
    if (result.isSuccess()) {
      self->publish(DelegationDashboardLoaded{result.data()});
    } else {
      self->publish(DelegationDashboardError{result.failure()->message(), refusedToAccount(result.failure())});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

MyRequestsCubit::MyRequestsCubit(std::shared_ptr<const GetMyRequests> getRequests, QObject* parent)
    : SafeCubit(MyRequestsInitial{}, parent), getRequests_(std::move(getRequests)) {}

QCoro::Task<void> MyRequestsCubit::load(std::optional<QString> status) {
  if (status) status_ = *status;
  const quint64 generation = ++generation_;
  publish(MyRequestsLoading{});
  QPointer<MyRequestsCubit> self(this);
  auto useCase = getRequests_;
  const QString started = status_;
  // The filter is read at each run: the stored copy and the live answer belong to one filter.
  auto loader = [useCase, self, started](ApiMode mode) { return useCase->call(self ? self->status_ : started, mode); };
  std::function<bool()> wanted = [self, generation] { return self && self->generation_ == generation; };
  auto take = [self](const ApiResult<QList<ServiceRequestModel>>& result) {
    if (result.isSuccess()) {
      self->publish(MyRequestsLoaded{result.data(), self->status_});
    } else {
      self->publish(MyRequestsError{result.failure()->message(), refusedToAccount(result.failure())});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

DelegationNotificationsCubit::DelegationNotificationsCubit(std::shared_ptr<const GetNotifications> getNotifications,
                                                           std::shared_ptr<const MarkNotificationRead> markRead,
                                                           std::shared_ptr<const MarkAllNotificationsRead> markAllRead,
                                                           QObject* parent)
    : SafeCubit(DelegationNotificationsInitial{}, parent),
      getNotifications_(std::move(getNotifications)),
      markRead_(std::move(markRead)),
      markAllRead_(std::move(markAllRead)) {}

QCoro::Task<void> DelegationNotificationsCubit::load() {
  const quint64 generation = ++generation_;
  publish(DelegationNotificationsLoading{});
  QPointer<DelegationNotificationsCubit> self(this);
  auto useCase = getNotifications_;
  auto loader = [useCase](ApiMode mode) { return useCase->call(mode); };
  std::function<bool()> wanted = [self, generation] { return self && self->generation_ == generation; };
  auto take = [self](const ApiResult<QList<DelegationNotificationModel>>& result) {
    if (result.isSuccess()) {
      self->publish(DelegationNotificationsLoaded{result.data()});
    } else {
      self->publish(DelegationNotificationsError{result.failure()->message(), refusedToAccount(result.failure())});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

QCoro::Task<void> DelegationNotificationsCubit::markRead(qint64 notificationId) {
  QPointer<DelegationNotificationsCubit> self(this);
  auto useCase = markRead_;
  co_await useCase->call(notificationId);
  if (self) co_await self->load();
}

QCoro::Task<void> DelegationNotificationsCubit::markAllRead() {
  QPointer<DelegationNotificationsCubit> self(this);
  auto useCase = markAllRead_;
  co_await useCase->call();
  if (self) co_await self->load();
}

}  // namespace corvel
