/*
 * Drives the client portal through its real widgets against canned HTTP answers, then checks what
 * ends up on screen. A test first registers answers for the home and cases endpoints, then opens
 * the screen, which loads through a real repository, use cases and cubit, and finds widgets by
 * object name to click or read them. Answers must be in place before the screen opens, because
 * opening waits for the load to end. The last test goes one level up and checks which root content
 * the signed-in user type selects.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QToolButton>

#include "corvel/app/app.h"
#include "corvel/app/startup.h"
#include "corvel/app/di/injection.h"
#include "corvel/features/client_portal/presentation/client_portal_screen.h"
#include "corvel/features/client_portal/presentation/portal_views.h"
#include "corvel/features/settings/presentation/account_pages.h"
#include <QPushButton>
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/design/elements.h"
#include "tests/network/network_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using client_portal::Section;
using testing::NetworkTest;
using testing::settleLayouts;
using testing::waitUntil;

// Dereferences the parse result unchecked, so the text must be valid JSON; it is meant for
// literals written in the tests.
Json parsedJson(const char* text) { return *json::parse(QByteArray(text)); }

// Id and name stay fixed, so the user type is the only thing that can make two accounts behave
// differently.
std::shared_ptr<const SessionUser> accountOf(const QString& type) {
  auto user = std::make_shared<SessionUser>();
  user->id = QStringLiteral("31");
  user->name = QStringLiteral("سارة فؤاد");
  user->userType = type;
  return user;
}

// Makes publish callable from a test, so auth states can be pushed by hand without a real sign-in.
// It starts in AuthChecking, before any user is known.
class PortalSession : public AuthStateHolder {
 public:
  PortalSession() : AuthStateHolder(AuthChecking{}) {}
  void set(AuthState state) { publish(std::move(state)); }
};

// Titles count from 1, so the row at index 2 ends in 3. Starting from an array keeps a count of 0
// an empty list instead of null.
Json sessionRows(int count) {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) rows.push_back({{"session_title", "جلسة " + std::to_string(i + 1)}});
  return rows;
}

// Row i carries title number i + 1 and case number 100 + i: caseRows(2) ends with title 2 and
// number 101.
Json caseRows(int count) {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"case_title", "قضية " + std::to_string(i + 1)}, {"case_namber", std::to_string(100 + i)}});
  return rows;
}

// Owns the windows the tests open and counts sign-outs. The user is signed in before a test body
// runs, so a test only has to register its answers and open a screen.
class ClientPortalScreenTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
  }
  // Windows go first, while the network fixture they were loading from still exists; the event
  // pass then lets queued work run before the base is torn down.
  void TearDown() override {
    windows_.clear();
    QCoreApplication::processEvents();
    NetworkTest::TearDown();
  }

  void answer(const Json& homeData, const Json& cases) {
    server_.onJson("GET", "/api/home/2026/12", 200, Json{{"data", homeData}});
    server_.onJson("GET", "/api/client/cases", 200, Json{{"data", cases}});
  }

  // Returns a screen that has finished loading or failed. The pointer is borrowed: windows_ owns
  // it until TearDown, so a test that calls this repeatedly keeps the earlier screens alive too.
  // The repository gets a clock frozen at the fixture's time.
  ClientPortalScreen* open(int width = 1280, client_portal::PortalHost host = {}) {
    auto repository = std::make_shared<const ClientPortalRepository>(std::make_shared<FixedClock>(clock_.now()));
    auto cubit = std::make_unique<ClientPortalCubit>(std::make_shared<ClientPortalUseCases>(repository));
    // Only a host without its own sign-out gets this counter, so a test can pass a partly filled
    // host and still have sign-out work.
    if (!host.signOut) host.signOut = [this]() -> QCoro::Task<void> {
      ++signOuts_;
      co_return;
    };
    auto* screen = new ClientPortalScreen(accountOf(QStringLiteral("ClientIndividual")), std::move(cubit), std::move(host));
    windows_.emplace_back(screen);
    screen->resize(width, 800);
    screen->show();
    // Both outcomes end the wait, since the error test needs the screen in its failed state.
    // Loaded may also be reached from a stored copy, before the live answer is in.
    waitUntil([&] { return std::holds_alternative<client_portal::ClientPortalLoaded>(screen->cubit()->state()) ||
                           std::holds_alternative<client_portal::ClientPortalError>(screen->cubit()->state()); });
    settleLayouts();
    return screen;
  }

  // A missing widget is recorded as a failure but does not stop the test, so the result can still
  // be null; callers that must not go on with null add an ASSERT.
  template <typename W = QWidget>
  static W* find(QWidget* root, const QString& name) {
    auto* found = root->findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Uses the button's own click(), which needs no mouse position but does nothing on a disabled
  // button. Layouts are settled afterwards so that the next lookup sees the new section.
  static void click(QWidget* root, const QString& name) {
    auto* button = find<QAbstractButton>(root, name);
    if (button) button->click();
    settleLayouts();
  }
  // The rows of the sessions list on screen (the list of a section left behind may await deletion).
  static int listedSessions(QWidget* root) {
    // Without this flush findChild could return the list of the section just left, for example 3
    // rows from home where the sessions section has 5.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* list = root->findChild<QListView*>(QStringLiteral("client-session-list"));
    // -1 means no list at all, which keeps it apart from an empty list with 0 rows.
    return list ? list->model()->rowCount() : -1;
  }
  // Takes in hidden labels too, as findChildren ignores visibility. On the result, contains()
  // matches a whole label text, not a part of it.
  static QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts;
  }
  // The labels of the visible detail boxes.
  static QStringList detailLabels(QWidget* root) {
    QStringList shown;
    for (QWidget* box : root->findChildren<QWidget*>(QStringLiteral("client-detail-box"))) {
      if (!box->isVisibleTo(root)) continue;
      shown << box->findChildren<QLabel*>().value(0)->text();
    }
    return shown;
  }

  // Raised by the default sign-out handler that open() installs.
  int signOuts_ = 0;
  std::vector<std::unique_ptr<QWidget>> windows_;
};

TEST_F(ClientPortalScreenTest, RailIsCompactBelow1100AndExtendedFrom1100) {
  answer(Json::object(), Json::array());
  // Two neighbouring widths pin the switch to a single pixel, and the rail's real width is checked
  // against 220 as well as its flag.
  for (const auto& [width, extended] : {std::pair{1099, false}, std::pair{1100, true}}) {
    ClientPortalScreen* screen = open(width);
    EXPECT_EQ(screen->railExtended(), extended) << width;
    if (extended) EXPECT_GE(screen->railWidth(), 220);
    else EXPECT_LT(screen->railWidth(), 220);
  }
}

TEST_F(ClientPortalScreenTest, HomeShowsThreeSessionsAndTheCountCardOpensCases) {
  // The count of 7 deliberately differs from the 2 case rows, so a card showing the list length
  // instead of the home value would fail. Five sessions are more than home lists.
  Json home{{"client_cases_count", 7}, {"client_upcoming_sessions", sessionRows(5)},
            {"office_info", {{"lawyer_name", "محمود عادل"}}}};
  answer(home, caseRows(2));
  ClientPortalScreen* screen = open();
  EXPECT_EQ(listedSessions(screen), 3);
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("client-cases-count-value"))->text(), QStringLiteral("7"));
  // Only a lawyer name: it is the title and again after "الأستاذ ".
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("client-office-title"))->text(), QStringLiteral("محمود عادل"));
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("client-office-lawyer"))->text(), QStringLiteral("الأستاذ محمود عادل"));

  // The same five sessions are cut to three on home but listed in full here.
  click(screen, QStringLiteral("client-nav-sessions"));
  EXPECT_EQ(listedSessions(screen), 5);
  click(screen, QStringLiteral("client-nav-home"));
  click(screen, QStringLiteral("client-cases-count"));
  // The section value, the checked rail button and the title must all agree, though the move came
  // from the card and not from the rail.
  EXPECT_EQ(screen->section(), Section::cases);
  EXPECT_TRUE(find<QAbstractButton>(screen, QStringLiteral("client-nav-cases"))->isChecked());
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("client-title"))->text(), QStringLiteral("قضاياي"));
}

// Three office shapes: null and blank names give no card, equal office and lawyer names give a
// title without a second lawyer line, and a full record gives both lines plus contacts.
TEST_F(ClientPortalScreenTest, OfficeCardCases) {
  struct Case {
    const char* office;
    bool card;
    const char* title;
    bool lawyerLine;
    int contacts;
  };
  const Case cases[] = {
      {R"({"lawyer_name":null,"office_name":" "})", false, "", false, 0},
      {R"({"office_name":"<b>مكتب</b>","lawyer_name":"<b>مكتب</b>"})", true, "<b>مكتب</b>", false, 0},
      {R"({"office_name":"مكتب النور","lawyer_name":"علي","phone":"0225","mobile":"0100","email":"a@b.eg"})", true,
       "مكتب النور", true, 2},
  };
  Json office;
  // Reads office by reference, so assigning it in the loop changes the next home answer. Other
  // paths get nullopt and fall through to the answers registered with onJson.
  server_.handler = [&](const testing::RecordedRequest& request) -> std::optional<testing::CannedAnswer> {
    if (request.path != QStringLiteral("/api/home/2026/12")) return std::nullopt;
    return testing::CannedAnswer::json(200, Json{{"data", {{"office_info", office}}}});
  };
  server_.onJson("GET", "/api/client/cases", 200, Json{{"data", Json::array()}});
  for (const Case& c : cases) {
    // Forgetting earlier requests lets the wait below count to 1 for this round alone.
    server_.clearRequests();
    office = parsedJson(c.office);
    ClientPortalScreen* screen = open();
    // The stored copy of the previous round shows first: wait for this round's live answer.
    waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/client/cases")).size() == 1; });
    // The request being recorded does not mean its reply has been handled, so the screen gets a
    // short time to apply it.
    QTest::qWait(50);
    settleLayouts();
    auto* title = screen->findChild<QLabel*>(QStringLiteral("client-office-title"));
    ASSERT_EQ(title != nullptr, c.card) << c.office;
    if (!title) continue;
    // A tag-like name is text, not markup.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("client-office-lawyer")) != nullptr, c.lawyerLine);
    const auto contacts = screen->findChildren<QWidget*>(QStringLiteral("client-office-contact"));
    EXPECT_EQ(contacts.size(), c.contacts);
    // Phone, mobile and email together give 2 contact widgets, and the first must show the mobile
    // 0100 even though a phone number is present.
    if (c.contacts > 0) EXPECT_TRUE(labelTexts(contacts[0]).join(QString()).contains(QStringLiteral("0100")));
  }
}

TEST_F(ClientPortalScreenTest, DegreeBoxFollowsTheWizardLabel) {
  // Four degree values: one padded with spaces, one of two words, one that is only "ال", and one
  // missing. The first two show a box, the last two none.
  Json cases = Json::array({{{"case_title", "أ"}, {"court_degree_type", "  الاستئناف "}},
                            {{"case_title", "ب"}, {"court_degree_type", "محكمة الأسرة"}},
                            {{"case_title", "ج"}, {"court_degree_type", "ال"}},
                            {{"case_title", "د"}}});
  answer(Json::object(), cases);
  ClientPortalScreen* screen = open();
  click(screen, QStringLiteral("client-nav-cases"));
  const QStringList expected[] = {{QStringLiteral("الدرجة")}, {QStringLiteral("الدرجة")}, {}, {}};
  for (int i = 0; i < 4; ++i) {
    auto* list = find<QListView>(screen, QStringLiteral("client-case-list"));
    // visualRect is in viewport coordinates, so the press goes to the viewport and not to the list
    // itself; this exercises real row selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(i, 0)).center());
    settleLayouts();
    QCoreApplication::processEvents();
    EXPECT_EQ(detailLabels(screen), expected[i]) << i;
  }
  const QStringList texts = labelTexts(screen);
  EXPECT_TRUE(texts.contains(QStringLiteral("د"))) << "the last clicked case is shown";
}

TEST_F(ClientPortalScreenTest, FewerCasesAfterRefreshShowAndHighlightTheLast) {
  server_.onJson("GET", "/api/home/2026/12", 200, Json{{"data", Json::object()}});
  // Two answers for one path are served in the order registered: three cases on opening, two after
  // the refresh.
  server_.onJson("GET", "/api/client/cases", 200, Json{{"data", caseRows(3)}});
  server_.onJson("GET", "/api/client/cases", 200, Json{{"data", caseRows(2)}});
  ClientPortalScreen* screen = open();
  click(screen, QStringLiteral("client-nav-cases"));
  auto* list = find<QListView>(screen, QStringLiteral("client-case-list"));
  // Rows and keys count from 0 while titles count from 1, so row 2 has key client-case-2 and title
  // number 3.
  const QModelIndex third = list->model()->index(2, 0);
  EXPECT_EQ(third.data(client_portal::kCaseKeyRole).toString(), QStringLiteral("client-case-2"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
  settleLayouts();
  EXPECT_TRUE(labelTexts(screen).contains(QStringLiteral("قضية 3")));

  find<QToolButton>(screen, QStringLiteral("client-refresh"))->click();
  // The cubit was already loaded with three cases, so waiting for the Loaded state alone could end
  // before the refresh; the size of 2 marks the new data.
  waitUntil([&] {
    const auto* loaded = std::get_if<client_portal::ClientPortalLoaded>(&screen->cubit()->state());
    return loaded && loaded->snapshot.cases.size() == 2;
  });
  settleLayouts();
  auto* view = find<client_portal::CasesView>(screen, QStringLiteral("client-cases"));
  // The selected index 2 no longer exists among two cases, so it falls back to the last one, index
  // 1. The shown case, the current row and the highlight are checked separately because they could
  // drift apart.
  EXPECT_EQ(view->shown(), 1);
  EXPECT_EQ(view->list()->currentIndex().row(), 1);
  EXPECT_TRUE(view->list()->selectionModel()->isSelected(view->list()->model()->index(1, 0)));
  EXPECT_TRUE(labelTexts(view).contains(QStringLiteral("قضية 2")));
}

TEST_F(ClientPortalScreenTest, ErrorPanelRetriesAndAccountSignsOut) {
  // The first home request fails and the second succeeds, so open() returns on the error state and
  // only the retry can reach Loaded.
  server_.onJson("GET", "/api/home/2026/12", 500, Json{{"message", "x"}});
  server_.onJson("GET", "/api/home/2026/12", 200, Json{{"data", Json::object()}});
  server_.onJson("GET", "/api/client/cases", 200, Json{{"data", caseRows(1)}});
  ClientPortalScreen* screen = open();
  auto* panel = find<desktop_workspace::StatePanel>(screen, QStringLiteral("client-error"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(labelTexts(panel).contains(QStringLiteral("تعذّر تحميل البيانات")));
  ASSERT_NE(panel->retryButton(), nullptr);
  panel->retryButton()->click();
  waitUntil([&] { return std::holds_alternative<client_portal::ClientPortalLoaded>(screen->cubit()->state()); });
  settleLayouts();
  EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("client-home")), nullptr);

  click(screen, QStringLiteral("client-nav-account"));
  click(screen, QStringLiteral("client-logout"));
  EXPECT_EQ(signOuts_, 1);
}

TEST_F(ClientPortalScreenTest, PasswordEntryOpensThePageAndItsBackReturnsToTheEntries) {
  answer(Json::object(), Json::array());
  di::Registry registry;
  setupDependencies(registry);
  client_portal::PortalHost host;
  // The page is built on demand, and the callback the screen passes in is what its back button
  // runs to return to the entries.
  host.passwordPage = [&registry](std::function<void()> onBack) { return new PasswordPage(std::move(onBack), registry); };
  ClientPortalScreen* screen = open(1280, std::move(host));
  click(screen, QStringLiteral("client-nav-account"));
  click(screen, QStringLiteral("client-password"));
  auto* back = screen->findChild<QPushButton*>(QStringLiteral("entry-form-back"));
  ASSERT_NE(back, nullptr);
  back->click();
  settleLayouts();
  // A removed page may still await deletion and would be found by name, so pending deletions are
  // run before checking that it is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("password-page")), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("client-logout")), nullptr);
  // A section switch resets the account section to its entries.
  click(screen, QStringLiteral("client-password"));
  // Leaves the open password page through the rail, without its back button, and returns to the
  // account section.
  click(screen, QStringLiteral("client-nav-home"));
  click(screen, QStringLiteral("client-nav-account"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("password-page")), nullptr);
}

// The host passed here has no pages of its own, so the section must show its notice, and in place
// of the scrolling body.
TEST_F(ClientPortalScreenTest, NotificationsSectionSaysWhenItIsNotLinked) {
  answer(Json::object(), Json::array());
  ClientPortalScreen* screen = open();
  click(screen, QStringLiteral("client-nav-notifications"));
  auto* page = find<QWidget>(screen, QStringLiteral("client-notifications"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("هذا القسم لم يُربط بعد")));
  EXPECT_FALSE(find<QWidget>(screen, QStringLiteral("client-body"))->isVisible()) << "outside the scrolling body";
}

TEST_F(ClientPortalScreenTest, RootShowsThePortalToClientsAndTheWorkspaceToTheOwner) {
  di::Registry registry;
  setupDependencies(registry);
  setupDependencies(di::Registry::instance());
  PortalSession session;
  auto* app = new CorvelApp(&session, Startup::defaultPages(registry));
  windows_.emplace_back(app);
  for (const char* type : {"Client", "ClientIndividual", "ClientCorporate", "Owner"}) {
    // Signing out between types makes each one start from the same state, so content left from the
    // previous client cannot satisfy the checks.
    session.set(AuthSignedOut{});
    session.set(AuthSignedIn{accountOf(QString::fromLatin1(type)), false});
    settleLayouts();
    const bool owner = QLatin1String(type) == QLatin1String("Owner");
    // Both casts are checked for every type, so an owner must get the workspace and not the
    // portal, and the three client types the reverse.
    EXPECT_EQ(qobject_cast<ClientPortalScreen*>(app->content()) != nullptr, !owner) << type;
    EXPECT_EQ(qobject_cast<WorkspaceScreen*>(app->content()) != nullptr, owner) << type;
  }
  session.set(AuthSignedOut{});
  settleLayouts();
}

}  // namespace
}  // namespace corvel
