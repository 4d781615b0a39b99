/*
 * Feeds the dashboard, request and notification screens by running their reads through
 * publishCachedFirst. Each load raises the holder's generation, publishes a loading state, and
 * hands over three closures: one that fetches for a mode, one that says whether the load still
 * counts, and one that turns a result into a loaded or error state. A later load makes the earlier
 * one stop at its next result. Marking notifications ends in such a load too.
 */
#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"

namespace corvel {

DelegationDashboardCubit::DelegationDashboardCubit(std::shared_ptr<const GetDashboardSummary> getSummary, QObject* parent)
    : SafeCubit(DelegationDashboardInitial{}, parent), getSummary_(std::move(getSummary)) {}

QCoro::Task<void> DelegationDashboardCubit::load() {
  const OwnerGuard owner(this);
  const quint64 generation = ++generation_;
  publish(DelegationDashboardLoading{});
  auto useCase = getSummary_;
  // Named first: GCC 12 mishandles closures made inside a co_await expression.
  auto loader = [useCase](ApiMode mode) { return useCase->call(mode); };
  // Holds its own copy of the guard and tests it first, because `this` may be gone by the time it
  // is asked.
  std::function<bool()> wanted = [this, owner, generation] { return owner && generation_ == generation; };
  // Captures `this` without a guard, which relies on publishCachedFirst asking `wanted` right
  // before each call.
  auto take = [this](const ApiResult<DashboardSummaryModel>& result) {
    if (result.isSuccess()) {
      publish(DelegationDashboardLoaded{result.data()});
    } else {
      publish(DelegationDashboardError{result.failure()->message(), refusedToAccount(result.failure())});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

MyRequestsCubit::MyRequestsCubit(std::shared_ptr<const GetMyRequests> getRequests, QObject* parent)
    : SafeCubit(MyRequestsInitial{}, parent), getRequests_(std::move(getRequests)) {}

QCoro::Task<void> MyRequestsCubit::load(std::optional<QString> status) {
  const OwnerGuard owner(this);
  // Without a status the current filter is kept, so a plain refresh repeats it: load("x") followed
  // by load(std::nullopt) asks for "x" again.
  if (status) status_ = *status;
  const quint64 generation = ++generation_;
  publish(MyRequestsLoading{});
  auto useCase = getRequests_;
  // Stands in for status_ when a run starts after the holder is gone and the member can no longer
  // be read.
  const QString started = status_;
  // The filter is read at each run: the stored copy and the live answer belong to one filter.
  auto loader = [useCase, this, owner, started](ApiMode mode) { return useCase->call(owner ? status_ : started, mode); };
  std::function<bool()> wanted = [this, owner, generation] { return owner && generation_ == generation; };
  auto take = [this](const ApiResult<QList<ServiceRequestModel>>& result) {
    if (result.isSuccess()) {
      // status_ is still this load's filter here: `load` raises generation_ whenever it changes
      // status_, and `wanted` has just confirmed the generation.
      publish(MyRequestsLoaded{result.data(), status_});
    } else {
      publish(MyRequestsError{result.failure()->message(), refusedToAccount(result.failure())});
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
  const OwnerGuard owner(this);
  const quint64 generation = ++generation_;
  publish(DelegationNotificationsLoading{});
  auto useCase = getNotifications_;
  auto loader = [useCase](ApiMode mode) { return useCase->call(mode); };
  std::function<bool()> wanted = [this, owner, generation] { return owner && generation_ == generation; };
  auto take = [this](const ApiResult<QList<DelegationNotificationModel>>& result) {
    if (result.isSuccess()) {
      publish(DelegationNotificationsLoaded{result.data()});
    } else {
      publish(DelegationNotificationsError{result.failure()->message(), refusedToAccount(result.failure())});
    }
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

QCoro::Task<void> DelegationNotificationsCubit::markRead(qint64 notificationId) {
  const OwnerGuard owner(this);
  auto useCase = markRead_;
  // The result is not examined, so the list is loaded again after a failure as well and shows what
  // the repository then returns.
  co_await useCase->call(notificationId);
  if (owner) co_await load();
}

QCoro::Task<void> DelegationNotificationsCubit::markAllRead() {
  const OwnerGuard owner(this);
  auto useCase = markAllRead_;
  co_await useCase->call();
  // The new load outdates one still running, whose answer could predate the marking.
  if (owner) co_await load();
}

}  // namespace corvel
