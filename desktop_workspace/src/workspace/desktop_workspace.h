#pragma once
// The signed-in workspace frame: the sidebar on the right (or in a drawer on narrow windows), and
// beside it a column of header, content area and footer. The frame scales to the window: the
// scale is the window height over 1150 (0.8..1.0) times the user's zoom, every size is its design
// value times the scale, and the breakpoints are read on the width divided by the scale.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QPromise>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_draft.h"
#include "desktop_workspace/src/workspace/revision_counter.h"
#include "desktop_workspace/src/workspace/workspace_host.h"
#include "desktop_workspace/src/workspace/workspace_navigator.h"

namespace desktop_workspace {

class WorkspaceHeader;
class WorkspaceSidebar;
class ZoomInput;

// What the root hands the frame besides the host's configuration.
struct FrameRootLink {
  bool darkMode = false;
  double textScale = 1.0;
  std::function<void(bool)> setDarkMode;
  std::function<void(double)> setTextScale;
  // Puts the theme for these metrics on the root; called at most once per event-loop pass.
  std::function<void(const Metrics&)> restyle;
};

class DesktopWorkspace : public QWidget {
  Q_OBJECT

 public:
  static constexpr double narrowBelow = 780;
  static constexpr double railBelow = 1190;
  static constexpr double logoAbove = 900;
  static constexpr double chipLabelsFrom = 1120;

  DesktopWorkspace(WorkspaceAppConfig config, FrameRootLink root, QWidget* parent = nullptr);
  ~DesktopWorkspace() override;

  // A rebuilt configuration from the host: the frame's own state stays.
  void setConfig(WorkspaceAppConfig config);
  void setRootValues(bool darkMode, double textScale);

  const WorkspaceAppConfig& config() const { return config_; }
  const FrameRootLink& root() const { return root_; }
  WorkspaceNavigator& navigator() { return navigator_; }
  const WorkspaceNavigator& navigator() const { return navigator_; }

  // Canvas.
  const Metrics& metrics() const { return metrics_; }
  double scale() const { return metrics_.scale; }
  double logicalWidth() const;
  bool narrow() const { return logicalWidth() < narrowBelow; }
  bool rail() const { return !narrow() && logicalWidth() < railBelow; }

  // Today's agenda for the header counts; none before the first answer and after a failure.
  const std::optional<DaySnapshot>& today() const { return today_; }
  RevisionCounter& revision() { return revision_; }
  WorksheetDraft& worksheetDraft() { return draft_; }
  const QDateTime& selectedDate() const { return selectedDate_; }
  bool changingLogo() const { return changingLogo_; }
  QWidget* currentPageWidget() const { return page_; }
  // Null until the drawer was first opened.
  QWidget* drawer() const { return drawer_; }
  bool drawerOpen() const;

  // Navigation operations the pieces of the frame share.
  std::function<void()> action(const QString& screenId) { return navigator_.action(screenId); }
  void navigate(const QString& target) { navigator_.navigate(target); }
  Navigate navigateCallback();
  void openDrawer();
  void closeDrawer();

  // The header's refresh button.
  void refresh();
  // The sidebar's logo badge.
  void changeLogo();
  // The avatar picture of an address: a loaded one, or null (a load is started once per address).
  QImage avatar(const QString& address);

  // The frame's metrics, for a page that scales with it; default metrics outside a frame.
  static Metrics metricsOf(const QWidget* widget);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ZoomInput;

  // The scale for the frame's height and the user's zoom.
  double frameScale() const;
  void arrange();
  void scheduleRestyle();
  void stateChanged();
  void showContent();
  QWidget* buildPage();
  QWidget* homePage(const std::optional<QString>& initialSheet);
  QWidget* worksheetSheet(const QDate& date, const std::function<void(bool)>& onSwitch, bool preparing);
  void loadToday();
  // The header's load of the day while it is on its way, for a page that asks for the same day:
  // an invalid future when there is none.
  QFuture<DaySnapshot> todayInFlight(const QDate& date);
  void dataChanged();
  void subscribe(const WorkspaceConnection& previous, bool first);
  void refreshChrome();

  WorkspaceAppConfig config_;
  FrameRootLink root_;
  WorkspaceNavigator navigator_;
  Metrics metrics_;
  bool restylePending_ = false;

  QDateTime selectedDate_;
  WorksheetDraft draft_;
  std::optional<DaySnapshot> today_;
  int todayGeneration_ = 0;
  // A future takes one continuation: each page that waits for the header's load gets a promise.
  struct TodayLoad {
    QDate date;
    std::vector<std::shared_ptr<QPromise<DaySnapshot>>> waiting;
  };
  std::shared_ptr<TodayLoad> todayLoad_;
  RevisionCounter revision_;
  bool changingLogo_ = false;
  QHash<QString, QImage> avatars_;
  QSet<QString> avatarLoads_;

  WorkspaceSidebar* sidebar_ = nullptr;
  WorkspaceHeader* header_ = nullptr;
  QWidget* workArea_ = nullptr;
  QWidget* contentArea_ = nullptr;
  QWidget* footer_ = nullptr;
  QWidget* drawer_ = nullptr;
  WorkspaceSidebar* drawerSidebar_ = nullptr;
  QWidget* page_ = nullptr;
  QString pageIdentity_;
  ZoomInput* zoomInput_ = nullptr;
  QMetaObject::Connection navigationSubscription_;
  QMetaObject::Connection dataSubscription_;
};

}  // namespace desktop_workspace
