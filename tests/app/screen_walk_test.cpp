// Every screen of the workspace, opened in the application's own frame at the window sizes it must
// fit, over an office served from 127.0.0.1 whose lists run to hundreds of rows and whose counts
// run to five digits: nothing may lie where no scroll bar reaches, no text may be cut where no
// tooltip gives it whole, and no frame or progress bar may be left in the platform's look, not even
// while the screen waits for its data.
#include <gtest/gtest.h>

#include <QScrollArea>

#include "corvel/features/auth/data/recent_accounts_repository.h"
#include "corvel/features/auth/presentation/widgets/login_parts.h"
#include "corvel/features/cases/presentation/pages/case_edit_page.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "tests/app/owner_workspace.h"
#include "tests/app/seeded_office.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screen_walk.h"
#include "tests/support/snapshot.h"
#include "tests/tools/large_office.h"

namespace corvel::testing {
namespace {

// The office the walk shows: 120 cases, 399 clients and as many opponents, staff, notifications
// and expert sessions as cases (three-digit counts on the boards), and counts given by the server
// alone in five digits: each day of the month's calendar, and today's kinds that the day's answer
// counts without listing. Only 99 court sessions are served, 79 rows once the settlement and
// investigation sessions are grouped: the sessions board may show them before the 120 expert
// sessions join them, its count growing by a digit while it is shown.
class WalkedOffice {
 public:
  WalkedOffice() : large_(120, QDate::currentDate()) {
    const seeded::Office office = seeded::office(120, QDate::currentDate());
    const Json sessions(office.sessions.begin(), office.sessions.begin() + 99);
    sessions_ = CannedAnswer::json(200, seeded_office::listAnswer(sessions));
    // Today's agenda: what of the office falls on today, and the two counts.
    const Json today = json::toStd(QDate::currentDate().toString(Qt::ISODate));
    Json day = Json{{"date", today},
                    {"session", Json::array()},
                    {"administrative_orders", Json::array()},
                    {"court_officer_reports", Json::array()},
                    {"expert_sessions_count", 10234},
                    {"reminders_count", 20480}};
    for (const Json& session : sessions)
      if (session["session_date"] == today) {
        Json entry = session;
        entry["client_name"] = session["client"];
        day["session"].push_back(std::move(entry));
      }
    for (const Json& work : office.works)
      if (work["work_date"] == today) day["administrative_orders"].push_back(work);
    for (const Json& report : office.reports)
      if (report["delivery_date"] == today) day["court_officer_reports"].push_back(report);
    today_ = CannedAnswer::json(200, seeded_office::listAnswer(Json::array({day})));
    // The case the edit page opens: two clients, one a company with a long name, and an opponent.
    const Json& edited = office.cases.front();
    editedCase_ = QString::fromStdString(edited["id"].get<std::string>());
    Json data = Json::object();
    data["case"] = Json{{"id", edited["id"]}, {"title", edited["case_title"]}, {"subject", edited["case_title"]},
                        {"court_type", "مدني"}, {"lawyer", "مدني"}, {"court_degree_type", "first"},
                        {"degree_date", "2026-03-09"}, {"year", "2026"}, {"date", "1234"},
                        {"court", edited["court"]}, {"champer", "12"}, {"details", "المستأجر امتنع عن سداد الأجرة."}};
    data["clients"] = OwnerWorkspaceTest::parsed(R"([{"id": 7, "name": "سارة محمود عبد الله", "type": "فرد", "role": "مدعية", "fees": "15000"},
        {"id": 20, "name": "شركة النيل للتجارة والتوريدات", "type": "شركة", "role": "مدعية", "fees": "2500"}])");
    data["opponents"] = OwnerWorkspaceTest::parsed(R"([{"id": 3, "name": "كريم فؤاد", "role": "مدعى عليه"}])");
    details_ = CannedAnswer::json(200, Json{{"data", data}});
  }

  const QString& editedCase() const { return editedCase_; }

  // The fewest rows a records board shows once the server's lists are in: the sessions board's
  // court sessions alone are fewer than 100.
  static qsizetype boardRows(const QString& screen) {
    return screen == QLatin1String("tasks") || screen == QLatin1String("reports") ? 60 : 100;
  }

  CannedAnswer answer(const RecordedRequest& request) const {
    const QString path = request.path.mid(QStringLiteral("/api").size());
    if (request.method == QLatin1String("GET") && path.startsWith(QLatin1String("/home/"))) {
      const QStringList parts = path.split(u'/');
      const QDate first(parts.value(2).toInt(), parts.value(3).toInt(), 1);
      Json statistics = Json::array();
      for (int d = 1; d <= first.daysInMonth(); d += 3)
        statistics.push_back(Json{{"date", json::toStd(first.addDays(d - 1).toString(Qt::ISODate))},
                                  {"total_count", 10000 + 997 * d}});
      return CannedAnswer::json(200, seeded_office::listAnswer(Json{{"statistics", statistics}}));
    }
    if (request.method == QLatin1String("GET") &&
        path == QStringLiteral("/events-by-date/") + QDate::currentDate().toString(Qt::ISODate))
      return today_;
    if (request.method == QLatin1String("GET") && path == QLatin1String("/sessions")) return sessions_;
    if (request.method == QLatin1String("GET") && path == QLatin1String("/cases/details")) return details_;
    return large_.answer(request);
  }

 private:
  LargeOfficeAnswers large_;
  CannedAnswer today_;
  CannedAnswer sessions_;
  CannedAnswer details_;
  QString editedCase_;
};

// Every fault the walk looks for in the window.
QStringList screenFaults(const QWidget* window) {
  return layoutFaults(window) + crampedScrollAreas(window) + textAreasWritingFromTheLeft(window) + cutTexts(window) +
         overlappingNeighbours(window) + stockFrames(window) + unownedViewParts(window);
}

class ScreenWalkTest : public OwnerWorkspaceTest, public ::testing::WithParamInterface<QSize> {
 protected:
  // The walk measures what a person sees: the application's own fonts and style, the latter
  // watched for the frames it draws in the platform's look.
  static void SetUpTestSuite() {
    desktop_workspace::installApplicationLook();
    StockFrameWatch::install();
    office_ = new WalkedOffice;
  }
  static void TearDownTestSuite() {
    delete office_;
    office_ = nullptr;
  }
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      return office_->answer(request);
    };
    // The cooperation service's host, too, is the test server: no screen waits on a name lookup.
    ApiHelper::setNetworkManagerForTesting(&loopback_);
  }

  LoopbackManager loopback_{server_.port()};
  static inline const WalkedOffice* office_ = nullptr;
};

TEST_P(ScreenWalkTest, EveryScreenFitsTheWindowOrScrollsDown) {
  const QSize size = GetParam();
  const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
  QSet<QString> walked;
  // Every screen the account may open and no earlier account has shown.
  const auto walk = [&](WorkspaceScreen* screen) {
    ASSERT_NE(screen, nullptr);
    app_->resize(size);
    settleLayouts();
    desktop_workspace::DesktopWorkspace* frame = screen->root()->frame();
    const QSet<QString> allowed = frame->config().connection.allowedScreens;
    for (const QString& id :
         walkedScreens([&](const QString& id) { return allowed.contains(id) && !walked.contains(id); })) {
      SCOPED_TRACE(id.toStdString());
      walked.insert(id);
      // What waits is looked at while it waits: it has gone when the screen comes to rest.
      QStringList whileLoading;
      const auto lookAtTheWait = [&] {
        for (const QString& fault : stockProgressBars(app_.get()))
          if (!whileLoading.contains(fault)) whileLoading << fault;
      };
      ASSERT_NO_THROW(openScreen(frame, id, 20000, lookAtTheWait)) << "still loading";
      EXPECT_TRUE(whileLoading.isEmpty()) << whileLoading.join(QLatin1Char('\n')).toStdString();
      // A board may show the rows it stored (none, at first) before the server's lists replace
      // them: the walk looks at the server's rows.
      QList<desktop_workspace::OfficeRecordsDesign*> boards;
      for (desktop_workspace::OfficeRecordsDesign* board : app_->findChildren<desktop_workspace::OfficeRecordsDesign*>())
        if (board->isVisible()) boards << board;
      for (desktop_workspace::OfficeRecordsDesign* board : boards)
        ASSERT_NO_THROW(waitUntil([&] { return ids(board).size() >= WalkedOffice::boardRows(id); }, 20000))
            << "the server's rows never came";
      settleLayouts();
      const QStringList faults = faultsAtRest([&] { return screenFaults(app_.get()); });
      EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
      saveSnapshot(app_.get(), QStringLiteral("walk-") + id + suffix);
      if (!qEnvironmentVariableIsEmpty("CORVEL_SNAPSHOT_DIR") && !boards.isEmpty()) {
        // A board's list stands below its header and filters: the page scrolled down to it.
        if (const QAbstractScrollArea* page =
                walk_detail::scrollAreaOf(boards.first()->findChild<QAbstractItemView*>(), app_.get()))
          page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        saveSnapshot(app_.get(), QStringLiteral("walk-") + id + QStringLiteral("-list") + suffix);
      }
    }
  };
  walk(signInOwner());
  // The one screen of the table an owner has no use for.
  walk(signInEmployee(QStringLiteral("LawyerEmployee")));
  EXPECT_TRUE(walked.contains(QStringLiteral("myFinance")));
}

// The edit page of a case with two clients and an opponent, opened from the cases screen as its
// edit action opens it: the party groups below the case's fields fit and wear the kit's look.
TEST_P(ScreenWalkTest, TheCaseEditPageShowsItsPartiesInTheKitsLook) {
  const QSize size = GetParam();
  WorkspaceScreen* screen = signInOwner();
  ASSERT_NE(screen, nullptr);
  app_->resize(size);
  settleLayouts();
  ASSERT_NO_THROW(openScreen(screen->root()->frame(), QStringLiteral("cases")));
  auto* cases = app_->findChild<CasesPage*>();
  ASSERT_NE(cases, nullptr);
  cases->openEdit(Json{{"id", json::toStd(office_->editedCase())}});
  CaseEditPage* edit = nullptr;
  ASSERT_NO_THROW(waitUntil([&] {
    edit = app_->findChild<CaseEditPage*>();
    return edit && !edit->loading() && edit->isVisible();
  }));
  settleLayouts();
  ASSERT_EQ(edit->clientRows().size(), 2u);
  ASSERT_EQ(edit->opponentRows().size(), 1u);
  ASSERT_NE(edit->findChild<QWidget*>(QStringLiteral("case-edit-clients")), nullptr);
  const QStringList faults = faultsAtRest([&] { return screenFaults(app_.get()); });
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  saveSnapshot(app_.get(), QStringLiteral("walk-case-edit-%1x%2").arg(size.width()).arg(size.height()));
  if (!qEnvironmentVariableIsEmpty("CORVEL_SNAPSHOT_DIR")) {
    // The party groups stand below the case's fields: the page scrolled down to them.
    auto* opponents = edit->findChild<QWidget*>(QStringLiteral("case-edit-opponents"));
    for (QWidget* up = opponents; up; up = up->parentWidget())
      if (auto* page = qobject_cast<QScrollArea*>(up)) {
        page->ensureWidgetVisible(opponents, 0, 24);
        break;
      }
    settleLayouts();
    saveSnapshot(app_.get(), QStringLiteral("walk-case-edit-parties-%1x%2").arg(size.width()).arg(size.height()));
  }
}

// The session of nobody: the application shows its sign-in screen.
class SignedOutSession : public AuthStateHolder {
 public:
  SignedOutSession() : AuthStateHolder(AuthSignedOut{}) {}
};

// Two accounts of one office remembered on this computer, both with their passwords: their tiles
// differ only in their e-mails, which are longer than the tiles' room.
TEST_P(ScreenWalkTest, TheSignInScreenTellsTwoRememberedAccountsOfOneOfficeApart) {
  const QSize size = GetParam();
  const struct {
    const char* id;
    const char* name;
    const char* email;
  } accounts[] = {{"17", "أحمد سالم", "ahmed.office@lawfirm-example.com"},
                  {"18", "منى عادل", "mona.office@lawfirm-example.com"}};
  RecentAccountsRepositoryImpl recent;
  QList<RecentAccount> remembered;
  for (const auto& account : accounts) {
    RecentAccount entry;
    entry.userId = QString::fromLatin1(account.id);
    entry.name = QString::fromUtf8(account.name);
    entry.officeName = QStringLiteral("مكتب سالم للمحاماة");
    entry.identifier = QString::fromLatin1(account.email);
    remembered << entry;
    runSync(recent.savePassword(entry.userId, QStringLiteral("kept")));
  }
  recent.save(remembered);

  SignedOutSession session;
  CorvelApp app(&session, Startup::defaultPages(registry_));
  app.resize(size);
  app.show();
  ASSERT_NO_THROW(waitUntil([&] {
    const auto* tile = app.findChild<AccountTile*>(QStringLiteral("recent-18"));
    return tile && tile->isVisible() && tile->subtitleLabel()->text().contains(QStringLiteral("دخول بضغطة"));
  }));
  settleLayouts();
  const QStringList faults = layoutFaults(&app) + cutTexts(&app);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  QStringList shown;
  for (const auto& account : accounts) {
    const auto* tile = app.findChild<AccountTile*>(QStringLiteral("recent-") + QLatin1String(account.id));
    const QString email = QString::fromLatin1(account.email);
    // Enough of the e-mail to tell the two apart, read from its start; all of it in the tooltip.
    const QString subtitle = tile->subtitleLabel()->text();
    EXPECT_TRUE(subtitle.contains(email.left(email.indexOf(u'@') + 1))) << subtitle.toStdString();
    EXPECT_TRUE(tile->subtitleLabel()->toolTip().contains(email) || subtitle.contains(email));
    shown << subtitle;
  }
  EXPECT_NE(shown.first(), shown.last());
  saveSnapshot(&app, QStringLiteral("sign-in-two-accounts-%1x%2").arg(size.width()).arg(size.height()));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenWalkTest, ::testing::ValuesIn(kWalkedWindowSizes),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace corvel::testing
