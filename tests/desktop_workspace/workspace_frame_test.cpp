// The signed-in frame driven offscreen like a user would, with a host that records what it is asked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <utility>

#include "desktop_workspace/src/catalog_page/catalog_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/home_page/home_page.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_preview.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/page_back.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/support/layout_faults.h"
#include "tests/support/widget_driving.h"

namespace dw = desktop_workspace;
using corvel::testing::settleLayouts;

namespace {

// Gives a promise that is already running, so its future stays pending until the test answers it.
// It is shared because QPromise can only be moved, while the fake and its lambdas both need to
// reach it. Destroying the last copy unfinished cancels the future.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

// The header's day loads wait until the test answers them, in any order. The home page's own
// loads (they ask for a saved copy first) are kept apart and left unanswered.
class FakeContent : public dw::DesktopRepository {
 public:
  // Kept in the order of the calls, and never removed: the index given to answer and fail is the
  // position of the load since the host was made, across every frame opened on it.
  std::vector<std::shared_ptr<QPromise<dw::DaySnapshot>>> days;
  std::vector<std::shared_ptr<QPromise<dw::DaySnapshot>>> pageDays;

  QFuture<dw::DaySnapshot> day(const QDate&) override {
    // Reads the mark and clears it in one step, so one call of saved() diverts just the next day
    // load to pageDays.
    auto& into = std::exchange(fromPage_, false) ? pageDays : days;
    into.push_back(startedPromise<dw::DaySnapshot>());
    return into.back()->future();
  }
  QFuture<dw::MonthSnapshot> month(const QDate&) override {
    // A month load also uses up the mark. Left standing, it would send the header's next day load
    // to pageDays, and the indexes the tests use would be wrong.
    fromPage_ = false;
    return dw::readyFuture(dw::MonthSnapshot{});
  }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return dw::readyFuture(std::vector<dw::LegalNewsEntry>{}); }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  std::shared_ptr<dw::DesktopRepository> saved() override {
    // The call itself is the sign that the home page is loading. Returning nullptr tells it there
    // is no saved copy.
    fromPage_ = true;
    return nullptr;
  }

  // A kind left out of the map stays absent from the snapshot, which is different from a count of
  // 0. The load must already have been asked for, as at() throws on an index out of range.
  void answer(std::size_t load, std::map<dw::TaskKind, qint64> counts) {
    dw::DaySnapshot day;
    for (const auto& [kind, count] : counts) day.counts[kind] = count;
    days.at(load)->addResult(day);
    days.at(load)->finish();
  }
  void fail(std::size_t load) {
    // The exception has to be stored before finish(), because nothing can be added to a finished
    // promise.
    days.at(load)->setException(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("تعذّر"))));
    days.at(load)->finish();
  }

 private:
  bool fromPage_ = false;
};

// The host: it records every call the frame makes of it.
struct FakeHost {
  std::shared_ptr<FakeContent> content = std::make_shared<FakeContent>();
  QStringList opened;
  int refreshAll = 0;
  QStringList pageAsks;
  QSet<QString> ownPages;  // ids the host draws itself (a scrollable page with a text field)
  QList<bool> darkModes;
  QList<double> textScales;
  // The root's own mode, sampled inside the callback. It shows whether the root had already
  // changed when the host was told.
  QList<bool> darkModeOfRootWhenTold;
  // The frame is given the address of this stream and of data, so both must outlive it or be
  // replaced through update first.
  dw::TextStream navigation;
  dw::SignalStream data;
  int logoChanges = 0;
  // The promise of the latest logo change. Each new change replaces it, so a test must answer the
  // one it started before starting another.
  std::shared_ptr<QPromise<std::optional<QString>>> logo;
  bool hasLogoChange = true;
  // Must be set before anything calls setDarkMode, since that callback reads through this pointer
  // without checking it.
  dw::DesktopWorkspaceApp* root = nullptr;

  // Can be called again for an update: each configuration shares the same content, streams and
  // records. The callbacks hold a pointer to this host, so it must stay in place while a frame
  // uses them.
  dw::WorkspaceAppConfig config(const QSet<QString>& allowed) {
    dw::WorkspaceAppConfig c;
    c.content = content;
    c.identity.displayName = QStringLiteral("أ. سارة");
    c.connection.allowedScreens = allowed;
    c.connection.footerText = QStringLiteral("بيئة الاختبار • بيانات الخادم");
    c.connection.pageOpened = [this](const QString& id) { opened.append(id); };
    c.connection.refreshAll = [this] {
      ++refreshAll;
      return dw::readyFuture();
    };
    c.connection.page = [this](const QString& id, const QDateTime&, const std::optional<QString>&,
                               const dw::Navigate&) -> QWidget* {
      pageAsks.append(id);
      // nullptr hands the page back to the frame, which then draws its own. The request is
      // recorded first, so pageAsks also lists the ids the host turned down.
      if (!ownPages.contains(id)) return nullptr;
      auto* area = new QScrollArea;
      area->setObjectName(QStringLiteral("host-") + id);
      auto* tall = new QWidget;
      // Taller than any window the tests open, so a wheel turn always has somewhere to scroll.
      tall->setMinimumHeight(4000);
      auto* field = new QLineEdit(tall);
      field->setObjectName(QStringLiteral("host-field"));
      area->setWidget(tall);
      return area;
    };
    c.connection.navigationRequests = &navigation;
    c.connection.dataChanges = &data;
    // Read when the configuration is built: changing hasLogoChange afterwards has no effect on a
    // frame that is already open.
    if (hasLogoChange) {
      c.connection.changeOfficeLogo = [this] {
        ++logoChanges;
        logo = startedPromise<std::optional<QString>>();
        return logo->future();
      };
    }
    c.wrapHome = [](QWidget* frame) { return frame; };
    c.setDarkMode = [this](bool dark) {
      darkModes.append(dark);
      darkModeOfRootWhenTold.append(root->darkMode());
    };
    c.setTextScale = [this](double scale) { textScales.append(scale); };
    return c;
  }
};

// Two ids used by the tests are left out on purpose of the check: "jobs" is tried as a refused
// screen, and "mystery" is added where an allowed id without a page of its own is wanted.
const QSet<QString> kOwnerScreens = {"home",          "office",        "clients",  "opponents", "cases",
                                     "sessions",      "reports",       "tasks",    "agenda",    "worksheetSetup",
                                     "worksheet",     "library",       "news",     "settings",  "password",
                                     "officeProfile", "help",          "reminders", "notifications",
                                     "activity",      "preferences"};

// Owns one host and one root. Tests that loop over a table open a new root for each case while the
// host stays, so its records grow from case to case unless the test clears them.
class WorkspaceFrameTest : public ::testing::Test {
 public:  // the cases of a table drive the fixture through a reference to it
  // The new root is built before the assignment destroys the old one, so both live for a moment on
  // the same host. At the default size the scale is 1.0 and the sidebar is full, so the pixel
  // widths in the tests are unscaled ones.
  void open(const QSet<QString>& allowed = kOwnerScreens, QSize size = QSize(1440, 1150)) {
    root_ = std::make_unique<dw::DesktopWorkspaceApp>(host_.config(allowed));
    host_.root = root_.get();
    root_->resize(size);
    root_->show();
    settleLayouts();
  }
  // Layouts must settle before sizes or visibility are read, since Qt applies layout changes on a
  // later turn of the event loop.
  void resize(int width, int height) {
    root_->resize(width, height);
    settleLayouts();
  }

  dw::DesktopWorkspace* frame() const { return root_->frame(); }
  dw::WorkspaceNavigator& nav() const { return frame()->navigator(); }
  // Returns nullptr when no such child exists, which the tests use to tell an item that was not
  // built from one that is only hidden.
  template <typename T = QAbstractButton>
  T* find(const QString& name) const {
    return root_->findChild<T*>(name);
  }
  // The ASSERT leaves only this function, not the calling test: after a missing button the test
  // goes on, already marked as failed.
  void click(const QString& name) {
    auto* button = find(name);
    ASSERT_NE(button, nullptr) << qPrintable(name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    settleLayouts();
  }
  // The newest transient note's text, or empty.
  QString note() const {
    const QList<QLabel*> notes = root_->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
    return notes.isEmpty() ? QString() : notes.last()->text();
  }
  QString chipCount(dw::TaskKind kind) const {
    auto* chip = find(QStringLiteral("header-count-") + dw::taskKindName(kind));
    return chip ? chip->text().section(QLatin1Char(' '), 0, 0) : QStringLiteral("<none>");
  }

  // Declared before root_ and so destroyed after it. The frame points at this host's streams and
  // callbacks, and swapping the two members would leave it with dangling pointers while it closes.
  FakeHost host_;
  std::unique_ptr<dw::DesktopWorkspaceApp> root_;
};

// --- Navigation ------------------------------------------------------------------------------

TEST_F(WorkspaceFrameTest, RefusesScreensOutsideTheAccountAndChangesNothing) {
  // Four ways to be refused: a screen the account lacks, a link with nothing before the hash, a
  // deep link to a lacking screen, and "home" once it is taken out of the allowed set.
  for (const char* target : {"jobs", "#cases", "jobs#4", "home"}) {
    QSet<QString> allowed = kOwnerScreens;
    if (QLatin1String(target) == QLatin1String("home")) allowed.remove(QStringLiteral("home"));
    open(allowed);
    nav().navigate(QStringLiteral("cases"));
    // Drops the report of the opening of cases, so that anything recorded afterwards comes from
    // the refused call.
    host_.opened.clear();
    const int generation = nav().pageGeneration();
    nav().navigate(QString::fromLatin1(target));
    settleLayouts();
    EXPECT_EQ(note(), QStringLiteral("هذا القسم غير متاح لحسابك")) << target;
    EXPECT_EQ(nav().currentPage(), QStringLiteral("cases")) << target;
    // Holds for the "home" target too: the frame starts on home even when the account lacks it,
    // and the permission is checked only when a page is asked for.
    EXPECT_EQ(nav().history(), QStringList{QStringLiteral("home")}) << target;
    EXPECT_EQ(nav().pageGeneration(), generation) << target;
    EXPECT_TRUE(host_.opened.isEmpty()) << target;
  }
}

TEST_F(WorkspaceFrameTest, ADeepLinkOpensTheScreenBeforeTheFirstHashWithTheRestAsItsFilter) {
  open();
  // The split is at the first hash, so later ones stay in the filter: "cases#12#x" gives page
  // "cases" and filter "record:12#x". A hash with nothing after it still sets the filter "record:"
  // and is not taken as a plain link.
  const std::pair<const char*, const char*> cases[] = {
      {"cases#12#x", "record:12#x"},
      {"cases#", "record:"},
      {"clients#company-5@account", "record:company-5@account"},
  };
  for (const auto& [target, filter] : cases) {
    nav().navigate(QString::fromLatin1(target));
    EXPECT_EQ(nav().currentPage(), QString::fromLatin1(target).section(QLatin1Char('#'), 0, 0));
    EXPECT_EQ(nav().pendingFilter(), QString::fromLatin1(filter)) << target;
  }
}

TEST_F(WorkspaceFrameTest, OpeningTheCurrentPageAgainAddsNoHistoryAndADeepLinkRebuildsIt) {
  open();
  nav().navigate(QStringLiteral("cases"));
  host_.opened.clear();
  // The widget's address is the measure of a rebuild: a plain link to the current page must leave
  // the same widget, a deep link must put another in its place.
  QWidget* page = frame()->currentPageWidget();
  nav().navigate(QStringLiteral("cases"));
  EXPECT_EQ(frame()->currentPageWidget(), page);
  nav().navigate(QStringLiteral("cases#7"));
  EXPECT_NE(frame()->currentPageWidget(), page) << "the filter is read by a fresh page";
  EXPECT_EQ(nav().pendingFilter(), QStringLiteral("record:7"));
  EXPECT_EQ(nav().history(), QStringList{QStringLiteral("home")});
  // Neither call counts as opening a page, as the id did not change, so the host is not told.
  EXPECT_TRUE(host_.opened.isEmpty());
}

TEST_F(WorkspaceFrameTest, HistoryKeepsEveryPageLeftAndBackClearsTheFilter) {
  open();
  nav().navigate(QStringLiteral("cases"));
  click(QStringLiteral("nav-home"));
  nav().navigate(QStringLiteral("clients#4"));
  // Each page left is added, repeated or not: home, then cases, then home again when the deep link
  // leaves it. Only reopening the current page adds nothing.
  EXPECT_EQ(nav().history(), (QStringList{"home", "cases", "home"}));
  host_.opened.clear();
  // Back takes the last entry off, so the three become two. It drops the filter that came with
  // clients, and it is reported to the host like any other opening.
  click(QStringLiteral("header-back"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("home"));
  EXPECT_FALSE(nav().pendingFilter());
  EXPECT_EQ(host_.opened, QStringList{QStringLiteral("home")});
  EXPECT_EQ(nav().history(), (QStringList{"home", "cases"}));
}

TEST_F(WorkspaceFrameTest, PageMemoryIsKeptByPlainLinksAndBackAndClearedByFreshOpenings) {
  struct Case {
    const char* name;
    std::function<void(WorkspaceFrameTest&)> comeBack;
    bool kept;
  };
  // Each row first opens the remembered page, stores 42 for it and leaves. The row then says how
  // to come back and whether the 42 must still be there. A plain link and back continue earlier
  // work; the other four ways start the page afresh.
  const Case cases[] = {
      {"plain link", [](WorkspaceFrameTest& t) { t.nav().navigate(QStringLiteral("cases")); }, true},
      {"back", [](WorkspaceFrameTest& t) { t.click(QStringLiteral("header-back")); }, true},
      {"action", [](WorkspaceFrameTest& t) { t.nav().action(QStringLiteral("cases"))(); }, false},
      {"deep link", [](WorkspaceFrameTest& t) { t.nav().navigate(QStringLiteral("cases#3")); }, false},
      {"office hub",
       [](WorkspaceFrameTest& t) {
         // Only the step from the office page into cases matters here: the same plain link that
         // keeps the memory from clients clears it from the hub.
         t.nav().navigate(QStringLiteral("office"));
         t.nav().navigate(QStringLiteral("cases"));
       },
       false},
      {"sidebar item",
       [](WorkspaceFrameTest& t) {
         // Opening the worksheet first expands its group, and only then does nav-worksheet exist
         // to be clicked. The click lands on the page that is already open and still clears its
         // memory.
         t.nav().navigate(QStringLiteral("worksheet"));
         t.click(QStringLiteral("nav-worksheet"));
       },
       false},
  };
  for (const Case& c : cases) {
    QSet<QString> allowed = kOwnerScreens;
    allowed.remove(QStringLiteral("agenda"));  // the agenda group lists its screens in the menu
    open(allowed);
    // Comparing with std::string compares the letters. Two const char pointers would compare
    // addresses.
    const QString remembered = c.name == std::string("sidebar item") ? QStringLiteral("worksheet") : QStringLiteral("cases");
    nav().navigate(remembered);
    nav().pageMemory().insert(remembered, 42);
    // Looks the memory up from the page widget, as a page does, to show that it sees the same
    // store that the navigator holds.
    EXPECT_TRUE(dw::RecordsMemoryScope::maybeOf(frame()->currentPageWidget())->pageMemory().contains(remembered));
    nav().navigate(QStringLiteral("clients"));
    if (c.name == std::string("sidebar item")) nav().navigate(QStringLiteral("cases"));
    c.comeBack(*this);
    EXPECT_EQ(nav().pageMemory().contains(remembered), c.kept) << c.name;
  }
}

TEST_F(WorkspaceFrameTest, ARegisteredBackStepGoesFirst) {
  open();
  nav().navigate(QStringLiteral("settings"));
  // Without this turn of the event loop the settings page would register its own step after the
  // test's and replace it.
  QCoreApplication::processEvents();  // the settings page takes its own step when it is first shown
  dw::PageBackHandler* handler = dw::PageBackScope::maybeOf(frame()->currentPageWidget());
  ASSERT_NE(handler, nullptr);
  int closedSections = 1;
  int owner = 0;
  // A step returns true when it has used up the back press. The counter starts at 1, so the first
  // press gives true and stays on the page, and the second finds 0, gives false and lets the frame
  // leave.
  handler->registerStep(&owner, [&closedSections] { return closedSections-- > 0; });
  click(QStringLiteral("header-back"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("settings")) << "the page took the step";
  click(QStringLiteral("header-back"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("home"));
  // Any address that is not the registered owner's will do here. The step also outlived the change
  // of page, so it goes only when its owner releases it.
  handler->release(&closedSections);
  EXPECT_TRUE(handler->hasStep()) << "only its owner releases a step";
  handler->release(&owner);
  EXPECT_FALSE(handler->hasStep());
}

TEST_F(WorkspaceFrameTest, BackSkipsPagesTheAccountMayNoLongerOpen) {
  open();
  nav().navigate(QStringLiteral("clients"));
  nav().navigate(QStringLiteral("cases"));
  // The history is now home, clients, cases, with sessions on show.
  nav().navigate(QStringLiteral("sessions"));
  QSet<QString> fewer = kOwnerScreens;
  fewer.remove(QStringLiteral("cases"));
  // The update does not close the open page. The smaller set takes effect at the next move: back
  // passes over cases, drops it from the history and lands on clients.
  root_->update(host_.config(fewer));
  click(QStringLiteral("header-back"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("clients"));
  EXPECT_EQ(nav().history(), QStringList{QStringLiteral("home")});

  fewer.remove(QStringLiteral("home"));
  root_->update(host_.config(fewer));
  host_.opened.clear();
  click(QStringLiteral("header-back"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("clients")) << "nothing left to go back to";
  EXPECT_TRUE(host_.opened.isEmpty());
}

TEST_F(WorkspaceFrameTest, TheHostsRequestsNavigateAndAReplacedStreamIsLeft) {
  open();
  // Nothing is settled between the request and the checks, so a request on the stream must be
  // carried out within add() itself.
  host_.navigation.add(QStringLiteral("cases#9"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("cases"));
  EXPECT_EQ(nav().pendingFilter(), QStringLiteral("record:9"));

  dw::TextStream other;
  dw::SignalStream otherData;
  dw::WorkspaceAppConfig next = host_.config(kOwnerScreens);
  next.connection.navigationRequests = &other;
  next.connection.dataChanges = &otherData;
  root_->update(next);
  // Counted after the update, so a load the update might cause is not mistaken for an answer to
  // the old stream. Then the old signal must add none and the new one exactly one.
  const std::size_t loads = host_.content->days.size();
  host_.navigation.add(QStringLiteral("clients"));
  host_.data.add();
  EXPECT_EQ(nav().currentPage(), QStringLiteral("cases"));
  EXPECT_EQ(host_.content->days.size(), loads);
  other.add(QStringLiteral("clients"));
  otherData.add();
  EXPECT_EQ(nav().currentPage(), QStringLiteral("clients"));
  EXPECT_EQ(host_.content->days.size(), loads + 1);
  root_.reset();  // the frame lets go of the streams before they go
}

// --- Canvas ----------------------------------------------------------------------------------

TEST_F(WorkspaceFrameTest, TheBaseScaleFollowsTheWindowHeight) {
  open();
  // The values fit the window height divided by 1150, held between 0.8 and 1.0. A height of 1035
  // gives 0.9, 700 would give about 0.61 and is held at 0.8, and 1400 would give about 1.22 and is
  // held at 1.0.
  const std::pair<int, double> cases[] = {{700, 0.8}, {920, 0.8}, {1035, 0.9}, {1150, 1.0}, {1400, 1.0}};
  for (const auto& [height, scale] : cases) {
    resize(1440, height);
    EXPECT_DOUBLE_EQ(frame()->scale(), scale) << height;
  }
}

TEST_F(WorkspaceFrameTest, TheSidebarTakesItsFormFromTheScaledWidth) {
  struct Case {
    int width, height;
    bool narrow;
    int sidebarWidth;  // when shown
  };
  // The limits are 780 and 1190 after dividing the width by the scale. At height 700 the scale is
  // 0.8: 623 gives 778.75 and is narrow, 624 gives 780 and shows the rail, 952 gives 1190 and
  // shows the full sidebar. The sidebar's own width is scaled and rounded as well: 78 becomes 62
  // and 274 becomes 219.
  const Case cases[] = {
      {779, 1150, true, 0},  {780, 1150, false, 78}, {1189, 1150, false, 78},
      {1190, 1150, false, 274}, {623, 700, true, 0},   {624, 700, false, 62},
      {952, 700, false, 219},
  };
  open();
  for (const Case& c : cases) {
    resize(c.width, c.height);
    auto* sidebar = find<QWidget>(QStringLiteral("sidebar"));
    auto* menu = find(QStringLiteral("header-menu"));
    EXPECT_EQ(sidebar->isVisible(), !c.narrow) << c.width << "x" << c.height;
    EXPECT_EQ(menu->isVisible(), c.narrow) << c.width << "x" << c.height;
    if (c.narrow) {
      EXPECT_EQ(menu->toolTip(), QStringLiteral("القائمة"));
      click(QStringLiteral("header-menu"));
      auto* drawer = find<QWidget>(QStringLiteral("sidebar-drawer"));
      EXPECT_TRUE(drawer->isVisible());
      // Searched from the drawer and not from the root, so that an item of the same name in the
      // hidden sidebar cannot be found in its place.
      EXPECT_TRUE(drawer->findChild<QAbstractButton*>(QStringLiteral("nav-library"))->isVisible());
      QTest::mouseClick(drawer->findChild<QAbstractButton*>(QStringLiteral("nav-office")), Qt::LeftButton);
      settleLayouts();
      EXPECT_FALSE(drawer->isVisible()) << "a change of page closes the drawer";
      // Back to home, so that in the next narrow case the click on nav-office is again a change of
      // page. That change is what closes the drawer.
      nav().navigate(QStringLiteral("home"));
    } else {
      EXPECT_EQ(sidebar->width(), c.sidebarWidth) << c.width << "x" << c.height;
    }
  }
}

TEST_F(WorkspaceFrameTest, TheLogoNeedsMoreThan900AndChipLabels1120) {
  open();
  // Height 1150 keeps the scale at 1.0, so these are plain window widths. The two limits differ in
  // kind: the logo needs more than 900, while the labels already appear at exactly 1120.
  for (const auto& [width, logo, labels] : std::initializer_list<std::tuple<int, bool, bool>>{
           {900, false, false}, {901, true, false}, {1119, true, false}, {1120, true, true}}) {
    resize(width, 1150);
    EXPECT_EQ(find<QWidget>(QStringLiteral("header-logo"))->isVisible(), logo) << width;
    EXPECT_EQ(find(QStringLiteral("header-count-session"))->text().contains(QStringLiteral("جلسات")), labels) << width;
  }
}

// --- Zoom ------------------------------------------------------------------------------------

TEST_F(WorkspaceFrameTest, ControlWithPlusMinusOrZeroZooms) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    double zoom;
  };
  // Equal counts as plus, since on many keyboards plus is Shift with the equal key. Shift and the
  // keypad flag are ignored as long as Control is there. A plus without Control, or Control with
  // another key, leaves the zoom as it was.
  const Case cases[] = {
      {Qt::Key_Equal, Qt::ControlModifier, 1.1},
      {Qt::Key_Plus, Qt::ControlModifier, 1.1},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.1},
      {Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier, 1.1},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.1},
      {Qt::Key_Minus, Qt::ControlModifier, 0.9},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 0.9},
      {Qt::Key_0, Qt::ControlModifier, 1.0},
      {Qt::Key_Plus, Qt::NoModifier, 1.0},
      {Qt::Key_A, Qt::ControlModifier, 1.0},
  };
  open();
  for (const Case& c : cases) {
    // Each case starts from 1.0, so one step reads as 1.1 or 0.9 and does not build on the case
    // before.
    nav().resetZoom();
    QTest::keyClick(frame(), c.key, c.modifiers);
    EXPECT_NEAR(nav().zoom(), c.zoom, 1e-9) << c.key << " " << int(c.modifiers);
  }
}

TEST_F(WorkspaceFrameTest, ZoomStaysWithinItsBoundsAndScalesTheFrame) {
  open();
  // Four steps of 0.1 would reach 1.4, so the last one is held at 1.35.
  for (int i = 0; i < 4; ++i) QTest::keyClick(frame(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(nav().zoom(), 1.35);
  settleLayouts();
  EXPECT_DOUBLE_EQ(frame()->scale(), 1.35);
  // The sidebar's form follows the zoomed scale too: 1440 / 1.35 is about 1067, between 780 and
  // 1190, so the full sidebar gives way to the rail, 105 pixels wide after rounding.
  EXPECT_EQ(find<QWidget>(QStringLiteral("sidebar"))->width(), qRound(78 * 1.35)) << "1440 / 1.35 is a rail";
  EXPECT_EQ(find<QWidget>(QStringLiteral("workspace-header"))->height(), qRound(78 * 1.35));
  // Six steps down from 1.35 would reach 0.75, so the last is held at 0.8. The reset that follows
  // sets 1.0 directly, which is why it can be compared exactly.
  for (int i = 0; i < 6; ++i) QTest::keyClick(frame(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(nav().zoom(), 0.8);
  QTest::keyClick(frame(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(nav().zoom(), 1.0);
}

TEST_F(WorkspaceFrameTest, KeysWithoutControlReachTheFieldAndAHeldControlKeyCounts) {
  // The host's own page is used because it has a text field, whose content shows which keys got
  // through to it.
  host_.ownPages = {QStringLiteral("cases")};
  open();
  nav().navigate(QStringLiteral("cases"));
  settleLayouts();
  auto* field = find<QLineEdit>(QStringLiteral("host-field"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("+"));
  EXPECT_EQ(field->text(), QStringLiteral("+"));
  EXPECT_EQ(nav().zoom(), 1.0);

  // The frame has to remember that Control went down, because the next event does not say so. The
  // release must be noticed as well, or the "=" typed afterwards would zoom and never reach the
  // field.
  QTest::keyPress(field, Qt::Key_Control);
  QTest::keyClick(field, Qt::Key_Equal, Qt::NoModifier);  // the event itself carries no Control
  QTest::keyRelease(field, Qt::Key_Control);
  EXPECT_NEAR(nav().zoom(), 1.1, 1e-9);
  QTest::keyClicks(field, QStringLiteral("="));
  // A single "=" was added: the one that zoomed was kept from the field, and the one after the
  // release was typed as usual.
  EXPECT_EQ(field->text(), QStringLiteral("+="));
}

TEST_F(WorkspaceFrameTest, ControlWheelZoomsBothWaysAndAPlainWheelScrolls) {
  host_.ownPages = {QStringLiteral("cases")};
  open();
  nav().navigate(QStringLiteral("cases"));
  settleLayouts();
  auto* area = find<QScrollArea>(QStringLiteral("host-cases"));
  ASSERT_NE(area, nullptr);
  // Sends a wheel event straight to the viewport, where a real one would arrive. A dy of 120 is
  // one notch up in Qt's units, and a negative one turns down.
  const auto wheel = [area](int dy, Qt::KeyboardModifiers modifiers) {
    const QPointF at = area->viewport()->rect().center();
    QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &event);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_NEAR(nav().zoom(), 1.1, 1e-9);
  wheel(-120, Qt::ControlModifier);
  wheel(-120, Qt::ControlModifier);
  EXPECT_NEAR(nav().zoom(), 0.9, 1e-9);
  // Three zooming turns, two of them downwards, must not have moved the page. Only the plain turn
  // below does, and it in turn leaves the zoom alone.
  EXPECT_EQ(area->verticalScrollBar()->value(), 0);
  wheel(-120, Qt::NoModifier);
  EXPECT_GT(area->verticalScrollBar()->value(), 0);
  EXPECT_NEAR(nav().zoom(), 0.9, 1e-9);
}

// --- Header and content ----------------------------------------------------------------------

TEST_F(WorkspaceFrameTest, CountsShowADashUntilAnsweredAfterAFailureAndForAMissingKind) {
  open();
  EXPECT_EQ(chipCount(dw::TaskKind::session), QStringLiteral("—"));
  // The first answer names two kinds. A count of 0 is shown as "0", while the kind that was not
  // named keeps the dash, so unknown is never shown as none.
  host_.content->answer(0, {{dw::TaskKind::session, 3}, {dw::TaskKind::report, 0}});
  EXPECT_EQ(chipCount(dw::TaskKind::session), QStringLiteral("3"));
  EXPECT_EQ(chipCount(dw::TaskKind::report), QStringLiteral("0"));
  EXPECT_EQ(chipCount(dw::TaskKind::administrative), QStringLiteral("—"));
  host_.data.add();
  // The data change started load 1. When it fails, the 3 from the earlier answer is taken down and
  // not left standing as if it were current.
  host_.content->fail(1);
  EXPECT_EQ(chipCount(dw::TaskKind::session), QStringLiteral("—"));
}

TEST_F(WorkspaceFrameTest, OutOfOrderTodayAnswersKeepTheNewest) {
  open();
  host_.data.add();
  host_.data.add();
  ASSERT_EQ(host_.content->days.size(), 3u);
  // Answered from newest to oldest. The last two arrive for loads that have been overtaken, so the
  // 5 must survive both the 1 and the 9.
  host_.content->answer(2, {{dw::TaskKind::session, 5}});
  host_.content->answer(1, {{dw::TaskKind::session, 1}});
  host_.content->answer(0, {{dw::TaskKind::session, 9}});
  EXPECT_EQ(chipCount(dw::TaskKind::session), QStringLiteral("5"));
  // The home page reloads once for each data change. The answers themselves cause no reload.
  EXPECT_EQ(static_cast<dw::HomePage*>(frame()->currentPageWidget())->reloads(), 2);
}

// The home page joins the header's day load; the host keeps that load's promise, unanswered. A
// closed frame keeps nothing of it: the host goes, and the promise it held cancels its answer.
TEST_F(WorkspaceFrameTest, AClosedFrameLetsGoOfTheHostWhileItsDayLoadIsUnanswered) {
  open();
  ASSERT_EQ(host_.content->days.size(), 1u);
  const QFuture<dw::DaySnapshot> today = host_.content->days[0]->future();
  // Weak, so the test itself does not keep the content alive and hide a reference the frame failed
  // to drop.
  const std::weak_ptr<FakeContent> content = host_.content;
  root_.reset();
  host_.root = nullptr;
  // The host's is the last strong reference outside the frame. Once it goes, the content can
  // expire only if the closed frame left nothing holding it.
  host_.content.reset();
  settleLayouts();
  EXPECT_TRUE(content.expired());
  EXPECT_TRUE(today.isCanceled());
}

TEST_F(WorkspaceFrameTest, ChipsOpenTheirListForTodayElseTheAgenda) {
  struct Case {
    dw::TaskKind kind;
    QSet<QString> allowed;
    const char* page;  // nullptr: not tappable
    std::optional<QString> filter;
  };
  const QSet<QString> base = {"home", "agenda"};
  // A chip opens the list of its own kind when the account has it, filtered to today except for
  // reminders, which get no filter. Without that list it falls back to the agenda, and without the
  // agenda too it is disabled, as in the last row.
  const Case cases[] = {
      {dw::TaskKind::session, base + QSet<QString>{"sessions"}, "sessions", QStringLiteral("today")},
      {dw::TaskKind::administrative, base + QSet<QString>{"tasks"}, "tasks", QStringLiteral("today")},
      {dw::TaskKind::report, base, "agenda", std::nullopt},
      {dw::TaskKind::reminder, base + QSet<QString>{"reminders"}, "reminders", std::nullopt},
      {dw::TaskKind::reminder, base, "agenda", std::nullopt},
      {dw::TaskKind::session, {"home"}, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    open(c.allowed);
    const QString chip = QStringLiteral("header-count-") + dw::taskKindName(c.kind);
    EXPECT_EQ(find(chip)->isEnabled(), c.page != nullptr) << qPrintable(chip);
    if (!c.page) continue;
    click(chip);
    EXPECT_EQ(nav().currentPage(), QString::fromLatin1(c.page)) << qPrintable(chip);
    EXPECT_EQ(nav().pendingFilter(), c.filter) << qPrintable(chip);
  }
}

TEST_F(WorkspaceFrameTest, EachScreenIdGetsItsPage) {
  struct Case {
    const char* id;
    const char* objectName;
    std::optional<QString> sheet;
  };
  // The host is asked first for most ids and draws cases and library. The worksheet stays a home
  // page although the host offers one, while news and clients come from the frame as the host
  // gives none. An allowed id that nobody knows falls back to a home page named after it.
  const Case cases[] = {
      {"worksheet", "home-worksheet", QStringLiteral("view")},
      {"worksheetSetup", "home-worksheetSetup", QStringLiteral("prepare")},
      {"agenda", "home-agenda", std::nullopt},
      {"mystery", "home-mystery", std::nullopt},
      {"cases", "host-cases", std::nullopt},
      {"library", "host-library", std::nullopt},
      {"news", "news-page", std::nullopt},
      {"clients", "catalog-clients", std::nullopt},
  };
  host_.ownPages = {QStringLiteral("cases"), QStringLiteral("library"), QStringLiteral("worksheet")};
  open(kOwnerScreens + QSet<QString>{"mystery"});
  for (const Case& c : cases) {
    nav().navigate(QString::fromLatin1(c.id));
    QWidget* page = frame()->currentPageWidget();
    EXPECT_EQ(page->objectName(), QString::fromLatin1(c.objectName)) << c.id;
    // Only home pages have a sheet and an agenda flag. For the others the cast gives nullptr and
    // the checks are passed over.
    if (auto* home = qobject_cast<dw::HomePage*>(page)) {
      EXPECT_EQ(home->config().initialSheet, c.sheet) << c.id;
      EXPECT_EQ(home->config().servesAgenda, QLatin1String(c.id) == QLatin1String("agenda"));
    }
  }
  // The sheet in view mode asks the host for its live worksheet; preparing never does.
  nav().navigate(QStringLiteral("worksheet"));
  EXPECT_TRUE(host_.pageAsks.contains(QStringLiteral("worksheetEmbedded")));
}

TEST_F(WorkspaceFrameTest, TheHostIsAskedForAPageOncePerContentIdentity) {
  open();
  nav().navigate(QStringLiteral("clients"));
  EXPECT_EQ(host_.pageAsks.count(QStringLiteral("clients")), 1);
  // Neither a new configuration nor a new size may build the page again. The size also changes the
  // scale, from 1.0 to about 0.87, so even a restyle has to work on the widget that is there.
  root_->update(host_.config(kOwnerScreens));
  resize(1300, 1000);
  EXPECT_EQ(host_.pageAsks.count(QStringLiteral("clients")), 1);
  QWidget* before = frame()->currentPageWidget();
  const std::size_t loads = host_.content->days.size();
  // Refresh is what does ask again: the host is told to refresh, the page is replaced by a new
  // widget and the header loads the day once more.
  click(QStringLiteral("header-refresh"));
  EXPECT_EQ(host_.pageAsks.count(QStringLiteral("clients")), 2);
  EXPECT_NE(frame()->currentPageWidget(), before);
  EXPECT_EQ(host_.refreshAll, 1);
  EXPECT_EQ(host_.content->days.size(), loads + 1);
}

TEST_F(WorkspaceFrameTest, TheWorksheetDraftSurvivesLeavingAndComingBack) {
  open();
  nav().navigate(QStringLiteral("worksheetSetup"));
  auto* preview = frame()->findChild<dw::WorksheetPreview*>();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->config().preparing);
  // The date is written through the draft the preview was given. It is found again later only if
  // the preview works on a draft kept outside itself, as this widget is gone by then.
  preview->config().draft->date = QDate(2025, 1, 5);
  preview->config().switchToViewing();
  settleLayouts();
  nav().navigate(QStringLiteral("cases"));
  nav().navigate(QStringLiteral("worksheet"));
  settleLayouts();
  auto* again = static_cast<dw::HomePage*>(frame()->currentPageWidget())->sheet();
  // The host draws no pages in this test, so the sheet shown for viewing is the frame's own
  // preview. The cast confirms it before its configuration is read.
  auto* viewed = qobject_cast<dw::WorksheetPreview*>(again);
  ASSERT_NE(viewed, nullptr);
  EXPECT_FALSE(viewed->config().preparing);
  EXPECT_EQ(viewed->config().draft->date, QDate(2025, 1, 5));
}

TEST_F(WorkspaceFrameTest, TheHeaderShowsCountsOnHomeAndATitleElsewhere) {
  open();
  EXPECT_TRUE(find<QWidget>(QStringLiteral("header-chips-area"))->isVisible());
  EXPECT_FALSE(find<QWidget>(QStringLiteral("header-title"))->isVisible());
  // Nothing has been left yet, so there is nowhere to go back to and the button is hidden.
  EXPECT_FALSE(find(QStringLiteral("header-back"))->isVisible());
  // The agenda and the worksheet are home pages and show the same word as the window title. The
  // other two show a title of their own.
  const std::pair<const char*, const char16_t*> titles[] = {
      {"agenda", u"كورفيل"}, {"worksheet", u"كورفيل"}, {"clients", u"الموكلون"}, {"library", u"المكتبة القانونية"}};
  for (const auto& [id, title] : titles) {
    nav().navigate(QString::fromLatin1(id));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("header-chips-area"))->isVisible()) << id;
    EXPECT_EQ(find<QWidget>(QStringLiteral("header-title"))->accessibleName(), QString::fromUtf16(title)) << id;
  }
  EXPECT_TRUE(find(QStringLiteral("header-back"))->isVisible());
  EXPECT_EQ(find<QLabel>(QStringLiteral("footer-text"))->text(), QStringLiteral("بيئة الاختبار • بيانات الخادم"));
}

// Home reached through another page, so the back button shows, with counts of five digits: at
// every window size the frame must fit, and zoomed in as far as it goes on the smallest, the chips
// and actions stand whole in the header beside the back button, shortened rather than scrolled.
TEST_F(WorkspaceFrameTest, TheHomeHeaderFitsItsChipsBesideTheBackButton) {
  struct Case {
    QSize size;
    int zoomSteps;
    bool chipLabels, actionLabels;
  };
  // The smallest window has a scale of 0.8 and is thus 1280 wide unscaled, more than the 1120 at
  // which labels appear on a plain home. They are still dropped here, where the back button and
  // the long counts take up room. Chip labels give way before action labels, which go only when
  // zoomed in.
  const Case cases[] = {{{1024, 640}, 0, false, true},
                        {{1024, 640}, 4, false, false},
                        {{1280, 800}, 0, true, true},
                        {{1366, 768}, 0, true, true},
                        {{1920, 1080}, 0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " zoomed " << c.zoomSteps);
    open(kOwnerScreens, c.size);
    // Four steps bring the zoom to its upper limit of 1.35.
    for (int i = 0; i < c.zoomSteps; ++i) QTest::keyClick(frame(), Qt::Key_Equal, Qt::ControlModifier);
    nav().navigate(QStringLiteral("clients"));
    nav().navigate(QStringLiteral("home"));
    // The host keeps the loads of the frames opened for earlier cases, so the last one is the load
    // this frame is waiting for.
    host_.content->answer(host_.content->days.size() - 1, {{dw::TaskKind::session, 12345},
                                                           {dw::TaskKind::administrative, 23456},
                                                           {dw::TaskKind::report, 34567},
                                                           {dw::TaskKind::reminder, 45678}});
    settleLayouts();
    // Makes sure the wide numbers are really on the chips. With dashes in their place everything
    // below would fit too easily and prove nothing.
    ASSERT_EQ(chipCount(dw::TaskKind::session), QStringLiteral("12345"));
    auto* header = find<QWidget>(QStringLiteral("workspace-header"));
    auto* area = find<QWidget>(QStringLiteral("header-chips-area"));
    auto* back = find(QStringLiteral("header-back"));
    ASSERT_TRUE(back->isVisible());
    // Chips and back button have different parents, so their boxes are moved into the header's
    // coordinates before they are compared.
    const QRect backBox(back->mapTo(header, QPoint(0, 0)), back->size());
    const QList<QAbstractButton*> chips = area->findChildren<QAbstractButton*>();
    // Fixed in number, so that a button left out to save room fails here and does not merely
    // shorten the loop.
    ASSERT_EQ(chips.size(), 6);
    for (const QAbstractButton* chip : chips) {
      const QRect box(chip->mapTo(header, QPoint(0, 0)), chip->size());
      EXPECT_TRUE(chip->isVisible()) << chip->objectName().toStdString();
      // Checked besides the header's own bounds, because a chip can lie inside the header and
      // still be cut off by the row that holds it.
      EXPECT_TRUE(area->rect().contains(QRect(chip->mapTo(area, QPoint(0, 0)), chip->size())))
          << chip->objectName().toStdString() << " is cut by its row";
      EXPECT_TRUE(header->rect().contains(box)) << chip->objectName().toStdString();
      EXPECT_FALSE(box.intersects(backBox)) << chip->objectName().toStdString() << " runs under the back button";
    }
    for (const QScrollBar* bar : header->findChildren<QScrollBar*>()) EXPECT_FALSE(bar->isVisible());
    // A label left out is in the tooltip, which the check of cut texts reads.
    const QStringList faults = corvel::testing::cutTexts(header) + corvel::testing::layoutFaults(header) +
                               corvel::testing::overlappingNeighbours(header);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(find(QStringLiteral("header-count-session"))->text().contains(QStringLiteral("جلسات")), c.chipLabels);
    // The tooltip of an action is filled only when its label has been left out, so an empty one
    // means the label is shown.
    EXPECT_EQ(find(QStringLiteral("header-activity"))->toolTip().isEmpty(), c.actionLabels);
  }
}

TEST_F(WorkspaceFrameTest, StatusActionsLightUpAndOpenTheirScreens) {
  open();
  auto* notifications = find(QStringLiteral("header-notifications"));
  EXPECT_FALSE(notifications->property("lit").toBool());
  dw::WorkspaceAppConfig lit = host_.config(kOwnerScreens);
  lit.hasUnreadNotifications = true;
  root_->update(lit);
  // Looked up again after the update and not read through the earlier pointer. Only the unread
  // notifications were set, so the activity button must stay unlit.
  EXPECT_TRUE(find(QStringLiteral("header-notifications"))->property("lit").toBool());
  EXPECT_FALSE(find(QStringLiteral("header-activity"))->property("lit").toBool());
  click(QStringLiteral("header-activity"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("activity"));
}

// --- Sidebar and root ------------------------------------------------------------------------

TEST_F(WorkspaceFrameTest, AGroupWithItsHubIsAPlainItemAndOneWithoutListsItsScreensUnderAToggle) {
  // Three kinds of group in one account: office has its hub, agenda has only one of its screens
  // and not the hub, and community has nothing.
  QSet<QString> allowed = {"home", "office", "worksheet"};
  open(allowed);
  EXPECT_NE(find(QStringLiteral("nav-office")), nullptr);
  EXPECT_EQ(find(QStringLiteral("toggle-office")), nullptr);
  EXPECT_EQ(find(QStringLiteral("nav-clients")), nullptr);
  EXPECT_EQ(find(QStringLiteral("nav-community")), nullptr) << "nothing of the group is permitted";

  auto* toggle = find(QStringLiteral("toggle-agenda"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->toolTip(), QStringLiteral("إظهار عناصر أجندة المكتب"));
  EXPECT_EQ(find(QStringLiteral("nav-worksheet")), nullptr);
  click(QStringLiteral("toggle-agenda"));
  EXPECT_NE(find(QStringLiteral("nav-worksheet")), nullptr);
  // The open group lists only what the account may open: worksheetSetup belongs to it but is not
  // allowed here.
  EXPECT_EQ(find(QStringLiteral("nav-worksheetSetup")), nullptr);
  EXPECT_EQ(find(QStringLiteral("toggle-agenda"))->toolTip(), QStringLiteral("إخفاء عناصر أجندة المكتب"));
  // The agenda screen itself is not allowed, so the group's title does not navigate. It works as a
  // second toggle and closes the list again.
  click(QStringLiteral("nav-agenda"));
  EXPECT_EQ(find(QStringLiteral("nav-worksheet")), nullptr);

  click(QStringLiteral("nav-office"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("office"));
  nav().navigate(QStringLiteral("worksheet"));
  EXPECT_TRUE(nav().expandedSections().contains(QStringLiteral("agenda")));
  EXPECT_NE(find(QStringLiteral("nav-worksheet")), nullptr) << "opening a screen of a group opens the group";
}

TEST_F(WorkspaceFrameTest, TheLibraryItemIsAlwaysDrawnAndRefusedWithoutTheScreen) {
  open({"home"});
  // The item is drawn although the account lacks the screen, and the refusal comes only on the
  // click, with the same note as any other refused navigation.
  click(QStringLiteral("nav-library"));
  EXPECT_EQ(note(), QStringLiteral("هذا القسم غير متاح لحسابك"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("home"));
  EXPECT_EQ(find(QStringLiteral("nav-settings")), nullptr);
  EXPECT_EQ(find(QStringLiteral("nav-logout")), nullptr) << "a host without sign-out offers none";
}

TEST_F(WorkspaceFrameTest, SettingsIsSelectedOnItsOwnPages) {
  open();
  // One menu item stands for four pages: the last three have no item of their own to be selected.
  for (const char* id : {"settings", "password", "officeProfile", "help"}) {
    nav().navigate(QString::fromLatin1(id));
    EXPECT_TRUE(find(QStringLiteral("nav-settings"))->property("selected").toBool()) << id;
  }
  nav().navigate(QStringLiteral("clients"));
  EXPECT_FALSE(find(QStringLiteral("nav-settings"))->property("selected").toBool());
}

TEST_F(WorkspaceFrameTest, TheAvatarShowsALoadedPhotoElseThePersonIcon) {
  QList<QUrl> asked;
  // The loader is set for the whole process and not for one frame. It notes each address, so the
  // test can tell a picture that failed from one that was never asked for.
  dw::setImageLoader([&asked](const QUrl& url, int) {
    asked.append(url);
    if (url.path().endsWith(QLatin1String("broken.png")))
      return dw::failedFuture<QImage>(std::make_exception_ptr(std::runtime_error("no picture")));
    QImage logo(20, 20, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    return dw::readyFuture(logo);
  });
  struct Case {
    const char* photo;
    bool picture;
    bool loads;
  };
  // The text is trimmed before use, so one of blanks counts as no photo and the padded address
  // still loads. A file address is not passed to the loader at all. A picture that fails to load
  // is asked for once and leaves the icon in place.
  const Case cases[] = {{"   ", false, false},
                        {" https://cdn.example/logo.png ", true, true},
                        {"https://cdn.example/broken.png", false, true},
                        {"file:///etc/passwd", false, false}};
  for (const Case& c : cases) {
    asked.clear();
    dw::WorkspaceAppConfig config = host_.config(kOwnerScreens);
    config.identity.photo = QString::fromLatin1(c.photo);
    root_ = std::make_unique<dw::DesktopWorkspaceApp>(config);
    root_->show();
    settleLayouts();
    EXPECT_EQ(find<QWidget>(QStringLiteral("sidebar-avatar"))->property("showsPicture").toBool(), c.picture) << c.photo;
    EXPECT_EQ(asked.size(), c.loads ? 1 : 0) << c.photo;
  }
  // The loader refers to a list local to this test, so it must be removed before the list goes, or
  // a later test would write into freed memory.
  dw::setImageLoader({});
}

TEST_F(WorkspaceFrameTest, TwoQuickBadgeTapsStartOneLogoChangeAndAFailureShowsRed) {
  open();
  auto* badge = find(QStringLiteral("sidebar-change-logo"));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->toolTip(), QStringLiteral("تغيير شعار المكتب"));
  click(QStringLiteral("sidebar-change-logo"));
  // The first change is still unanswered, so this click must be ignored. Otherwise the host would
  // count two and the first promise would be lost.
  click(QStringLiteral("sidebar-change-logo"));
  EXPECT_EQ(host_.logoChanges, 1);
  EXPECT_TRUE(frame()->changingLogo());
  host_.logo->addResult(QStringLiteral("تم تحديث الشعار"));
  host_.logo->finish();
  settleLayouts();
  EXPECT_FALSE(frame()->changingLogo());
  EXPECT_EQ(note(), QStringLiteral("تم تحديث الشعار"));

  // The finished change has freed the badge again, so this click starts a new one with a new
  // promise, which is then made to fail.
  click(QStringLiteral("sidebar-change-logo"));
  host_.logo->setException(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("تعذّر رفع الشعار"))));
  host_.logo->finish();
  settleLayouts();
  const QList<QLabel*> notes = root_->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
  ASSERT_FALSE(notes.isEmpty());
  EXPECT_EQ(notes.last()->text(), QStringLiteral("تعذّر رفع الشعار"));
  // The note keeps its ground colour in the ToolTipBase role of its palette, so the colour can be
  // checked without drawing it.
  EXPECT_EQ(notes.last()->palette().color(QPalette::ToolTipBase).rgba(), dw::tokens::failureGround);
}

TEST_F(WorkspaceFrameTest, WithoutALogoChangeTheBadgeOpensTheOfficeProfileAndATeamMemberHasNone) {
  // Set before open, because the configuration decides then whether to offer a logo change.
  host_.hasLogoChange = false;
  open();
  click(QStringLiteral("sidebar-change-logo"));
  EXPECT_EQ(nav().currentPage(), QStringLiteral("officeProfile"));

  QSet<QString> member = kOwnerScreens;
  member.remove(QStringLiteral("officeProfile"));
  dw::WorkspaceAppConfig config = host_.config(member);
  config.identity.teamName = QStringLiteral(" مكتب النور ");
  root_->update(config);
  // With neither a logo change nor the office profile the badge would have nothing to do, so it is
  // not built.
  EXPECT_EQ(find(QStringLiteral("sidebar-change-logo")), nullptr);
  // The team name was given with blanks on both sides and appears trimmed inside the role text.
  EXPECT_EQ(find<QLabel>(QStringLiteral("sidebar-role"))->text(), QStringLiteral("عضو في فريق عمل مكتب النور"));
}

TEST_F(WorkspaceFrameTest, DarkModeAndTextScaleAreReadOnceAndTheSettersApplyBeforeTellingTheHost) {
  dw::WorkspaceAppConfig config = host_.config(kOwnerScreens);
  config.darkMode = true;
  config.textScale = 2.0;
  root_ = std::make_unique<dw::DesktopWorkspaceApp>(config);
  host_.root = root_.get();
  root_->show();
  EXPECT_TRUE(root_->darkMode());
  // A scale of 2.0 is over the upper limit and is held at 1.25.
  EXPECT_DOUBLE_EQ(root_->textScale(), 1.25);
  EXPECT_TRUE(dw::tokensFor(frame()).isDark());

  config.darkMode = false;
  config.textScale = 1.0;
  // These values are only a starting point. An update that carries others must not undo what the
  // user has set since, so both stay as they were.
  root_->update(config);
  EXPECT_TRUE(root_->darkMode());
  EXPECT_DOUBLE_EQ(root_->textScale(), 1.25);

  root_->setDarkMode(false);
  // Exactly one entry: neither the dark start nor the update was reported, only the call of the
  // setter. The list below it shows that the root was already light when the host heard of it.
  EXPECT_EQ(host_.darkModes, QList<bool>{false});
  EXPECT_EQ(host_.darkModeOfRootWhenTold, QList<bool>{false});
  EXPECT_FALSE(dw::tokensFor(frame()).isDark());
  root_->setTextScale(0.85);
  EXPECT_EQ(host_.textScales, QList<double>{0.85});
  EXPECT_DOUBLE_EQ(frame()->metrics().textScale, 0.85);
  EXPECT_EQ(root_->locale().language(), QLocale::Arabic);
  EXPECT_EQ(root_->windowTitle(), QStringLiteral("كورفيل"));
}

// The first page is built on a later turn of the loop than the frame, and every page after it
// when it is opened: each must be drawn in the theme the root carries by then.
TEST_F(WorkspaceFrameTest, PagesBuiltAfterTheFrameTakeTheThemeOfTheirMoment) {
  // Gives an invalid colour when the page or its subtitle is not there yet, so a page that was
  // never built fails the comparison and does not crash the test.
  const auto subtitleColour = [this]() -> QColor {
    QWidget* page = frame()->currentPageWidget();
    auto* subtitle = page ? page->findChild<QLabel*>(QStringLiteral("pageHeroSubtitle")) : nullptr;
    return subtitle ? subtitle->palette().color(QPalette::WindowText) : QColor();
  };
  dw::WorkspaceAppConfig config = host_.config(kOwnerScreens);
  config.darkMode = true;
  root_ = std::make_unique<dw::DesktopWorkspaceApp>(config);
  host_.root = root_.get();
  // A height at which the frame keeps the scale it starts with: no later restyle covers a miss.
  root_->resize(1440, 900);
  root_->show();
  settleLayouts();
  const QColor dark = dw::rgba(dw::workspaceDarkTheme().tokens.bodyText);
  const QColor light = dw::rgba(dw::workspaceTheme().tokens.bodyText);
  // If both themes had the same colour for this text, the comparisons below would hold whatever
  // theme the page was drawn in.
  ASSERT_NE(dark, light);
  EXPECT_EQ(subtitleColour(), dark);

  root_->setDarkMode(false);
  // Leaves home and returns, so that the page measured is one opened after the change to light.
  nav().navigate(QStringLiteral("cases"));
  nav().navigate(QStringLiteral("home"));
  settleLayouts();
  EXPECT_EQ(subtitleColour(), light);
}

TEST_F(WorkspaceFrameTest, AnUpdateKeepsHistoryZoomAndPageMemory) {
  open();
  nav().navigate(QStringLiteral("cases"));
  // The memory takes values of any type, and a page must read back the same type it stored. The 7
  // is an int here and is read as one below.
  nav().pageMemory().insert(QStringLiteral("cases"), 7);
  nav().changeZoom(0.1);
  dw::WorkspaceAppConfig next = host_.config(kOwnerScreens);
  next.identity.displayName = QStringLiteral("أ. سارة علي");
  next.connection.footerText = QStringLiteral("غير متصل بالإنترنت • آخر نسخة محفوظة على الجهاز");
  root_->update(next);
  EXPECT_EQ(nav().history(), QStringList{QStringLiteral("home")});
  EXPECT_NEAR(nav().zoom(), 1.1, 1e-9);
  // any_cast throws when the entry is gone or has another type, so a memory lost in the update
  // fails the test here as well.
  EXPECT_EQ(std::any_cast<int>(nav().pageMemory().value(QStringLiteral("cases"))), 7);
  EXPECT_EQ(find<QLabel>(QStringLiteral("footer-text"))->text(), next.connection.footerText);
  EXPECT_EQ(find<QLabel>(QStringLiteral("sidebar-name"))->toolTip(), QStringLiteral("أ. سارة علي"));
}

}  // namespace
