#pragma once
// The application as a client-type account sees it: a read-only portal with the office, the
// client's cases and upcoming sessions, the notifications and the account, in a navigation rail.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "corvel/features/auth/presentation/signed_in_page.h"
#include "corvel/features/client_portal/presentation/client_portal_cubit.h"

class QLabel;
class QScrollArea;
class QStackedLayout;
class QAbstractButton;

namespace corvel {

struct SessionUser;

namespace client_portal {

enum class Section { home, cases, sessions, notifications, account };

// The parts of the portal the application supplies.
struct PortalHost {
  std::function<QCoro::Task<void>()> signOut;
  // The password page with its back action; nullptr leaves the entry without a page.
  std::function<QWidget*(std::function<void()> onBack)> passwordPage;
  // The notifications list, or nullptr while it is not available in this build.
  std::function<QWidget*()> notificationsPage;
};

}  // namespace client_portal

class ClientPortalScreen : public QWidget, public SignedInPage {
  Q_OBJECT
 public:
  // Owns the state holder: loads at once and closes it when the screen goes.
  ClientPortalScreen(std::shared_ptr<const SessionUser> user, std::unique_ptr<ClientPortalCubit> cubit,
                     client_portal::PortalHost host, QWidget* parent = nullptr);
  ~ClientPortalScreen() override;

  void setUser(std::shared_ptr<const SessionUser> user) override;

  client_portal::Section section() const { return section_; }
  void openSection(client_portal::Section section);
  ClientPortalCubit* cubit() const { return cubit_.get(); }
  bool railExtended() const { return extended_; }
  int railWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onState();
  void rebuildBody();
  void rebuildRail();
  QWidget* buildContent();
  QWidget* buildAccount();
  void reload();

  std::shared_ptr<const SessionUser> user_;
  std::unique_ptr<ClientPortalCubit> cubit_;
  client_portal::PortalHost host_;
  client_portal::Section section_ = client_portal::Section::home;
  int caseSelection_ = 0;
  bool passwordShown_ = false;
  bool extended_ = false;

  QWidget* rail_ = nullptr;
  QList<QAbstractButton*> navButtons_;
  QLabel* title_ = nullptr;
  QLabel* userName_ = nullptr;
  QStackedLayout* bodyStack_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPointer<QWidget> notifications_;
};

}  // namespace corvel
