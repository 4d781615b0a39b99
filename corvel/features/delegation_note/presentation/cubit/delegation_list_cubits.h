#pragma once
// The lists of the cooperation page: the dashboard, the office's requests under a status filter
// and the network's notifications. Each load shows the stored copy of the last answer at once,
// when there is one, then the live answer; a live failure after a shown copy leaves the copy.
// When loads of one holder overlap, only the latest one publishes.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct DelegationDashboardInitial {};
struct DelegationDashboardLoading {};
struct DelegationDashboardLoaded {
  DashboardSummaryModel summary;
};
// refused (in each of the errors below): the service refuses the list to the account.
struct DelegationDashboardError {
  QString message;
  bool refused = false;
};
using DelegationDashboardState = std::variant<DelegationDashboardInitial, DelegationDashboardLoading,
                                              DelegationDashboardLoaded, DelegationDashboardError>;

class DelegationDashboardCubit : public SafeCubit<DelegationDashboardState> {
 public:
  explicit DelegationDashboardCubit(std::shared_ptr<const GetDashboardSummary> getSummary, QObject* parent = nullptr);

  // Completes when the last answer has been published.
  QCoro::Task<void> load();

 private:
  std::shared_ptr<const GetDashboardSummary> getSummary_;
  quint64 generation_ = 0;
};

struct MyRequestsInitial {};
struct MyRequestsLoading {};
struct MyRequestsLoaded {
  QList<ServiceRequestModel> requests;
  QString status;  // the filter the list was published under
};
struct MyRequestsError {
  QString message;
  bool refused = false;
};
using MyRequestsState = std::variant<MyRequestsInitial, MyRequestsLoading, MyRequestsLoaded, MyRequestsError>;

class MyRequestsCubit : public SafeCubit<MyRequestsState> {
 public:
  explicit MyRequestsCubit(std::shared_ptr<const GetMyRequests> getRequests, QObject* parent = nullptr);

  // A given status becomes the filter; without one the current filter is loaded again.
  QCoro::Task<void> load(std::optional<QString> status = std::nullopt);
  const QString& status() const { return status_; }

 private:
  std::shared_ptr<const GetMyRequests> getRequests_;
  QString status_ = QStringLiteral("active");
  quint64 generation_ = 0;
};

struct DelegationNotificationsInitial {};
struct DelegationNotificationsLoading {};
struct DelegationNotificationsLoaded {
  QList<DelegationNotificationModel> notifications;
};
struct DelegationNotificationsError {
  QString message;
  bool refused = false;
};
using DelegationNotificationsState = std::variant<DelegationNotificationsInitial, DelegationNotificationsLoading,
                                                  DelegationNotificationsLoaded, DelegationNotificationsError>;

class DelegationNotificationsCubit : public SafeCubit<DelegationNotificationsState> {
 public:
  DelegationNotificationsCubit(std::shared_ptr<const GetNotifications> getNotifications,
                               std::shared_ptr<const MarkNotificationRead> markRead,
                               std::shared_ptr<const MarkAllNotificationsRead> markAllRead, QObject* parent = nullptr);

  QCoro::Task<void> load();
  // The mark's answer is not looked at: the reload shows the server's view of what is read.
  QCoro::Task<void> markRead(qint64 notificationId);
  QCoro::Task<void> markAllRead();

 private:
  std::shared_ptr<const GetNotifications> getNotifications_;
  std::shared_ptr<const MarkNotificationRead> markRead_;
  std::shared_ptr<const MarkAllNotificationsRead> markAllRead_;
  quint64 generation_ = 0;
};

}  // namespace corvel
