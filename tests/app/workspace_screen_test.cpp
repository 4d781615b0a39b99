/*
 * Drives WorkspaceScreen as a shown widget over a scripted test server and checks what an account
 * sees, which requests are sent and what the host callbacks answer. A typical test scripts replies
 * on server_, opens a screen for a made-up account, then reaches the frame through root()->frame()
 * and the callbacks through the connection in its config. Callbacks return futures, so results are
 * awaited before they are read. Sign-in changes come either from the real AuthCubit or from a
 * session holder the test publishes to directly. The closing test calls refusedChangeText as a
 * plain function, with neither fixture nor window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "corvel/app/app.h"
#include "corvel/app/startup.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/widgets/phone_required_gate.h"
#include "corvel/features/settings/domain/display_settings_use_cases.h"
#include "corvel/features/workspace/domain/local_action_required.h"
#include "corvel/features/workspace/presentation/change_watch_cubit.h"
#include "corvel/features/workspace/presentation/live_worksheet.h"
#include "corvel/features/workspace/presentation/workspace_bindings.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/models/user_model.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/network/network_fixture.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

using namespace corvel;
using namespace corvel::testing;
namespace dw = desktop_workspace;

namespace {

// Two calls with the same arguments give separate objects with equal values, so a test can tell
// "same account" from "same pointer". The display name and office name are fixed; the type, id and
// permissions decide how accounts differ here.
std::shared_ptr<const SessionUser> officeMember(const QString& type, const QString& id = QStringLiteral("17"),
                                            Json permissions = Json::object()) {
  auto user = std::make_shared<SessionUser>();
  user->id = id;
  user->name = QStringLiteral("أحمد سالم");
  user->userType = type;
  user->officeName = QStringLiteral("مكتب سالم");
  user->permissions = std::move(permissions);
  return user;
}

// Makes publish() callable from a test, so a sign-in state can be pushed at an exact moment
// without a cubit or a login request. It starts as AuthChecking, so nobody is signed in until the
// first set().
class ScreenSession : public AuthStateHolder {
 public:
  ScreenSession() : AuthStateHolder(AuthChecking{}) {}
  void set(AuthState state) { publish(std::move(state)); }
};

// Stands in for the system's share sheet. The text is recorded before the answer is given, so a
// refused share leaves an entry too and the sharing test counts both attempts.
class SharePlatform final : public PlatformServices {
 public:
  bool openUrl(const QUrl&) override { return false; }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString& text) override {
    shared << text;
    return available;
  }
  // False means sharing is refused until a test flips it. The test keeps its own shared_ptr to the
  // object, so it can do that while the screen is already open.
  bool available = false;
  QStringList shared;
};

// Keeps notices instead of showing them. Title and body are joined as "title | body" so that one
// string comparison covers both, and clicks holds the handler for the notice at the same index
// without running it.
class RecordedToasts final : public NotificationBackend {
 public:
  void notify(const QString& title, const QString& body, std::function<void()> onClick) override {
    shown << title + QStringLiteral(" | ") + body;
    clicks.push_back(std::move(onClick));
  }
  QStringList shown;
  std::vector<std::function<void()>> clicks;
};

// The message a host callback's future failed with; empty when it succeeded.
template <typename T>
QString hostFailureOf(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  try {
    // The future has already finished, so this does not block; it is called because QFuture
    // rethrows the stored exception here. Only WorkspaceActionException becomes a message, and
    // another exception type would escape and fail the test. The future is a copy sharing its
    // state with the caller's, which can still read result() afterwards.
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& e) {
    return e.message();
  }
  return {};
}

ApiSettings apiSettingsFor(const QString& host) {
  ApiSettings settings;
  settings.baseUrl = QStringLiteral("https://") + host + QStringLiteral("/api");
  settings.acceptedHosts = {QStringLiteral("api.office.test"), QStringLiteral("test.api.office.test")};
  settings.platformHost = QStringLiteral("platform.office.test");
  settings.uploadPrefix = QStringLiteral("https://api.office.test/uploads");
  return settings;
}

// Holds what a screen needs to outlive it: the registry, the session it is given by pointer and
// the sign-out counter. Widgets handed to show() belong to windows_.
class WorkspaceScreenTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    // Set for each test, which also undoes the switch to the test host made by the footer test.
    AppConfig::setSettingsForTesting(apiSettingsFor(QStringLiteral("api.office.test")));
    // Two registries are filled: this one is passed to the screens and read by the tests, the
    // process-wide one serves code that is given no registry.
    setupDependencies(registry_);
    setupDependencies(di::Registry::instance());  // the row sources look their use cases up there
  }
  void TearDown() override {
    // The screens hold a pointer to session_ and were given registry_, so they go first, while
    // those and the network fixture still exist. Pending events then run before the doubles are
    // taken away.
    windows_.clear();
    QCoreApplication::processEvents();
    // Platform services and the notice backend are process-wide, so a test's doubles would
    // otherwise still be in place when the next test starts.
    setPlatformServices(nullptr);
    DesktopAlerts::setBackend(nullptr);
    NetworkTest::TearDown();
  }

  // A shown workspace screen over the test session.
  WorkspaceScreen* open(std::shared_ptr<const SessionUser> user, bool offline = false) {
    // The state is published and also passed to the constructor, so the session and the screen
    // agree from the start. A second open() in one test publishes the new account to the same
    // session that earlier screens still listen to. The returned pointer is owned by windows_ and
    // is valid only until that is cleared.
    session_.set(AuthSignedIn{user, offline});
    auto* screen = new WorkspaceScreen(AuthSignedIn{user, offline}, &session_, [this] { return signOut(); },
                                       registry_);
    show(screen);
    return screen;
  }
  void show(QWidget* widget) {
    // Takes ownership, so callers must not delete the widget. The size is fixed before the first
    // show so that layouts and snapshots do not depend on a default window size.
    windows_.emplace_back(widget);
    widget->resize(1440, 1000);
    widget->show();
    settleLayouts();
  }
  // The account as the device stores it after sign-in (the worksheet's own check reads it).
  static void storeAccount(const QString& type) {
    // The stored id is 17 whatever the screen's account is; the refusal test, for instance, opens
    // its screen as id 40. Only the user type is varied, so that is what must match the account
    // under test.
    const Json stored{{"id", 17},
                      {"name", "أحمد سالم"},
                      {"email", "owner@office.test"},
                      {"created_at", "2024-01-01T10:00:00Z"},
                      {"updated_at", "2024-02-01T10:00:00Z"},
                      {"user_type", json::toStd(type)}};
    // Runs to completion before returning, so the session is stored by the time a worksheet
    // callback looks for it.
    runSync(AuthStorageService::startSession(UserModel::fromJson(stored), QStringLiteral("tok"), false));
  }
  // Counts the call and finishes at once. The session is left signed in, so a test can tell that
  // sign-out was requested without the screen being replaced.
  QCoro::Task<void> signOut() {
    ++signOuts_;
    co_return;
  }

  static QString footerOf(const QWidget* root) {
    auto* label = root->findChild<QLabel*>(QStringLiteral("footer-text"));
    return label ? label->text() : QStringLiteral("<none>");
  }
  // Returns a copy taken at the moment of the call; later changes to the frame's config do not
  // reach it. The screen must have a root, which is not the case once a forced update has replaced
  // the workspace.
  static dw::WorkspaceConnection connectionOf(const WorkspaceScreen* screen) {
    return screen->root()->frame()->config().connection;
  }

  di::Registry registry_;
  ScreenSession session_;
  // Declared after registry_ and session_, so even without TearDown the widgets would be destroyed
  // before the objects they refer to.
  std::vector<std::unique_ptr<QWidget>> windows_;
  int signOuts_ = 0;
};

// Sidebar ids expected for an Owner and expected to be absent for an AdminEmployee; both tests
// read this one list.
const QStringList kOwnerOnlyGroups = {QStringLiteral("ai"), QStringLiteral("accounts")};

// An id may appear as a page item or as an expandable group, so either object name counts: "ai"
// matches "nav-ai" or "toggle-ai". The search covers hidden children too, so this tells whether
// the entry exists, not whether it is on screen.
bool sidebarOffers(const QWidget* root, const QString& id) {
  return root->findChild<QWidget*>(QStringLiteral("nav-") + id) ||
         root->findChild<QWidget*>(QStringLiteral("toggle-") + id);
}

}  // namespace

// --- The root view with the application's pages ------------------------------------------------

TEST_F(WorkspaceScreenTest, AnOwnerSigningInGetsTheWholeWorkspaceAndTheFooterFollowsTheServer) {
  // Uses the real AuthCubit instead of session_, because the end of the test follows the sign-out
  // through to the server.
  auto cubit = registry_.get<AuthCubit>();
  auto* app = new CorvelApp(cubit.get(), Startup::defaultPages(registry_));
  show(app);
  runSync(cubit->start());  // nothing stored: the sign-in page
  ASSERT_EQ(app->content()->objectName(), QStringLiteral("signedOutShell"));

  // Hands the user straight to the cubit, so no login reply has to be scripted.
  cubit->signedIn(*officeMember(QStringLiteral("Owner")));
  settleLayouts();
  auto* screen = qobject_cast<WorkspaceScreen*>(app->content());
  ASSERT_NE(screen, nullptr);
  for (const QString& id : QStringList{QStringLiteral("office"), QStringLiteral("agenda"), QStringLiteral("library"),
                                       QStringLiteral("settings"), QStringLiteral("logout")} +
                               kOwnerOnlyGroups)
    EXPECT_TRUE(sidebarOffers(screen, id)) << qPrintable(id);
  EXPECT_EQ(footerOf(screen), kWorkspaceProductionFooter);
  saveSnapshot(app, QStringLiteral("workspace_owner"));

  // The first change check ends with the activity log; an answer still on its way would report the
  // server reachable again.
  ASSERT_NO_THROW(waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/owner/activity-logs")).empty(); }));
  // The wait above ends when the request is seen, not when its reply has been handled. The pause
  // lets the reply land and the cancel drops stragglers, so nothing flips the state back after the
  // report below.
  QTest::qWait(50);
  ApiHelper::cancelInFlight();
  settleLayouts();
  // The argument is the offline flag: true brings the offline footer and false brings the server's
  // footer back.
  ServerReachability::instance().report(true);
  ASSERT_NO_THROW(waitUntil([&] { return footerOf(screen) == kWorkspaceOfflineFooter; })) << "offline";
  // Counted while offline, so that the difference measured later comes only from the return
  // online.
  const std::size_t checks = server_.requestsTo(QStringLiteral("/api/notifications")).size();
  ServerReachability::instance().report(false);
  ASSERT_NO_THROW(waitUntil([&] { return footerOf(screen) == kWorkspaceProductionFooter; })) << "online";
  ASSERT_NO_THROW(waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/notifications")).size() > checks; }))
      << "a check when back online";
  // The wait above is satisfied by the first extra request. This pause gives an unwanted second
  // one time to arrive, without which the exact count below would prove little.
  QTest::qWait(50);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/notifications")).size(), checks + 1)
      << "back online forces one change check";
  EXPECT_EQ(app->content(), screen) << "the offline flag keeps the screen";

  auto* logout = screen->findChild<QAbstractButton*>(QStringLiteral("nav-logout"));
  ASSERT_NE(logout, nullptr);
  QTest::mouseClick(logout, Qt::LeftButton, Qt::NoModifier, logout->rect().center());
  waitUntil([&] { return std::holds_alternative<AuthSignedOut>(cubit->state()); });
  EXPECT_FALSE(server_.requestsTo(QStringLiteral("/api/logout")).empty()) << "the server is told";
}

// The groups an account may not have are left out of the sidebar, but the library item is still
// there and is refused on click: a note appears and the current page stays "home".
TEST_F(WorkspaceScreenTest, AnAdminEmployeeGetsNoAiOrAccountsAndIsRefusedTheLibrary) {
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("AdminEmployee"), QStringLiteral("40")));
  for (const QString& id : kOwnerOnlyGroups) EXPECT_FALSE(sidebarOffers(screen, id)) << qPrintable(id);
  saveSnapshot(screen, QStringLiteral("workspace_admin_employee"));
  auto* library = screen->findChild<QAbstractButton*>(QStringLiteral("nav-library"));
  ASSERT_NE(library, nullptr);
  QTest::mouseClick(library, Qt::LeftButton, Qt::NoModifier, library->rect().center());
  settleLayouts();
  const auto notes = screen->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
  ASSERT_FALSE(notes.isEmpty());
  // The newest note is the last child found, so an earlier note would not be mistaken for the
  // answer to this click.
  EXPECT_EQ(notes.last()->text(), QStringLiteral("هذا القسم غير متاح لحسابك"));
  EXPECT_EQ(screen->root()->frame()->navigator().currentPage(), QStringLiteral("home"));
}

TEST_F(WorkspaceScreenTest, EveryAccountReadsTheTermsOfUseFromTheHelpAndSettingsHubs) {
  const auto click = [](QWidget* widget) {
    // A failed ASSERT inside a lambda leaves only the lambda. The test itself goes on, and the
    // page checks after the click then fail as well.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    settleLayouts();
  };
  // The id is the same in each round, so the user type is the only thing that differs between the
  // three accounts.
  for (const char* type : {"Owner", "LawyerEmployee", "AdminEmployee"}) {
    SCOPED_TRACE(type);
    WorkspaceScreen* screen = open(officeMember(QString::fromLatin1(type), QStringLiteral("40")));
    dw::DesktopWorkspace* frame = screen->root()->frame();
    // Two routes to the same page are tried: a tile on the help hub, then an item inside the
    // "about" section of the settings, which has to be opened first.
    frame->navigate(QStringLiteral("help"));
    settleLayouts();
    click(screen->findChild<QWidget*>(QStringLiteral("destination-terms")));
    EXPECT_EQ(frame->navigator().currentPage(), QStringLiteral("terms"));
    ASSERT_NE(frame->currentPageWidget()->findChild<QWidget*>(QStringLiteral("legal-text-page")), nullptr);

    frame->navigate(QStringLiteral("settings"));
    settleLayouts();
    click(screen->findChild<QWidget*>(QStringLiteral("settings-section-about")));
    click(screen->findChild<QWidget*>(QStringLiteral("settings-item-شروط الاستخدام")));
    EXPECT_EQ(frame->navigator().currentPage(), QStringLiteral("terms"));
    // Closes this round's screen before the next account is published on the shared session.
    windows_.clear();
  }
}

// Offline takes precedence over the host: with the test host configured, the flag still gives the
// offline text, and the test-server text appears only while online.
TEST_F(WorkspaceScreenTest, TheFooterNamesTheTestServerByItsHost) {
  EXPECT_EQ(workspaceFooterText(false), kWorkspaceProductionFooter);
  EXPECT_EQ(workspaceFooterText(true), kWorkspaceOfflineFooter);
  AppConfig::setSettingsForTesting(apiSettingsFor(QStringLiteral("test.api.office.test")));
  EXPECT_EQ(workspaceFooterText(false), kWorkspaceTestFooter);
  EXPECT_EQ(workspaceFooterText(true), kWorkspaceOfflineFooter);
}

// --- The account's frame ------------------------------------------------------------------------

TEST_F(WorkspaceScreenTest, ARevalidatedUserKeepsTheFrameAndAnotherAccountGetsANewOne) {
  // Builds the app over session_ so the test decides exactly which state is published and when,
  // while CorvelApp decides whether the page is kept or replaced.
  RootPages pages;
  pages.workspace = [this](const AuthSignedIn& signedIn) -> QWidget* {
    return new WorkspaceScreen(signedIn, &session_, [this] { return signOut(); }, registry_);
  };
  auto* app = new CorvelApp(&session_, pages);
  show(app);
  const auto first = officeMember(QStringLiteral("Owner"));
  session_.set(AuthSignedIn{first, false});
  auto* screen = qobject_cast<WorkspaceScreen*>(app->content());
  ASSERT_NE(screen, nullptr);
  dw::DesktopWorkspaceApp* root = screen->root();
  ChangeWatchCubit* watch = screen->changeWatch();
  // Gives the frame some state of its own, a visited page and a zoom of 1.0 + 0.1 = 1.1, so that a
  // kept frame can be told from a rebuilt one.
  root->frame()->navigator().navigate(QStringLiteral("news"));
  root->frame()->navigator().changeZoom(0.1);

  // A copy with only the name changed: host, type and id still give the root key
  // "api.office.test:Owner:17", so the frame must be kept and only its identity updated.
  auto renamed = std::make_shared<SessionUser>(*first);
  renamed->name = QStringLiteral("أحمد سالم المحامي");
  session_.set(AuthSignedIn{renamed, false});
  settleLayouts();
  ASSERT_EQ(app->content(), screen) << "the same page takes the revalidated user";
  ASSERT_EQ(screen->root(), root);
  // History holds the page that was left for "news". Finding "home" there shows that the earlier
  // navigation survived the new user.
  EXPECT_EQ(root->frame()->navigator().history(), QStringList{QStringLiteral("home")});
  // Compared with a tolerance because the zoom is a floating-point sum.
  EXPECT_NEAR(root->frame()->navigator().zoom(), 1.1, 1e-9);
  EXPECT_EQ(root->frame()->config().identity.displayName, renamed->name);
  EXPECT_EQ(screen->changeWatch(), watch);

  // Same type but id 18, so the root key differs and a new frame is built with the page and zoom
  // back at their starting values. The screen around it stays.
  session_.set(AuthSignedIn{officeMember(QStringLiteral("Owner"), QStringLiteral("18")), false});
  settleLayouts();
  EXPECT_EQ(app->content(), screen);
  ASSERT_NE(screen->root(), root) << "another account's frame starts afresh";
  EXPECT_EQ(screen->root()->frame()->navigator().currentPage(), QStringLiteral("home"));
  EXPECT_EQ(screen->root()->frame()->navigator().zoom(), 1.0);
  EXPECT_EQ(screen->changeWatch(), watch) << "the change watch lives as long as the screen";

  // The id stays 18, so the change of type alone moves the app off the workspace. Only pointer
  // values are compared; the old screen must not be used after this.
  session_.set(AuthSignedIn{officeMember(QStringLiteral("ClientIndividual"), QStringLiteral("18")), false});
  EXPECT_NE(app->content(), screen) << "a client account is not handed to the workspace";
}

// The key has the form host:type:id. Owner 17 and LawyerEmployee 17 share a number but are
// different accounts, so the type has to be part of it.
TEST_F(WorkspaceScreenTest, RootKeysTellAccountsApartByHostTypeAndId) {
  const auto owner = officeMember(QStringLiteral("Owner"), QStringLiteral("17"));
  EXPECT_EQ(workspaceRootKey(*owner), QStringLiteral("api.office.test:Owner:17"));
  EXPECT_NE(workspaceRootKey(*officeMember(QStringLiteral("LawyerEmployee"), QStringLiteral("17"))),
            workspaceRootKey(*owner));
}

TEST_F(WorkspaceScreenTest, GoingOfflineAndBackRebuildsTheFooterInPlace) {
  const auto owner = officeMember(QStringLiteral("Owner"));
  WorkspaceScreen* screen = open(owner);
  dw::DesktopWorkspaceApp* root = screen->root();
  // The footer is read straight after publishing, without settling layouts, so the screen must
  // apply the state within the set() call.
  session_.set(AuthSignedIn{owner, true});
  EXPECT_EQ(footerOf(screen), kWorkspaceOfflineFooter);
  session_.set(AuthSignedIn{owner, false});
  EXPECT_EQ(footerOf(screen), kWorkspaceProductionFooter);
  EXPECT_EQ(screen->root(), root);
}

// --- Host callbacks -------------------------------------------------------------------------------

TEST_F(WorkspaceScreenTest, LiveRowsOfScreensOutsideTheAccountAreRefusedWithoutARequest) {
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("AdminEmployee"), QStringLiteral("40")));
  const dw::WorkspaceAppConfig config = screen->root()->frame()->config();
  // The refusal comes through the returned future as a failure, not as an exception from the call
  // itself, and it has to happen before any request for employees is made.
  for (const char* id : {"employees", "worksheetEmployees"})
    EXPECT_EQ(hostFailureOf(config.screenRows(QString::fromLatin1(id))), kScreenNotAllowed) << id;
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/employees_for_tasks")).empty());

  // The counterpart to the refusals: the same account may load this screen, and its request does
  // reach the server. This shows that the refusal depends on the screen id and not on the callback
  // as a whole.
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/judicial-distributions"), 200,
                 Json{{"success", true}, {"data", Json::array()}});
  EXPECT_EQ(hostFailureOf(config.screenRows(QStringLiteral("judicial"))), QString());
  EXPECT_FALSE(server_.requestsTo(QStringLiteral("/api/judicial-distributions")).empty());

  // Stored rows behave differently from live ones: for a screen the account may not open the
  // future succeeds with an empty list instead of failing.
  auto saved = connectionOf(screen).savedScreenRows(QStringLiteral("employees"));
  waitUntil([&] { return saved.isFinished(); });
  EXPECT_TRUE(saved.result().isEmpty());
}

TEST_F(WorkspaceScreenTest, SharingFailsWhereTheSystemHasNoShareSheet) {
  auto platform = std::make_shared<SharePlatform>();
  setPlatformServices(platform);
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  const dw::WorkspaceConnection connection = connectionOf(screen);
  EXPECT_EQ(hostFailureOf(connection.shareText(QStringLiteral("نص"))), kSharingUnavailable);
  // The connection was taken before this change and is not fetched again, so the callback must ask
  // the platform on every call rather than remember the first answer.
  platform->available = true;
  EXPECT_EQ(hostFailureOf(connection.shareText(QStringLiteral("نص"))), QString());
  EXPECT_EQ(platform->shared, (QStringList{QStringLiteral("نص"), QStringLiteral("نص")}));
}

TEST_F(WorkspaceScreenTest, JudicialAgendasNeedBothFieldsAndOnlyAgendaChangesReloadTheFrame) {
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  const dw::WorkspaceConnection connection = connectionOf(screen);
  // The first field holds only spaces and the link is filled in, so this checks that blank text
  // counts as missing and that one missing field is enough to stop the request.
  EXPECT_EQ(hostFailureOf(connection.addJudicialAgenda(QStringLiteral("  "), QStringLiteral("https://x.test"))),
            QStringLiteral("يرجى ملء كافة الحقول"));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/judicial-agendas/add")).empty());

  // Of the four notices below, client and opponent are expected to be ignored while session and
  // all pass, which gives 2.
  int reloads = 0;
  QObject::connect(connection.dataChanges, &dw::SignalStream::received, [&] { ++reloads; });
  RefreshService::instance().notify(RefreshType::client);
  RefreshService::instance().notify(RefreshType::opponent);
  RefreshService::instance().notify(RefreshType::session);
  RefreshService::instance().notify(RefreshType::all);
  // Lets notices delivered later arrive before the count is read.
  settleLayouts();
  EXPECT_EQ(reloads, 2);
}

TEST_F(WorkspaceScreenTest, TheLogoutItemRunsTheUsersSignOutAndThePhoneGateWrapsTheFrame) {
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  // Goes through the frame's own logout callback, which must call the function given to the
  // screen's constructor exactly once.
  auto future = connectionOf(screen).logout();
  waitUntil([&] { return future.isFinished(); });
  EXPECT_EQ(signOuts_, 1);
  EXPECT_NE(screen->findChild<PhoneRequiredGate*>(), nullptr);
}

// An alert is checked against the account before the frame hears of it. A refused one therefore
// changes neither the page nor the notes, unlike a click on a refused sidebar item, which does
// leave a note.
TEST_F(WorkspaceScreenTest, AToastOpensOnlyScreensTheAccountMayOpen) {
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("LawyerEmployee"), QStringLiteral("40")));
  dw::WorkspaceNavigator& navigator = screen->root()->frame()->navigator();
  screen->openFromAlert(QStringLiteral("activity"));
  settleLayouts();
  EXPECT_EQ(navigator.currentPage(), QStringLiteral("activity"));
  screen->openFromAlert(QStringLiteral("employees"));
  settleLayouts();
  EXPECT_EQ(navigator.currentPage(), QStringLiteral("activity"));
  EXPECT_TRUE(screen->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)).isEmpty())
      << "a refused toast is not even asked of the frame";
}

TEST_F(WorkspaceScreenTest, TheHeaderMarksFollowTheChangeWatchAndOpeningThePageClearsThem) {
  // The server keeps reporting row 5 as unread throughout. The mark that disappears when the page
  // opens is therefore cleared on the device, and the next check raises it again.
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications"), 200,
                 Json{{"data", Json::array({Json{{"id", 5}, {"is_read", false}, {"title", "جلسة جديدة"}}})}});
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  dw::DesktopWorkspace* frame = screen->root()->frame();
  waitUntil([&] { return frame->config().hasUnreadNotifications; });
  dw::DesktopWorkspaceApp* root = screen->root();

  // Taken once the first mark has shown, so the page's own request can be recognised as the next
  // one.
  const std::size_t atSignIn = server_.requestsTo(QStringLiteral("/api/notifications")).size();
  frame->navigator().navigate(QStringLiteral("notifications"));
  // The page reads its stored rows first and asks the server after: its own check must be in
  // before the refresh's is counted.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/notifications")).size() > atSignIn; });
  settleLayouts();
  EXPECT_FALSE(frame->config().hasUnreadNotifications);
  EXPECT_EQ(screen->root(), root);

  // Measured after the page's request is in; otherwise that request could be counted as the
  // refresh's and the exact "+ 1" would not hold.
  const std::size_t before = server_.requestsTo(QStringLiteral("/api/notifications")).size();
  auto refreshed = frame->config().connection.refreshAll();
  waitUntil([&] { return refreshed.isFinished(); });
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/notifications")).size(), before + 1)
      << "the refresh button always checks";
  EXPECT_TRUE(frame->config().hasUnreadNotifications) << "the answer still holds an unread row";
}

// --- Settings, update check and worksheet ---------------------------------------------------------

TEST_F(WorkspaceScreenTest, OnlyTheOwnerChangesTheOfficeLogoAndTheNewLogoIsShown) {
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/office_data"), 200,
                 Json{{"data", {{"name", "مكتب سالم"}, {"logo", nullptr}}}});
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/office_data/update"), 200, Json{{"success", true}});
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  // Lets the screen's first read of the office go out while the logo is still null, so the photo
  // seen at the end has to come from a read made after the change.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/office_data")).empty(); });
  // Whether this function is set at all is the permission: it is present for the owner and empty
  // for the employee at the end of the test.
  const auto change = connectionOf(screen).changeOfficeLogo;
  ASSERT_TRUE(change);

  ScopedFakeDialogs dialogs;
  // No file has been given to the fake dialog yet, so this is a cancelled choice: the future
  // succeeds with no message and nothing is uploaded.
  auto cancelled = change();
  waitUntil([&] { return cancelled.isFinished(); });
  EXPECT_EQ(cancelled.result(), std::nullopt);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/office_data/update")).empty());

  // A real file with a non-Latin name, so the path has to survive the trip from the dialog to the
  // upload.
  const QString image = support_.filePath(QStringLiteral("شعار.png"));
  QFile file(image);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("png");
  file.close();
  dialogs->openAnswer = {image};
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/office_data"), 200,
                 Json{{"data", {{"name", "مكتب سالم"}, {"logo", "https://cdn.office.test/logo.png"}}}});
  auto changed = change();
  waitUntil([&] { return changed.isFinished(); });
  EXPECT_EQ(changed.result(), std::optional<QString>(kOfficeLogoChanged));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/office_data/update")).size(), 1u);
  // One entry for each time the dialog was opened, the cancelled one included, and both times it
  // asked for a single file.
  EXPECT_EQ(dialogs->openMultiple, (std::vector<bool>{false, false}));
  // The callback may finish before the new logo reaches the frame, so the photo is awaited
  // separately from the future.
  waitUntil([&] { return screen->root()->frame()->config().identity.photo.has_value(); });
  EXPECT_EQ(*screen->root()->frame()->config().identity.photo, QStringLiteral("https://cdn.office.test/logo.png"));

  // Full access does not stand in for ownership: a LawyerEmployee holding it still gets no
  // callback.
  const Json fullAccess{{"access_level", "FULL"}};
  EXPECT_FALSE(connectionOf(open(officeMember(QStringLiteral("LawyerEmployee"), QStringLiteral("40"), fullAccess)))
                   .changeOfficeLogo);
}

// A forced update removes the root altogether, so from then on root() is null and forcedUpdate()
// is the page shown.
TEST_F(WorkspaceScreenTest, AMandatoryUpdateReplacesTheWorkspaceForGood) {
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/app/check-update"), 200,
                 Json{{"data",
                       {{"update_available", true},
                        {"force_update", true},
                        {"latest_version", "2.0"},
                        {"store_url", "https://corvel.example/download"}}}});
  const auto owner = officeMember(QStringLiteral("Owner"));
  WorkspaceScreen* screen = open(owner);
  waitUntil([&] { return screen->forcedUpdate() != nullptr; });
  EXPECT_EQ(screen->root(), nullptr);
  EXPECT_NE(screen->forcedUpdate()->findChild<QPushButton*>(QStringLiteral("force-update-download")), nullptr);
  saveSnapshot(screen, QStringLiteral("workspace_forced_update"));
  const auto query = server_.requestsTo(QStringLiteral("/api/app/check-update")).front().query;
  EXPECT_EQ(query.queryItemValue(QStringLiteral("platform")), QStringLiteral("windows"));
  EXPECT_FALSE(query.queryItemValue(QStringLiteral("version")).isEmpty());

  QWidget* forced = screen->forcedUpdate();
  // Tries two things that would normally refresh or rebuild the frame, a new session state and
  // another account's id. The same update page must remain after both.
  session_.set(AuthSignedIn{owner, true});
  screen->setUser(officeMember(QStringLiteral("Owner"), QStringLiteral("18")));
  settleLayouts();
  EXPECT_EQ(screen->forcedUpdate(), forced);
  EXPECT_EQ(screen->root(), nullptr) << "nothing brings the workspace back";
}

TEST_F(WorkspaceScreenTest, AnOptionalUpdateIsAnnouncedByOneToast) {
  auto toasts = std::make_shared<RecordedToasts>();
  // Set before the screen opens, because the update check starts with the screen and its notice
  // would otherwise go elsewhere.
  DesktopAlerts::setBackend(toasts);
  // Here the fields stand at the top level, while the forced-update test wraps them in "data";
  // both shapes have to be read.
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/app/check-update"), 200,
                 Json{{"update_available", true},
                      {"force_update", false},
                      {"latest_version", "2.0"},
                      {"store_url", "https://corvel.example/download"}});
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  waitUntil([&] { return !toasts->shown.isEmpty(); });
  settleLayouts();
  // Comparing the whole list also proves that there was exactly one notice.
  EXPECT_EQ(toasts->shown, QStringList{QStringLiteral("يتوفر إصدار جديد من كورفيل | الإصدار 2.0 — اضغط للتنزيل")});
  EXPECT_TRUE(toasts->clicks.front()) << "the toast opens the download page";
  EXPECT_NE(screen->root(), nullptr);
  EXPECT_EQ(screen->forcedUpdate(), nullptr);
}

// Covers both directions: dark mode is stored before the screen opens and has to be picked up at
// the start, then a text scale set on the root has to be written back. It relies on the registry
// giving the test and the screen the same settings.
TEST_F(WorkspaceScreenTest, DisplayPreferencesStartTheRootAndItsChangesAreKept) {
  const auto display = registry_.get<DisplaySettingsUseCases>();
  display->setDarkMode(true);
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  EXPECT_TRUE(screen->root()->darkMode());
  screen->root()->setTextScale(1.1);
  EXPECT_DOUBLE_EQ(display->textScale(), 1.1);
}

// --- The worksheet and the overdue counts -----------------------------------------------------

TEST_F(WorkspaceScreenTest, TheWorksheetCallbacksPrepareListAndSaveThroughTheServerAndFailWithItsWords) {
  storeAccount(QStringLiteral("Owner"));
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  const dw::WorkspaceConnection connection = connectionOf(screen);
  // The day reaches the server as an ISO date in the path, here ".../prepare/2026-12-15".
  const QDate day(2026, 12, 15);

  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/worksheets/prepare/2026-12-15"), 200,
                 corvel::testing::parse(R"({"success": true, "data": {
                     "session": [{"id": 4, "session_title": "جلسة المرافعة", "worker_id": 8}]}})"));
  auto prepared = connection.worksheetDay(day);
  ASSERT_EQ(hostFailureOf(prepared), QString());
  ASSERT_EQ(prepared.result().entries.size(), 1u);
  EXPECT_EQ(prepared.result().entries[0].title, QStringLiteral("جلسة المرافعة"));

  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/administrative-orders/all"), 200,
                 corvel::testing::parse(R"({"data": [{"id": 9, "administrative_work_name": "استخراج شهادة"}]})"));
  // A full list exists for administrative works but not for sessions, so asking for all sessions
  // below fails with a text of its own.
  auto works = connection.worksheetAllOf(dw::TaskKind::administrative);
  ASSERT_EQ(hostFailureOf(works), QString());
  ASSERT_EQ(works.result().size(), 1u);
  EXPECT_EQ(works.result()[0].title, QStringLiteral("استخراج شهادة"));
  EXPECT_EQ(hostFailureOf(connection.worksheetAllOf(dw::TaskKind::session)), QStringLiteral("لا قائمة كاملة لهذا النوع"));

  // Two replies for one route are used in order: the first save succeeds and the second is turned
  // down. Both carry status 200, so the failure has to be read from "success" in the body.
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/worksheets"), 200, Json{{"success", true}});
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/worksheets"), 200,
                 Json{{"success", false}, {"message", "مرفوض"}});
  const QList<Json> items = {Json{{"item_type", "session"}, {"item_id", 4}, {"worker_id", 8}, {"requirements", ""}}};
  EXPECT_EQ(hostFailureOf(connection.saveWorksheet(day, items)), QString());
  ASSERT_EQ(server_.requestsTo(QStringLiteral("/api/worksheets")).size(), 1u);
  // The items must go out as they were given, in the same order and with the empty requirements
  // text kept.
  EXPECT_EQ(corvel::testing::dump(server_.requestsTo(QStringLiteral("/api/worksheets"))[0].json()["items"]),
            R"([{"item_type":"session","item_id":4,"worker_id":8,"requirements":""}])");
  EXPECT_EQ(hostFailureOf(connection.saveWorksheet(day, items)), QStringLiteral("تعذّر تنفيذ الطلب"));
}

// Preparing the worksheet is refused by account type before anything is sent, and the three
// callbacks give the same refusal. Even a save with no items gets it.
TEST_F(WorkspaceScreenTest, AnEmployeeWhoMayNotPrepareIsRefusedEveryWorksheetCallbackWithoutARequest) {
  storeAccount(QStringLiteral("AdminEmployee"));
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("AdminEmployee"), QStringLiteral("40")));
  const dw::WorkspaceConnection connection = connectionOf(screen);
  const QString refusal = QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره");
  // Opening the screen sends requests of its own. Clearing them makes the empty lists below speak
  // only for the three callbacks.
  server_.clearRequests();
  EXPECT_EQ(hostFailureOf(connection.worksheetDay(QDate(2026, 12, 15))), refusal);
  EXPECT_EQ(hostFailureOf(connection.worksheetAllOf(dw::TaskKind::report)), refusal);
  EXPECT_EQ(hostFailureOf(connection.saveWorksheet(QDate(2026, 12, 15), {})), refusal);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/worksheets")).empty());
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/worksheets/prepare/2026-12-15")).empty());
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/court-officer-reports/all")).empty());
}

TEST_F(WorkspaceScreenTest, TheWorksheetPagesAreLiveWorksheetsKeyedByScreenAndDay) {
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  const dw::WorkspaceConnection connection = connectionOf(screen);
  QStringList routes;
  const dw::Navigate navigate = [&](const QString& route) { routes << route; };
  // Carries a time of 09:30 on purpose: the page's key and current date must keep only the day.
  const QDateTime day(QDate(2026, 12, 15), QTime(9, 30));

  struct Case {
    const char* id;
    QDateTime date;
    const char* key;
    bool embedded;
  };
  // The key joins the screen id and the day, so the embedded worksheet for the 15th and the one
  // for the 16th are different pages.
  for (const Case& c : {Case{"worksheet", day, "worksheet:2026-12-15", false},
                        Case{"worksheetEmbedded", day, "worksheetEmbedded:2026-12-15", true},
                        Case{"worksheetEmbedded", day.addDays(1), "worksheetEmbedded:2026-12-16", true}}) {
    // The callback returns a bare widget that belongs to the caller, so the test takes ownership
    // at once.
    std::unique_ptr<QWidget> page(connection.page(QString::fromLatin1(c.id), c.date, std::nullopt, navigate));
    auto* view = qobject_cast<LiveWorksheet*>(page.get());
    ASSERT_NE(view, nullptr) << c.id;
    EXPECT_EQ(view->objectName(), QString::fromLatin1(c.key));
    EXPECT_EQ(view->embedded(), c.embedded) << c.key;
    EXPECT_EQ(view->currentDate(), c.date.date()) << c.key;
  }
  std::unique_ptr<QWidget> home(connection.page(QStringLiteral("home"), day, std::nullopt, navigate));
  EXPECT_EQ(home, nullptr) << "the frame draws its own pages";
}

TEST_F(WorkspaceScreenTest, OverdueCountsComeFromStoredRecordsOfTheScreensTheAccountMayOpen) {
  ActionRequiredSources sources;
  // One stored session dated 2026-12-01 with no outcome. Counted on 2026-12-15 its day has passed,
  // which gives the owner a count of 1.
  sources.sessions.local = []() -> QCoro::Task<QList<SessionModel>> {
    co_return QList<SessionModel>{
        SessionModel::fromJson(Json{{"id", "1"}, {"session_title", "جلسة"}, {"session_date", "2026-12-01"}})};
  };
  // Succeeds with no rows, so the count of 1 can come only from the stored record.
  sources.sessions.refresh = []() -> QCoro::Task<ApiResult<QList<SessionModel>>> {
    ApiResult<QList<SessionModel>> none = Success{QList<SessionModel>{}};
    co_return none;
  };
  // A missing date or outcome is written as null, so the key is present in the row either way.
  sources.sessions.row = [](const SessionModel& m) {
    return Json{{"id", json::str(m.id)}, {"session_title", json::str(m.sessionTitle)},
                {"session_date", json::orNull(m.sessionDate)}, {"outcome", json::orNull(m.outcome)}};
  };
  bindActionRequiredSources(sources);
  // The binding is process-wide and an ASSERT leaves the test early. Undoing it in a destructor
  // clears it on that path too.
  struct Unbind {
    ~Unbind() { bindActionRequiredSources({}); }
  } unbind;

  struct Case {
    const char* type;
    // No value means the kind is not counted for this account, which is different from a count of
    // 0.
    std::optional<int> sessions;
  };
  for (const Case& c : {Case{"Owner", 1}, Case{"AdminEmployee", std::nullopt}}) {
    WorkspaceScreen* screen = open(officeMember(QString::fromLatin1(c.type)));
    const dw::WorkspaceAppConfig config = screen->root()->frame()->config();
    ASSERT_TRUE(config.actionRequired) << c.type;
    auto counts = config.actionRequired(QDate(2026, 12, 15));
    ASSERT_EQ(hostFailureOf(counts), QString());
    EXPECT_EQ(counts.result().counts[dw::TaskKind::session], c.sessions) << c.type;
    EXPECT_EQ(counts.result().counts[dw::TaskKind::administrative], std::nullopt) << "no works source is bound";
  }
}

// --- Changes the server refused ---------------------------------------------------------------------

TEST_F(WorkspaceScreenTest, AChangeTheServerRefusedWhenItWasSentIsToldOnTheWindowAndByANotice) {
  auto toasts = std::make_shared<RecordedToasts>();
  DesktopAlerts::setBackend(toasts);
  WorkspaceScreen* screen = open(officeMember(QStringLiteral("Owner")));
  // The error holds two reasons separated by a line break, and both must turn up in the note. The
  // note is looked for right after the signal, so it has to be shown while the signal is being
  // handled.
  emit OfflineSyncManager::instance().writeRefused(QStringLiteral("client"), QStringLiteral("update"),
                                                   QStringLiteral("سعيد عبد الله"),
                                                   QStringLiteral("رقم الهاتف غير صالح\nالاسم مطلوب"));
  QStringList notes;
  // Searches from the window rather than the screen, so a note attached to the window itself is
  // found.
  for (const QLabel* note : screen->window()->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
    notes << note->text();
  ASSERT_EQ(notes.size(), 1) << "the window says it";
  for (const QString& part : {QStringLiteral("الموكل"), QStringLiteral("سعيد عبد الله"), QStringLiteral("دون اتصال"),
                              QStringLiteral("رقم الهاتف غير صالح"),
                              QStringLiteral("الاسم مطلوب"), QStringLiteral("بيانات الخادم")})
    EXPECT_TRUE(notes[0].contains(part)) << part.toStdString() << " in " << notes[0].toStdString();
  ASSERT_EQ(toasts->shown.size(), 1) << "and a desktop notice";
  // The notice carries the same full text as the note; "contains" leaves room for the title joined
  // in front of it.
  EXPECT_TRUE(toasts->shown[0].contains(notes[0]));
}

// Each row stresses a different input: a complete one, a delete with no name and trailing line
// breaks in the error, an entity type that gets the general word for a record, and a create whose
// reason comes twice.
TEST(RefusedChangeText, NamesTheRecordAndWhatWasRefusedAndEveryReason) {
  struct Row {
    const char* entityType;
    const char* op;
    const char* name;
    const char* error;
    std::vector<QString> parts;
  };
  const Row rows[] = {
      {"session", "update", "مرافعة ختامية", "التاريخ غير صالح",
       {QStringLiteral("التعديل"), QStringLiteral("الجلسة"), QStringLiteral("مرافعة ختامية"), QStringLiteral("التاريخ غير صالح")}},
      {"case", "delete", "", "ليست لديك صلاحية\n\n", {QStringLiteral("حذف القضية"), QStringLiteral("ليست لديك صلاحية")}},
      {"archive", "update", "", "", {QStringLiteral("السجل"), QStringLiteral("بيانات الخادم")}},
      {"client", "create", "سعيد", "الرقم القومي مسجل\nالرقم القومي مسجل",
       {QStringLiteral("إضافة الموكل"), QStringLiteral("سعيد"), QStringLiteral("الرقم القومي مسجل"),
        QStringLiteral("لم يُحفظ على الخادم")}},
  };
  for (const Row& row : rows) {
    // The type and operation are plain ASCII codes, while the name and error hold Arabic text and
    // must be decoded as UTF-8.
    const QString text = refusedChangeText(QString::fromLatin1(row.entityType), QString::fromLatin1(row.op),
                                           QString::fromUtf8(row.name), QString::fromUtf8(row.error));
    for (const QString& part : row.parts) EXPECT_TRUE(text.contains(part)) << row.entityType << ": " << text.toStdString();
    // An empty name or reason must take its separator with it; a colon or Arabic comma directly
    // before the full stop would show that a blank part was joined in.
    EXPECT_FALSE(text.contains(QStringLiteral(": .")) || text.contains(QStringLiteral("، ."))) << text.toStdString();
    // A reason the server repeats is said once.
    for (const QString& part : row.parts)
      EXPECT_LE(text.count(part), 1) << part.toStdString() << " in " << text.toStdString();
  }
  // A create the server refused was never saved: the note does not claim the server's data is shown.
  EXPECT_FALSE(refusedChangeText(QStringLiteral("client"), QStringLiteral("create"), QString(), QString())
                   .contains(QStringLiteral("بيانات الخادم")));
}
