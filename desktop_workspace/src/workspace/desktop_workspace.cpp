/*
 * Builds the window frame of sidebar, header, page and footer, keeps it scaled to the window, and
 * swaps the page when the navigator's content identity changes. A navigator change arrives in
 * stateChanged(), which refreshes the chrome and lets showContent() replace the page if needed; a
 * resize goes through arrange(), which sets the scale before anything is measured with it. The
 * host's page callback can supply most screens, and built-in pages fill in where it returns none.
 * Today's agenda is loaded once for the header and shared with pages that ask for the same day
 * while it is on its way. Asynchronous answers are checked against a generation, flag or cache
 * before they touch the frame.
 */
#include "desktop_workspace/src/workspace/desktop_workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>

#include "desktop_workspace/src/catalog_page/catalog_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/home_page/home_page.h"
#include "desktop_workspace/src/library_page/library_page.h"
#include "desktop_workspace/src/news_panel/news_bulletin_page.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_preview.h"
#include "desktop_workspace/src/workspace/page_back.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "desktop_workspace/src/workspace/workspace_header.h"
#include "desktop_workspace/src/workspace/workspace_sidebar.h"

namespace desktop_workspace {

using namespace std::chrono_literals;

// The keyboard and wheel zoom of the whole window: an application-wide filter for as long as the
// frame lives. Control counts when the frame saw a Control key go down, or when the event says so.
class ZoomInput : public QObject {
 public:
  // Installed on the application, the filter sees the events of every object, so eventFilter() has
  // to narrow them down itself. Being a child of the frame it goes with it, and Qt drops a
  // destroyed filter by itself.
  explicit ZoomInput(DesktopWorkspace* frame) : QObject(frame), frame_(frame) { qApp->installEventFilter(this); }

  bool controlDown() const { return controlDown_; }

 protected:
  // Returning true consumes the event, so a zoom key or wheel turn never also types or scrolls in
  // the widget under it. Everything else returns false and travels on.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // A key event reaches the window first and then the widget: the widget's turn counts.
        if (!receiver->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Control is tracked before the inFrame() test, so a press or release in another window of
        // the application still keeps the state right. The event is passed on, since widgets need
        // Control for their own shortcuts.
        if (key->key() == Qt::Key_Control) {
          controlDown_ = event->type() != QEvent::KeyRelease;
          return false;
        }
        if (event->type() != QEvent::KeyPress || !inFrame(receiver) || !control(key->modifiers())) return false;
        switch (key->key()) {
          // Both keys zoom in because on many layouts plus is Shift with the equals key, and the
          // user may press it without Shift.
          case Qt::Key_Equal:
          case Qt::Key_Plus:
            frame_->navigator().changeZoom(0.1);
            return true;
          case Qt::Key_Minus:
            frame_->navigator().changeZoom(-0.1);
            return true;
          case Qt::Key_0:
            frame_->navigator().resetZoom();
            return true;
          default:
            return false;
        }
      }
      case QEvent::Wheel: {
        if (!receiver->isWidgetType() || !inFrame(receiver)) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!control(wheel->modifiers())) return false;
        // One wheel event is one step of 0.1, however large its delta.
        frame_->navigator().changeZoom(wheel->angleDelta().y() > 0 ? 0.1 : -0.1);
        return true;
      }
      case QEvent::ApplicationDeactivate:
        // The release of a Control key held while leaving the application never arrives.
        controlDown_ = false;
        return false;
      default:
        return false;
    }
  }

 private:
  // The tracked flag covers events that carry no Control modifier, and the modifier covers a press
  // the filter did not see.
  bool control(Qt::KeyboardModifiers modifiers) const {
    return controlDown_ || modifiers.testFlag(Qt::ControlModifier);
  }
  // The cast holds only because both callers have tested isWidgetType() first. Comparing top-level
  // windows leaves out dialogs and other windows of the application, which do not zoom the frame.
  bool inFrame(QObject* receiver) const {
    auto* widget = static_cast<QWidget*>(receiver);
    return widget->window() == frame_->window();
  }

  DesktopWorkspace* frame_;
  bool controlDown_ = false;
};

namespace {

// Runs the work on a later turn of the event loop, after the events and the timers due by then.
// A zero single shot of QTimer's own is a posted call, handled before any timer: a chain of them
// would hold the loop's timers and input back until its end.
void afterPendingEvents(QObject* context, std::function<void()> work) {
  // The context owns the timer and is also the receiver of the connection, so the work is dropped
  // if the context is destroyed before the timer fires.
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, context, [timer, work = std::move(work)] {
    // The timer is still emitting its signal here, and the running lambda belongs to that
    // connection, so it may only be deleted later.
    timer->deleteLater();
    work();
  });
  timer->start(0);
}

// The footer line: the connection's text at the start, the fixed line at the end.
class FrameFooter : public QWidget {
 public:
  FrameFooter() {
    setObjectName(QStringLiteral("workspace-footer"));
    auto* row = new QHBoxLayout(this);
    text_ = plainTextLabel();
    text_->setObjectName(QStringLiteral("footer-text"));
    text_->setProperty("textStyle", QStringLiteral("smallBody"));
    auto* motto = plainTextLabel(QStringLiteral("معك في كل خطوة"));
    motto->setObjectName(QStringLiteral("footer-motto"));
    motto->setProperty("textStyle", QStringLiteral("smallBody"));
    row->addWidget(text_);
    row->addStretch(1);
    row->addWidget(motto);
  }
  // Runs on each refreshChrome(), so the height and margins follow the current scale. The top
  // margin is the same thickness as the divider painted there, at least one pixel, which keeps the
  // text row off the line.
  void present(const QString& text, const Metrics& m) {
    text_->setText(text);
    setFixedHeight(m.px(30));
    layout()->setContentsMargins(m.px(26), qMax(1, m.px(1)), m.px(26), 0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const DesignTokens& t = tokensFor(this);
    painter.fillRect(rect(), rgba(t.surface));
    // The line is drawn over the surface fill, so the order of the two fills matters. A small
    // scale could round it down to nothing, hence the minimum of one pixel.
    painter.fillRect(QRect(0, 0, width(), qMax(1, DesktopWorkspace::metricsOf(this).px(1))), rgba(t.divider));
  }

 private:
  QLabel* text_;
};

// The navigation drawer of narrow windows: the full sidebar at the start side over a scrim that
// closes it.
class DrawerOverlay : public QWidget {
 public:
  // A direct child of the frame but in no layout, so that it can lie over the other widgets; its
  // geometry comes only from place(). It starts hidden and openDrawer() shows it.
  DrawerOverlay(DesktopWorkspace* frame) : QWidget(frame), frame_(frame) {
    setObjectName(QStringLiteral("sidebar-drawer"));
    sidebar_ = new WorkspaceSidebar(frame, true, this);
    hide();
  }
  WorkspaceSidebar* sidebar() const { return sidebar_; }
  // Must run again after each resize or scale change. The sidebar is never wider than the overlay,
  // and right-to-left puts it at the right edge: an overlay of 700 with a sidebar of 260 gives x =
  // 440.
  void place() {
    setGeometry(frame_->rect());
    const int width = std::min(frame_->metrics().px(WorkspaceSidebar::fullWidth), this->width());
    const int x = layoutDirection() == Qt::RightToLeft ? this->width() - width : 0;
    sidebar_->setGeometry(x, 0, width, height());
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), withOpacity(tokens::navy, 0.45)); }
  // closeDrawer() hides the overlay and does not delete it, so this handler can return normally.
  void mousePressEvent(QMouseEvent* event) override {
    if (!sidebar_->geometry().contains(event->position().toPoint())) frame_->closeDrawer();
  }

 private:
  DesktopWorkspace* frame_;
  WorkspaceSidebar* sidebar_;
};

}  // namespace

// The order of steps matters: navigator rules and hooks, then the theme, then the widgets, and
// only then the signals that act on those widgets.
DesktopWorkspace::DesktopWorkspace(WorkspaceAppConfig config, FrameRootLink root, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), root_(std::move(root)), selectedDate_(QDateTime::currentDateTime()) {
  setObjectName(QStringLiteral("desktop-workspace"));
  setLayoutDirection(Qt::RightToLeft);
  metrics_.textScale = root_.textScale;
  navigator_.setAllowedScreens(config_.connection.allowedScreens);
  navigator_.setActionOverrides(config_.actionOverrides);
  // The hooks and callbacks hold a guarded pointer and test it on each call, so one that is called
  // after the frame is gone does nothing.
  QPointer<DesktopWorkspace> self(this);
  navigator_.setHooks({
      [self](const QString& screenId) {
        if (self && self->config_.connection.pageOpened) self->config_.connection.pageOpened(screenId);
      },
      [self](const QString& message) {
        if (self) showTransientNote(self, message, 4s);
      },
      [self] {
        if (self) self->closeDrawer();
      },
  });
  new RecordsMemoryScope(navigator_.sharedPageMemory(), this);
  // The theme for the scale the frame starts with goes on the root before any widget exists: put
  // on later, it would polish every widget built by then once more.
  metrics_.scale = frameScale();
  if (root_.restyle) root_.restyle(metrics_);

  // The frame fits any window: narrow ones put the menu in a drawer, so nothing may hold the window
  // wider than it is.
  setMinimumSize(1, 1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // First in the row means the right-hand side, because the layout direction was set to
  // right-to-left above.
  sidebar_ = new WorkspaceSidebar(this, false);
  row->addWidget(sidebar_);
  workArea_ = new QWidget;
  workArea_->setMinimumSize(1, 1);
  workArea_->setObjectName(QStringLiteral("workspace-work-area"));
  auto* column = new QVBoxLayout(workArea_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new WorkspaceHeader(this);
  column->addWidget(header_);
  contentArea_ = new QWidget;
  contentArea_->setObjectName(QStringLiteral("workspace-content"));
  auto* contentColumn = new QVBoxLayout(contentArea_);
  contentColumn->setContentsMargins(0, 0, 0, 0);
  new PageBackScope(&navigator_.backHandler(), contentArea_);
  column->addWidget(contentArea_, 1);
  auto* footer = new FrameFooter;
  // Kept as a plain QWidget since FrameFooter is local to this file; refreshChrome() casts it
  // back, so footer_ must always hold a FrameFooter.
  footer_ = footer;
  column->addWidget(footer_);
  row->addWidget(workArea_, 1);

  zoomInput_ = new ZoomInput(this);
  // Connected only once the sidebar, header and footer exist, because stateChanged() uses all
  // three without a null check.
  connect(&navigator_, &WorkspaceNavigator::changed, this, &DesktopWorkspace::stateChanged);
  // The configuration is compared with itself here, which would show no difference, so the first
  // flag forces both connections to be made.
  subscribe(config_.connection, true);
  // The scale was already taken from frameScale() above, so with height and zoom unchanged this
  // pass sizes the sidebar and fills the chrome without scheduling another restyle.
  arrange();
  // The header's day is asked for first, so that the home page joins that load for today.
  loadToday();
  // The page follows on the next turn of the loop: the frame is shown and laid out first, and the
  // page is then built once, at its size, under the theme it is drawn with.
  afterPendingEvents(this, [this] {
    // A navigation that arrived before this turn has already built a page through stateChanged().
    if (!page_) showContent();
  });
}

// Cut by hand before the members are destroyed: QObject's own disconnect comes only in the base
// destructor, after navigator_ and the rest are gone.
DesktopWorkspace::~DesktopWorkspace() {
  disconnect(navigationSubscription_);
  disconnect(dataSubscription_);
}

// The width the breakpoints are read on. At scale 0.8 a window 1200 wide counts as 1500 and gets
// the full sidebar; at scale 1.2 one 900 wide counts as 750, below narrowBelow, and gets the
// drawer.
double DesktopWorkspace::logicalWidth() const { return width() / metrics_.scale; }

// Walks up from the widget itself, so passing the frame works too. A null widget or one not yet
// parented into a frame gets default metrics, so sizes read too early are unscaled.
Metrics DesktopWorkspace::metricsOf(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* frame = qobject_cast<const DesktopWorkspace*>(at)) return frame->metrics();
  }
  return {};
}

Navigate DesktopWorkspace::navigateCallback() {
  return [self = QPointer<DesktopWorkspace>(this)](const QString& target) {
    if (self) self->navigate(target);
  };
}

void DesktopWorkspace::setConfig(WorkspaceAppConfig config) {
  // Copied before the move, because subscribe() needs the old stream pointers to tell whether they
  // changed.
  const WorkspaceConnection previous = config_.connection;
  config_ = std::move(config);
  navigator_.setAllowedScreens(config_.connection.allowedScreens);
  navigator_.setActionOverrides(config_.actionOverrides);
  subscribe(previous, false);
  refreshChrome();
}

// A new text scale restyles the root and redraws the chrome. The dark mode is only stored here,
// and is handed to a catalog page when buildPage() next makes one.
void DesktopWorkspace::setRootValues(bool darkMode, double textScale) {
  root_.darkMode = darkMode;
  root_.textScale = textScale;
  if (metrics_.textScale != textScale) {
    metrics_.textScale = textScale;
    scheduleRestyle();
    refreshChrome();
  }
}

void DesktopWorkspace::subscribe(const WorkspaceConnection& previous, bool first) {
  // Only another stream object moves a subscription; the same one keeps it.
  if (first || previous.navigationRequests != config_.connection.navigationRequests) {
    disconnect(navigationSubscription_);
    // Clearing the handle leaves an empty connection when the new stream is null; disconnecting an
    // empty one later is harmless.
    navigationSubscription_ = {};
    if (TextStream* stream = config_.connection.navigationRequests)
      navigationSubscription_ = connect(stream, &TextStream::received, this, [this](const QString& target) { navigate(target); });
  }
  if (first || previous.dataChanges != config_.connection.dataChanges) {
    disconnect(dataSubscription_);
    dataSubscription_ = {};
    if (SignalStream* stream = config_.connection.dataChanges)
      dataSubscription_ = connect(stream, &SignalStream::received, this, &DesktopWorkspace::dataChanged);
  }
}

void DesktopWorkspace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Height 1035 gives 0.9, and with a zoom of 1.1 the scale is 0.99; height 700 is held at 0.8 and
// height 1400 at 1.0. The zoom is applied after the clamp, so the result can leave that range.
double DesktopWorkspace::frameScale() const { return std::clamp(height() / 1150.0, 0.8, 1.0) * navigator_.zoom(); }

// The scale has to be stored first: narrow(), rail() and px() below all read it from metrics_. An
// exact comparison is enough, since the same height and zoom give the same number.
void DesktopWorkspace::arrange() {
  const double scale = frameScale();
  const bool scaleChanged = scale != metrics_.scale;
  if (scaleChanged) {
    metrics_.scale = scale;
    scheduleRestyle();
  }
  const bool isNarrow = narrow();
  sidebar_->setVisible(!isNarrow);
  sidebar_->setFixedWidth(metrics_.px(rail() ? WorkspaceSidebar::compactWidth : WorkspaceSidebar::fullWidth));
  // A window that has grown wide shows the sidebar in the row again, so an open drawer would be a
  // second menu over it.
  if (!isNarrow) closeDrawer();
  if (drawer_) static_cast<DrawerOverlay*>(drawer_)->place();
  refreshChrome();
}

void DesktopWorkspace::scheduleRestyle() {
  if (restylePending_) return;
  restylePending_ = true;
  // A resize sends many passes; the style sheet is rebuilt once, on the next turn of the loop.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the restyle, so that a change made during it can schedule another pass. The
    // metrics are read now, not when scheduled, so the last size of a burst is the one applied.
    restylePending_ = false;
    if (root_.restyle) root_.restyle(metrics_);
  });
}

void DesktopWorkspace::refreshChrome() {
  sidebar_->rebuild();
  // A closed drawer is skipped because closeDrawer() emptied it and openDrawer() rebuilds it.
  if (drawerOpen()) drawerSidebar_->rebuild();
  header_->refresh();
  static_cast<FrameFooter*>(footer_)->present(config_.connection.footerText, metrics_);
}

void DesktopWorkspace::stateChanged() {
  // A zoom change shows up as a scale difference. arrange() ends in refreshChrome() itself, so the
  // chrome is rebuilt once on either path.
  if (scale() != frameScale())
    arrange();
  else
    refreshChrome();
  showContent();
}

// isHidden() tells whether the drawer itself was hidden; isVisible() would also be false while the
// whole window is not shown.
bool DesktopWorkspace::drawerOpen() const { return drawer_ && !drawer_->isHidden(); }

void DesktopWorkspace::openDrawer() {
  if (!narrow()) return;
  // Made when first opened: most windows never need it.
  if (!drawer_) {
    auto* drawer = new DrawerOverlay(this);
    drawer_ = drawer;
    drawerSidebar_ = drawer->sidebar();
  }
  // Rebuilt on every opening, since closing clears the menu and the state may have changed in
  // between.
  drawerSidebar_->rebuild();
  static_cast<DrawerOverlay*>(drawer_)->place();
  drawer_->show();
  drawer_->raise();
}

void DesktopWorkspace::closeDrawer() {
  if (!drawer_ || drawer_->isHidden()) return;
  drawer_->hide();
  drawerSidebar_->clear();
}

// Does nothing while the identity is the same, so chrome-only changes keep the page and what the
// user has entered in it.
void DesktopWorkspace::showContent() {
  const QString identity = navigator_.contentIdentity();
  if (page_ && identity == pageIdentity_) return;
  if (page_) {
    // The old page may be running the callback that led here: it goes once that has returned.
    page_->hide();
    // Taking the old page out of its parent also removes it from the content layout, so the new
    // page does not share the space with it until the deletion runs.
    page_->setParent(nullptr);
    page_->deleteLater();
    page_ = nullptr;
  }
  pageIdentity_ = identity;
  page_ = buildPage();
  contentArea_->layout()->addWidget(page_);
}

// The order decides who serves a screen: the two worksheet screens always go to the home page,
// then the host may answer, then the built-in pages. A null from the host falls through, and an id
// nobody knows ends at the home page.
QWidget* DesktopWorkspace::buildPage() {
  const QString current = navigator_.currentPage();
  if (current == QLatin1String("worksheetSetup")) return homePage(QStringLiteral("prepare"));
  if (current == QLatin1String("worksheet")) return homePage(QStringLiteral("view"));
  if (config_.connection.page) {
    if (QWidget* own = config_.connection.page(current, selectedDate_, navigator_.pendingFilter(), navigateCallback()))
      return own;
  }
  if (current == QLatin1String("library")) return new LibraryPage(config_.content, config_.openLink);
  if (current == QLatin1String("news")) return new NewsBulletinPage(config_.content);
  if (const ScreenSpec* spec = screenById(current)) {
    CatalogPageConfig page;
    page.spec = spec;
    page.connection = config_.connection;
    page.pendingFilter = navigator_.pendingFilter();
    page.link = [self = QPointer<DesktopWorkspace>(this)](const QString& target) {
      if (!self) return;
      // A target with '#' goes through navigate(); a plain id runs its action, and an id without
      // one is ignored.
      if (target.contains(QLatin1Char('#'))) {
        self->navigate(target);
      } else if (auto action = self->action(target)) {
        action();
      }
    };
    page.screenRows = config_.screenRows;
    page.identity = config_.identity;
    page.darkMode = root_.darkMode;
    page.textScale = root_.textScale;
    page.setDarkMode = root_.setDarkMode;
    page.setTextScale = root_.setTextScale;
    page.openLink = config_.openLink;
    page.pickFiles = config_.pickFiles;
    return new CatalogPage(std::move(page));
  }
  return homePage(std::nullopt);
}

QWidget* DesktopWorkspace::homePage(const std::optional<QString>& initialSheet) {
  QPointer<DesktopWorkspace> self(this);
  const QSet<QString>& allowed = config_.connection.allowedScreens;
  HomePageConfig home;
  home.content = config_.content;
  home.dayInFlight = [self](const QDate& date) { return self ? self->todayInFlight(date) : QFuture<DaySnapshot>(); };
  home.revision = &revision_;
  home.navigate = navigateCallback();
  home.openLibrary = [self] {
    if (self) self->navigate(QStringLiteral("library"));
  };
  home.openNews = [self] {
    if (self) self->navigate(QStringLiteral("news"));
  };
  // Left unset when the screen is not allowed, so an empty callback tells the home page that
  // preparing is not on offer.
  if (allowed.contains(QStringLiteral("worksheetSetup"))) {
    home.prepareWorksheet = [self](const QDate& date) {
      if (!self) return;
      // The date is stored before navigating, because the page built for that screen reads
      // selectedDate_ as its initial date.
      self->selectedDate_ = date.startOfDay();
      self->navigate(QStringLiteral("worksheetSetup"));
    };
  }
  if (allowed.contains(QStringLiteral("worksheet"))) {
    home.openWorksheet = [self](const QDate& date) {
      if (!self) return;
      self->selectedDate_ = date.startOfDay();
      self->navigate(QStringLiteral("worksheet"));
    };
  }
  for (const char* id : {"assistant", "legalAssistant", "analysis", "documents", "sessions", "tasks", "reports",
                         "reminders", "cases"}) {
    // Screens without an action get no entry, so the map holds only shortcuts that lead somewhere.
    if (auto action = navigator_.action(QString::fromLatin1(id))) home.shortcuts.insert(QString::fromLatin1(id), action);
  }
  for (const char* id : {"sessions", "tasks", "reports"}) {
    const QString screen = QString::fromLatin1(id);
    if (!navigator_.action(screen)) continue;
    // The overdue variant sits beside the plain one under its own key, such as "tasks:overdue",
    // and opens the same screen with a filter.
    home.shortcuts.insert(screen + QStringLiteral(":overdue"), [self, screen] {
      if (self) self->navigator().navigateFiltered(screen, QStringLiteral("overdue"));
    });
  }
  home.servesAgenda = navigator_.currentPage() == QLatin1String("agenda");
  home.libraryAvailable = bool(navigator_.action(QStringLiteral("library")));
  home.actionRequired = config_.actionRequired;
  home.metrics = metrics_;
  home.worksheetSheet = [self](const QDate& date, const std::function<void(bool)>& onSwitch, bool preparing) -> QWidget* {
    return self ? self->worksheetSheet(date, onSwitch, preparing) : new QWidget;
  };
  home.initialSheet = initialSheet;
  if (initialSheet) home.initialDate = selectedDate_.date();
  auto* page = new HomePage(std::move(home), contentArea_);
  page->setObjectName(QStringLiteral("home-") + navigator_.currentPage());
  return page;
}

// The host's embedded page is asked for only when viewing. Preparing always uses the built-in
// sheet, as does viewing when the host returns null.
QWidget* DesktopWorkspace::worksheetSheet(const QDate& date, const std::function<void(bool)>& onSwitch, bool preparing) {
  if (!preparing && config_.connection.page) {
    if (QWidget* live = config_.connection.page(QStringLiteral("worksheetEmbedded"), date.startOfDay(),
                                                std::nullopt, navigateCallback()))
      return live;
  }
  WorksheetPreviewConfig sheet;
  sheet.embedded = true;
  sheet.date = date;
  // The draft belongs to the frame and is lent by pointer, so it outlasts the sheet when switching
  // or navigating rebuilds it.
  sheet.draft = &draft_;
  sheet.preparing = preparing;
  // Captured by value: onSwitch is a reference parameter, and the sheet keeps this callback after
  // the function has returned.
  sheet.switchToPreparing = [onSwitch] { onSwitch(true); };
  sheet.switchToViewing = [onSwitch] { onSwitch(false); };
  sheet.screenRows = config_.screenRows;
  sheet.worksheetDay = config_.connection.worksheetDay;
  sheet.worksheetAllOf = config_.connection.worksheetAllOf;
  sheet.saveWorksheet = config_.connection.saveWorksheet;
  return new WorksheetPreview(std::move(sheet));
}

void DesktopWorkspace::loadToday() {
  // Raised even when there is no content to load from, so an answer still on its way from an
  // earlier load no longer reaches the header.
  const int generation = ++todayGeneration_;
  if (!config_.content) return;
  std::shared_ptr<DesktopRepository> content = config_.content;
  auto load = std::make_shared<TodayLoad>();
  load->date = QDate::currentDate();
  todayLoad_ = load;
  QFuture<DaySnapshot> answer = futureOf<DaySnapshot>([&] { return content->day(load->date); });
  // The pages that joined the load get its answer whatever its age; the header takes only the
  // newest load's, so the newest wins whatever order they arrive in.
  const auto settle = [this, load](const DaySnapshot* day, std::exception_ptr error) {
    // A newer load may have taken the place of this one; only the load still registered is
    // cleared, or pages could no longer join the newer one.
    if (todayLoad_ == load) todayLoad_.reset();
    for (const auto& waiting : load->waiting) {
      if (day)
        waiting->addResult(*day);
      else if (error)
        waiting->setException(error);
      // Every waiting promise is finished whatever the outcome; without it a page that joined
      // would wait forever.
      waiting->finish();
    }
    load->waiting.clear();
  };
  whenAnswered(
      this, answer,
      [this, generation, settle](DaySnapshot day) {
        // Must come before the move into today_ below, since the waiting promises copy from this
        // same value. If loads 1 and 2 run and 2 answers first, 1 still serves its own pages here
        // but stops at the generation test.
        settle(&day, nullptr);
        if (generation != todayGeneration_) return;
        today_ = std::move(day);
        header_->refresh();
      },
      [this, generation, settle](std::exception_ptr error) {
        settle(nullptr, error);
        if (generation != todayGeneration_) return;
        // The old counts are dropped rather than left standing as if they were current.
        today_.reset();
        header_->refresh();
      });
}

// Each caller gets a promise of its own, settled when the load answers. A different day, or no
// load under way, gives an invalid future, and the caller has to load for itself.
QFuture<DaySnapshot> DesktopWorkspace::todayInFlight(const QDate& date) {
  if (!todayLoad_ || todayLoad_->date != date) return {};
  auto waiting = std::make_shared<QPromise<DaySnapshot>>();
  waiting->start();
  todayLoad_->waiting.push_back(waiting);
  return waiting->future();
}

// The load is registered before the counter is raised, so a page that reacts by asking for today
// can join it instead of starting a second one. refresh() keeps the same order with rebuildPage().
void DesktopWorkspace::dataChanged() {
  loadToday();
  revision_.raise();
}

void DesktopWorkspace::refresh() {
  loadToday();
  navigator_.rebuildPage();
  if (const auto& refreshAll = config_.connection.refreshAll) futureOf<void>([&] { return refreshAll(); });
}

void DesktopWorkspace::changeLogo() {
  const auto& change = config_.connection.changeOfficeLogo;
  // One change at a time: the flag stays up until the answer or the failure, and a second call
  // meanwhile does nothing.
  if (!change || changingLogo_) return;
  changingLogo_ = true;
  refreshChrome();
  QFuture<std::optional<QString>> answer = futureOf<std::optional<QString>>([&] { return change(); });
  const auto finish = [this](const std::optional<QString>& message, bool error) {
    changingLogo_ = false;
    refreshChrome();
    // No message means there is nothing to tell, for example when the change ended without a text;
    // the flag and the chrome are already back to normal by then.
    if (!message || message->isEmpty()) return;
    if (error)
      showTransientError(this, *message, 4s);
    else
      showTransientNote(this, *message, 4s);
  };
  whenAnswered(
      this, answer, [finish](std::optional<QString> message) { finish(message, false); },
      [finish](std::exception_ptr error) {
        QString text;
        // Rethrowing is the way to get at the type behind an exception_ptr. A null pointer or a
        // type caught by neither named handler leaves the text empty, and then finish() shows
        // nothing.
        try {
          if (error) std::rethrow_exception(error);
        } catch (const WorkspaceActionException& refused) {
          text = refused.message();
        } catch (const std::exception& failure) {
          text = QString::fromUtf8(failure.what());
        } catch (...) {
        }
        finish(text, true);
      });
}

// Meant to be called on every draw: a stored picture returns at once, and a null image means not
// loaded, failed, or not an http or https address.
QImage DesktopWorkspace::avatar(const QString& address) {
  if (const auto found = avatars_.constFind(address); found != avatars_.constEnd()) return *found;
  const QUrl url(address);
  const ImageLoader& load = imageLoader();
  if (avatarLoads_.contains(address) || !load || !url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
    return {};
  // Marked before the load starts and never unmarked, so repeated draws do not start it again, not
  // even after a failure.
  avatarLoads_.insert(address);
  QFuture<QImage> picture = futureOf<QImage>([&] { return load(url, 0); });
  whenAnswered(
      this, picture,
      [this, address](QImage image) {
        // A null picture is not stored and causes no redraw, so the caller goes on getting a null
        // image.
        if (image.isNull()) return;
        avatars_.insert(address, std::move(image));
        // The menu may be drawing itself right now (a picture that was already loaded answers at
        // once): it is drawn again on the next turn of the loop.
        QMetaObject::invokeMethod(this, &DesktopWorkspace::refreshChrome, Qt::QueuedConnection);
      },
      [](std::exception_ptr) {});
  // Looked up again because the load may have answered already; otherwise this yields a null
  // image, and the queued refresh draws the picture later.
  return avatars_.value(address);
}

}  // namespace desktop_workspace
