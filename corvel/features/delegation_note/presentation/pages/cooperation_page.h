#pragma once
// The cooperation platform's one screen in the workspace: the summary of the office's requests,
// the services on offer, the office's requests with their detail, the platform's notifications,
// and in their place one request form at a time. It never calls the server itself: it reads the
// list holders, which it makes from the registry at first need and closes when it goes away.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/page_arguments.h"
#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"
#include "desktop_workspace/src/design/metrics.h"

class QBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace corvel {

class JoinChatCubit;

class CooperationPage : public QWidget {
  Q_OBJECT
 public:
  CooperationPage(CooperationView view, std::optional<CooperationForm> form, di::Registry& registry,
                  const desktop_workspace::Metrics& metrics = {}, QWidget* parent = nullptr);
  ~CooperationPage() override;

  CooperationView view() const { return view_; }
  const std::optional<CooperationForm>& form() const { return form_; }
  std::optional<qint64> openRequestId() const { return openRequestId_; }
  JoinChatCubit* chat() const { return chat_.get(); }

  // The holders, each made (and set loading) at its first ask.
  DelegationDashboardCubit* dashboard();
  MyRequestsCubit* requests();
  DelegationNotificationsCubit* notifications();

  // What the form page calls when its form is done: the created request's id, or none on back.
  void formDone(std::optional<qint64> createdId);

  static QString snackText();

  // Opens the service's form; a service with sub-services first asks which one. The session card
  // and the join chat's hand-over come here with the session service.
  void openService(const DelegationServiceModel& service);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void redraw();
  void queueRedraw(bool summary, bool content);
  void redrawSummary();
  void redrawContent();
  QWidget* buildServices();
  QWidget* buildRequests();
  QWidget* buildNotifications();
  QWidget* buildForm();
  void arrangeCards();
  void chooseView(CooperationView view);
  QCoro::Task<void> pickChild(DelegationServiceModel service);
  QCoro::Task<void> join(QList<DelegationServiceModel> services);
  void closeChat();
  void reload();
  void snack();
  void notificationTapped(const DelegationNotificationModel& notification);

  di::Registry& registry_;
  desktop_workspace::Metrics metrics_;
  CooperationView view_;
  std::optional<CooperationForm> form_;
  std::optional<qint64> openRequestId_;
  std::unique_ptr<JoinChatCubit> chat_;
  QList<DelegationServiceModel> chatServices_;
  bool formFromChat_ = false;

  std::unique_ptr<DelegationDashboardCubit> dashboard_;
  std::unique_ptr<MyRequestsCubit> requests_;
  std::unique_ptr<DelegationNotificationsCubit> notifications_;

  QVBoxLayout* root_ = nullptr;
  QWidget* summary_ = nullptr;
  QWidget* chips_ = nullptr;
  QWidget* content_ = nullptr;
  QBoxLayout* cardsLayout_ = nullptr;
  QWidget* cardsHost_ = nullptr;
  bool redrawQueued_ = false;
  bool summaryQueued_ = false;
  bool contentQueued_ = false;
};

}  // namespace corvel
