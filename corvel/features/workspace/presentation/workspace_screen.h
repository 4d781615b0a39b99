#pragma once
// The signed-in office member's main screen: the host of the UI package's workspace. It builds the
// workspace root for the user and binds every host callback to a service of the application, and
// keeps the frame in step with the session (the offline footer), the account and the stored
// preferences.
//
// The root is rebuilt from fresh values on every change; the frame keeps its own state (history,
// zoom, remembered pages) as long as the account's key stays the same.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/desktop_alerts.h"
#include "corvel/features/auth/presentation/auth_state.h"
#include "corvel/features/auth/presentation/signed_in_page.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {
class DesktopWorkspaceApp;
}

namespace corvel {

class ChangeWatchCubit;
class DisplaySettingsUseCases;
class OfficeLogoUseCase;
struct UpdateInfo;
class FeatureDesktopContent;
class WorkspaceUseCases;
struct ChangeToastTarget;
struct WorkspaceScreenTable;

// What the office reads of a change (`op` "update" or "delete") of a record of `entityType` named
// `name` (empty: unnamed) that was saved without a connection and refused by the server (`error`,
// one reason a line).
QString refusedChangeText(const QString& entityType, const QString& op, const QString& name, const QString& error);

class WorkspaceScreen : public QWidget, public SignedInPage {
  Q_OBJECT
 public:
  using SignOut = std::function<QCoro::Task<void>()>;

  // session: the state holder whose offline flag the footer follows; signOut: the user's sign-out.
  WorkspaceScreen(const AuthSignedIn& signedIn, AuthStateHolder* session, SignOut signOut,
                  di::Registry& registry = di::Registry::instance(), QWidget* parent = nullptr);
  ~WorkspaceScreen() override;

  // A revalidated user: the frame stays unless the account's key changed.
  void setUser(std::shared_ptr<const SessionUser> user) override;

  // A desktop toast was clicked: the window comes back and, when the account may open it, the
  // screen opens.
  void openFromAlert(const QString& screenId);

  const SessionUser& user() const { return *user_; }
  // The workspace root; nullptr once a mandatory update is shown in its place.
  desktop_workspace::DesktopWorkspaceApp* root() const { return root_; }
  // The forced-update application, once a mandatory update was found.
  QWidget* forcedUpdate() const { return forcedUpdate_; }
  const QString& rootKey() const { return rootKey_; }
  ChangeWatchCubit* changeWatch() const { return changeWatch_.get(); }
  bool offline() const { return offline_; }
  desktop_workspace::TextStream* navigationRequests() const { return navigationRequests_; }
  desktop_workspace::SignalStream* dataChanges() const { return dataChanges_; }

 private:
  // A change saved without a connection that the server refused when it was sent: its copies
  // went back to the server's, and the office is told on the window and by a desktop notice.
  void changeRefused(const QString& entityType, const QString& op, const QString& name, const QString& error);
  void sessionChanged();
  void marksChanged();
  void updateFound(const UpdateInfo& info);
  static QCoro::Task<void> checkForUpdate(QPointer<WorkspaceScreen> self);
  ChangeToastTarget toastTarget();
  void rebuild();
  desktop_workspace::WorkspaceAppConfig buildConfig();
  desktop_workspace::WorkspaceConnection buildConnection(const QSet<QString>& allowed);
  QWidget* hostPage(const QSet<QString>& allowed, const QString& screenId, const QDateTime& selectedDate,
                    const std::optional<QString>& filter, const desktop_workspace::Navigate& navigate);
  void signOutNow();

  std::shared_ptr<const SessionUser> user_;
  QPointer<AuthStateHolder> session_;
  SignOut signOut_;
  di::Registry* registry_;
  DesktopAlerts alerts_;
  bool offline_ = false;
  bool signedIn_ = true;

  std::shared_ptr<WorkspaceUseCases> useCases_;
  std::unique_ptr<ChangeWatchCubit> changeWatch_;
  bool unreadShown_ = false;
  bool newActivityShown_ = false;
  std::shared_ptr<DisplaySettingsUseCases> display_;
  std::shared_ptr<OfficeLogoUseCase> logo_;
  std::shared_ptr<const WorkspaceScreenTable> screens_;
  std::shared_ptr<FeatureDesktopContent> content_;
  desktop_workspace::TextStream* navigationRequests_;
  desktop_workspace::SignalStream* dataChanges_;

  desktop_workspace::DesktopWorkspaceApp* root_ = nullptr;
  QWidget* forcedUpdate_ = nullptr;
  QString rootKey_;
};

}  // namespace corvel
