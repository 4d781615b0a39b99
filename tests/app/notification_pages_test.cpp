/*
 * Drives the notifications list, the notification settings and a record's activity tab as real
 * widgets against the fixture's server, checking both what is shown and which requests were sent.
 * PagesTest signs in, registers the services and swaps in a platform that records opened links,
 * while openScreen wraps a page in a navigation that records routes. The settings and activity
 * fixtures add handlers that keep state between requests. Answers are normally set up before a
 * page opens, since opening it starts the first read; the tests then wait for a visible result,
 * because replies come through the event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/app/feature_pages.h"
#include "corvel/app/startup.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/features/activity_logs/presentation/entity_activity_tab.h"
#include "corvel/features/client_portal/presentation/client_portal_screen.h"
#include "corvel/features/notification_settings/presentation/pages/notification_settings_page.h"
#include "corvel/features/notifications/presentation/pages/notifications_page.h"
#include "desktop_workspace/src/catalog_page/activity_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/network/network_fixture.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using namespace testing;

// Stands in for the desktop: links are noted in order instead of starting a browser, and openUrl
// reports success so that the caller carries on as after a real opening.
class RecordingPlatform final : public PlatformServices {
 public:
  QList<QUrl> opened;
  bool openUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString&) override { return false; }
};

// All notes carry the same created_at, so the tests cannot lean on the time to tell one from
// another; they use the id and the position in the list.
Json note(qint64 id, bool read, const Json& data, const char* title = "عنوان", const char* body = "نص") {
  return Json{{"id", id}, {"title", title}, {"body", body}, {"data", data}, {"is_read", read},
              {"created_at", "2026-03-05 09:07:00"}};
}

// Hidden labels are left out, so a text found here is one that shows whenever the root does.
QStringList labelTexts(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root)) texts << label->text();
  return texts;
}

class PagesTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("pages-token"));
    setupDependencies(di::Registry::instance());
    // The platform services are shared by the whole process. The call hands back the one in use
    // before, which TearDown needs to restore.
    previousPlatform_ = setPlatformServices(platform_);
  }
  void TearDown() override {
    // The pages are destroyed, and their deferred deletions delivered, while the recording
    // platform and the server are still in place. Restoring the platform first would let a late
    // call from a page reach the real one.
    windows_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPlatformServices(previousPlatform_);
    NetworkTest::TearDown();
  }
  // The page as the workspace shows it: framed, inside a navigation that records what it opens.
  template <typename Page>
  Page* openScreen(const QString& screenId, QStringList allowed = {}) {
    // No opening callback is passed here; routes are caught by the navigation built around the
    // page.
    QWidget* built = featurePage(screenId, std::nullopt, {});
    EXPECT_NE(built, nullptr);
    // The first callback records a route instead of opening it, the second answers whether a
    // screen may be opened. The list of allowed ids is copied into the lambda because the
    // navigation outlives this call. The routes are written through this, which holds because
    // TearDown clears the windows before the fixture goes.
    auto* navigation = new WorkspaceNavigation(
        built, [this](const QString& route) { routes_ << route; },
        [allowed](const QString& id) { return allowed.contains(id); });
    windows_.emplace_back(navigation);
    desktop_workspace::applyTheme(navigation, desktop_workspace::workspaceTheme());
    navigation->resize(1100, 900);
    navigation->show();
    settleLayouts();
    return navigation->findChild<Page*>();
  }
  void serveNotifications(const Json& list) {
    // The list is a fixed copy: a read mark is accepted but changes nothing in later answers, so a
    // reload brings the note back unread. Any POST succeeds, whatever its path. Other requests are
    // declined with nullopt, which lets a test add its own answer with onJson.
    server_.handler = [list](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path == QLatin1String("/api/notifications") && request.method == QLatin1String("GET"))
        return CannedAnswer::json(200, Json{{"success", true}, {"data", list}});
      if (request.method == QLatin1String("POST")) return CannedAnswer::json(200, Json{{"success", true}});
      return std::nullopt;
    };
  }
  // Rebuilt from the server's record on each call, in the order of arrival, so it can be polled
  // while requests are still coming in.
  QStringList posts() const {
    QStringList paths;
    for (const RecordedRequest& r : server_.requests())
      if (r.method == QLatin1String("POST")) paths << r.path;
    return paths;
  }
  // Waits for the number of rows only. A stored copy of the same length meets that too, so a test
  // that opens the page twice has to wait for something more specific.
  NotificationsPage* loadedNotifications(const Json& list, QStringList allowed = {}) {
    serveNotifications(list);
    auto* page = openScreen<NotificationsPage>(QStringLiteral("notifications"), std::move(allowed));
    waitUntil([&] { return page->listModel()->rowCount() == int(list.size()); });
    settleLayouts();
    return page;
  }
  void clickTile(NotificationsPage* page, qint64 id) {
    // A tile is an area inside the list's viewport and not a widget, so the click goes to the
    // viewport at the middle of the tile's rectangle. The assertion leaves this helper only; the
    // test that called it goes on.
    const QRect tile = page->tileRect(id);
    ASSERT_FALSE(tile.isEmpty()) << id;
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, tile.center());
    settleLayouts();
  }

  std::shared_ptr<RecordingPlatform> platform_ = std::make_shared<RecordingPlatform>();
  std::shared_ptr<PlatformServices> previousPlatform_;
  // Grows over all screens a test opens; a test that loops takes its entry out again with
  // takeLast.
  QStringList routes_;
  std::vector<std::unique_ptr<QWidget>> windows_;
};

// --- Notifications

TEST_F(PagesTest, ATapMarksReadThenOpensTheRouteOrTheLinkOrExpands) {
  // Only "cases" may be opened. Note 3 therefore becomes the route "cases#12", made from its
  // action and job_id, while note 2 has an action whose screen is not allowed and falls back to
  // its https link.
  auto* page = loadedNotifications(
      Json::array({note(3, false, Json{{"action", "case_details"}, {"job_id", 12}}),
                   note(2, true, Json{{"action", "news_details"}, {"url", "https://news.example/a"}}),
                   note(1, true, Json{{"action", "unknown"}}, "بلا وجهة", "سطر طويل جداً ")}),
      {QStringLiteral("cases")});
  clickTile(page, 3);
  EXPECT_EQ(routes_, QStringList{QStringLiteral("cases#12")});
  // The route is recorded within the click, but the read mark travels over the network and has to
  // be waited for.
  waitUntil([&] { return posts().size() == 1; });
  EXPECT_EQ(posts(), QStringList{QStringLiteral("/api/notifications/3/read")});

  clickTile(page, 2);  // "news" may not be opened here: the link goes to the browser
  EXPECT_EQ(platform_->opened, QList<QUrl>{QUrl(QStringLiteral("https://news.example/a"))});
  EXPECT_EQ(routes_.size(), 1);
  EXPECT_EQ(posts().size(), 1) << "a read notification sends no mark";
}

TEST_F(PagesTest, TilesWithoutRouteOrLinkExpandOneAtATime) {
  // Thirty repeats make the body far longer than a collapsed tile can show, so expanding must
  // change the height.
  const QString longBody = QString(QStringLiteral("كلمات كثيرة في نص الإشعار ")).repeated(30);
  // Both notes are already read, so the clicks send no read mark. Note 2 has only an http link and
  // note 1 has no data at all, which leaves expanding as the one thing a click can do.
  auto* page = loadedNotifications(Json::array(
      {note(2, true, Json{{"action", "x"}, {"url", "http://plain.example/a"}}, "أ", longBody.toUtf8().constData()),
       note(1, true, Json::object(), "ب", longBody.toUtf8().constData())}));
  const int collapsed = page->tileRect(2).height();
  EXPECT_EQ(page->tileRect(1).height(), collapsed) << "two lines each";
  clickTile(page, 2);
  EXPECT_TRUE(platform_->opened.isEmpty()) << "an http link is not offered";
  EXPECT_EQ(page->expanded(), 2);
  saveSnapshot(page->window(), QStringLiteral("notifications-expanded"));
  EXPECT_GT(page->tileRect(2).height(), collapsed);
  clickTile(page, 1);
  // expanded() holds the id of the open tile and is empty when none is open. Opening tile 1 closes
  // tile 2, and a second click on tile 1 closes it as well.
  EXPECT_EQ(page->expanded(), 1);
  EXPECT_EQ(page->tileRect(2).height(), collapsed);
  clickTile(page, 1);
  EXPECT_FALSE(page->expanded());
  EXPECT_EQ(page->listModel()->data(page->listModel()->index(0), NotificationsListModel::KeyRole).toString(),
            QStringLiteral("notification-2"));
}

TEST_F(PagesTest, ReadAllSendsOneRequestForSeveralAndTheOwnOneForOne) {
  for (const int unread : {2, 1}) {
    // With unread = 2 the notes 1 and 2 are unread; with unread = 1 note 1 is sent as read and
    // only note 2 remains. Note 3 is read in both rounds.
    Json list = Json::array({note(1, unread != 2, Json::object())});
    list.push_back(note(2, false, Json::object()));
    list.push_back(note(3, true, Json::object()));
    // posts() reads the server's whole record, so the marks of the first round must be gone before
    // the second is checked.
    server_.clearRequests();
    auto* page = loadedNotifications(list, {QStringLiteral("notificationSettings")});
    // The stored copy of the round before shows first; the server's answer follows.
    waitUntil([&] { return labelTexts(page).contains(QStringLiteral("%1 إشعار غير مقروء").arg(unread)); });
    auto* settings = page->findChild<QPushButton*>(QStringLiteral("notifications-settings"));
    ASSERT_NE(settings, nullptr);
    settings->click();
    EXPECT_EQ(routes_.takeLast(), QStringLiteral("notificationSettings"));
    auto* readAll = page->findChild<QPushButton*>(QStringLiteral("notifications-read-all"));
    ASSERT_NE(readAll, nullptr);
    readAll->click();
    waitUntil([&] { return !posts().isEmpty(); });
    // Leaves time for a further request to arrive. Without the pause, a page that sent one mark
    // for each note could pass with only the first of them counted.
    QTest::qWait(50);
    EXPECT_EQ(posts(), QStringList{unread == 2 ? QStringLiteral("/api/notifications/read-all")
                                               : QStringLiteral("/api/notifications/2/read")});
    windows_.clear();
  }
}

TEST_F(PagesTest, SearchFiltersTitleAndBodyWhileChipCountsStay) {
  auto* page = loadedNotifications(
      Json::array({note(3, true, Json{{"action", "case_details"}}, "جلسة غداً", "في محكمة الجيزة"),
                   note(2, true, Json{{"action", "news_details"}}, "خبر", "قانون جديد"),
                   note(1, true, Json{{"action", "work_sheet"}}, "ورقة الشغل", "جاهزة")}));
  // The chips are named after the filter value they set: null for all, true for the office, false
  // for news. Here that gives 3, then 2 (case and work sheet), then 1.
  auto chipText = [&](const char* key) { return page->findChild<QPushButton*>(QLatin1String(key))->text(); };
  const QStringList counts{chipText("notifications-tab-null"), chipText("notifications-tab-true"),
                           chipText("notifications-tab-false")};
  saveSnapshot(page->window(), QStringLiteral("notifications-page"));
  EXPECT_EQ(counts, (QStringList{QStringLiteral("الكل  3"), QStringLiteral("المكتب وورقة الشغل  2"),
                                 QStringLiteral("من كورفيل  1")}));
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("لا إشعارات جديدة")));
  // All three notes are read, so there is nothing to mark and the button does not exist.
  EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("notifications-read-all")), nullptr);

  auto* search = page->findChild<desktop_workspace::ListSearchField*>();
  search->input()->setFocus();
  // The word stands only in the body of note 3, so the match shows that bodies are searched as
  // well as titles.
  typeText(search->input(), QStringLiteral("الجيزة"));
  EXPECT_EQ(page->listModel()->rowCount(), 1);
  EXPECT_EQ(page->listModel()->at(0).id, 3);
  EXPECT_EQ(chipText("notifications-tab-null"), counts[0]);
  search->input()->setText(QStringLiteral("قانون"));
  // Search and chip apply together. The word matches only the news note, so the office chip leaves
  // no rows and the news chip leaves one.
  page->findChild<QPushButton*>(QStringLiteral("notifications-tab-true"))->click();
  EXPECT_EQ(page->filter(), true);
  EXPECT_EQ(page->listModel()->rowCount(), 0);
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("notifications-empty"))->isVisible());
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("لا توجد إشعارات")));
  page->findChild<QPushButton*>(QStringLiteral("notifications-tab-false"))->click();
  EXPECT_EQ(page->listModel()->rowCount(), 1);
}

TEST(NotificationTime, DayMonthYearHourMinuteOrTheTextUnchanged) {
  // Day and month lose their leading zero, hour and minute keep theirs. A text that is not a date
  // comes back as it was.
  EXPECT_EQ(NotificationsListModel::timeText(QStringLiteral("2026-03-05T09:07:00")), QStringLiteral("5/3/2026 09:07"));
  EXPECT_EQ(NotificationsListModel::timeText(QStringLiteral("أمس")), QStringLiteral("أمس"));
}

TEST_F(PagesTest, ThePortalShowsTheNotificationsPageInItsSection) {
  serveNotifications(Json::array({note(1, false, Json::object(), "من المكتب")}));
  // serveNotifications declines this path, so the portal's own first request needs a canned
  // answer.
  server_.onJson("GET", "/api/client/home", 200, Json{{"success", true}, {"data", Json::object()}});
  RootPages pages = Startup::defaultPages(di::Registry::instance());
  auto client = std::make_shared<SessionUser>();
  client->id = QStringLiteral("5");
  client->userType = QStringLiteral("Client");
  QWidget* portal = pages.clientPortal(AuthSignedIn{client, false});
  windows_.emplace_back(portal);
  portal->resize(1200, 800);
  portal->show();
  settleLayouts();
  auto* nav = portal->findChild<QAbstractButton*>(QStringLiteral("client-nav-notifications"));
  ASSERT_NE(nav, nullptr);
  nav->click();
  settleLayouts();
  NotificationsPage* page = portal->findChild<NotificationsPage*>();
  ASSERT_NE(page, nullptr);
  waitUntil([&] { return page->listModel()->rowCount() == 1; });
  EXPECT_TRUE(page->isVisible());
  page->tap(1);  // no navigation in the portal: nothing opens, nothing breaks
  EXPECT_TRUE(routes_.isEmpty());
  // The read mark, then the reload after it.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/notifications")).size() == 2; });
  // The reload is sent after the mark, so once the second read of the list has arrived the mark is
  // already on record.
  EXPECT_EQ(posts(), QStringList{QStringLiteral("/api/notifications/1/read")});
}

// --- Notification settings

class SettingsPageTest : public PagesTest {
 protected:
  // The handler works on data_ through this, so an accepted change shows up in later answers, as
  // it would with a real server.
  void serveSettings(Json data) {
    data_ = std::move(data);
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path != QLatin1String("/api/notification-settings")) return std::nullopt;
      if (request.method == QLatin1String("PUT")) {
        // The raw body is kept so that tests can compare exactly which keys were sent, and that no
        // others were.
        puts_ << QString::fromUtf8(request.body);
        const Json body = request.json();
        for (auto it = body.begin(); it != body.end(); ++it) {
          if (it.key() == "enabled") data_["enabled"] = it.value();
          if (it.key() == "agenda_day") data_["agenda"]["day"] = it.value();
          // Every category is switched on, whatever the request carries for it. A test that turns
          // a single category off would need more than this.
          if (it.key() == "categories")
            for (Json& c : data_["categories"]) c["enabled"] = true;
        }
      }
      // GET and PUT both answer with the full settings as they stand after the change.
      return CannedAnswer::json(200, Json{{"success", true}, {"data", data_}});
    };
  }
  NotificationSettingsPage* loadedSettings(Json data) {
    serveSettings(std::move(data));
    auto* page = openScreen<NotificationSettingsPage>(QStringLiteral("notificationSettings"));
    // The switch appears as soon as there are settings to show, and these may come from a stored
    // copy. A test that opens the page more than once must wait for a value that only the new
    // answer has.
    waitUntil([&] { return page->findChild<QAbstractButton*>(QStringLiteral("notifications-enabled")) != nullptr; });
    settleLayouts();
    return page;
  }
  template <typename W>
  static W* shown(QWidget* page, const QString& name) {
    for (W* w : page->findChildren<W*>(name))
      if (w->isVisibleTo(page)) return w;
    return nullptr;
  }
  Json data_;
  QStringList puts_;
};

Json settings(bool enabled, bool categoryOn, const char* time = "21:00") {
  return Json{{"enabled", enabled},
              {"categories", Json::array({Json{{"key", "cases"}, {"enabled", categoryOn}}})},
              {"agenda", Json{{"time", time}, {"day", "tomorrow"}}}};
}

TEST_F(SettingsPageTest, TheSwitchShowsAllEnabledAndTurningItOnEnablesTheRest) {
  // Notifications are enabled but the one category is off. The switch stands for both together and
  // so shows off, while the digest card follows the enabled flag alone and stays usable.
  auto* page = loadedSettings(settings(true, false));
  auto* toggle = shown<QAbstractButton>(page, QStringLiteral("notifications-enabled"));
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("تصلك التنبيهات على الهاتف وفي هذا البرنامج.")));
  EXPECT_TRUE(shown<QWidget>(page, QStringLiteral("agenda-card"))->isEnabled());
  saveSnapshot(page->window(), QStringLiteral("notification-settings"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  waitUntil([&] { return !puts_.isEmpty(); });
  waitUntil([&] {
    auto* now = shown<QAbstractButton>(page, QStringLiteral("notifications-enabled"));
    return now && now->isChecked();
  });
  // Only the category is sent; enabled is already true and is not repeated.
  EXPECT_EQ(puts_, QStringList{QStringLiteral(R"({"categories":{"cases":true}})")});
}

TEST_F(SettingsPageTest, TurningOffDimsTheDigestCardAtOnce) {
  auto* page = loadedSettings(settings(true, true));
  QTest::mouseClick(shown<QAbstractButton>(page, QStringLiteral("notifications-enabled")), Qt::LeftButton);
  settleLayouts();
  auto* card = shown<QWidget>(page, QStringLiteral("agenda-card"));
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->isEnabled()) << "shown before the server answered";
  EXPECT_NE(card->graphicsEffect(), nullptr);
  saveSnapshot(page->window(), QStringLiteral("notification-settings-off"));
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("لن تصلك تنبيهات؛ الإشعارات تبقى محفوظة في صفحة الإشعارات.")));
  waitUntil([&] { return puts_.size() == 1; });
  // The click on the switch has sent its own request by now, so the count is taken here, and
  // anything above it would come from the dimmed card.
  const int sent = int(puts_.size());
  // The button lies inside the disabled card. Disabling a widget disables its children, and Qt
  // drops mouse clicks on a disabled button.
  QTest::mouseClick(shown<QPushButton>(page, QStringLiteral("agenda-day-today")), Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_EQ(puts_.size(), sent) << "the dimmed card takes no input";
}

TEST_F(SettingsPageTest, TheTimeFieldOffersAQuarterHourTimeAndTheSelectedDayIsSentAgain) {
  // 21:15 gets an entry of its own on top of the usual 48, right after 9:00 م, and is selected.
  // 21:10 is not on a quarter hour, so the list stays at 48 and nothing is selected (-1).
  for (const char* time : {"21:15", "21:10"}) {
    auto* page = loadedSettings(settings(true, true, time));
    // The copy saved by the round before may show first; the live answer follows.
    const QString name = QStringLiteral("agenda-time-") + QLatin1String(time);
    waitUntil([&] { return shown<QComboBox>(page, name) != nullptr; });
    auto* field = shown<QComboBox>(page, name);
    if (QLatin1String(time) == QLatin1String("21:15")) {
      EXPECT_EQ(field->count(), 49);
      EXPECT_EQ(field->currentText(), QStringLiteral("9:15 م"));
      EXPECT_EQ(field->itemText(field->currentIndex() - 1), QStringLiteral("9:00 م"));
    } else {
      EXPECT_EQ(field->count(), 48);
      EXPECT_EQ(field->currentIndex(), -1);
    }
    windows_.clear();
  }
  auto* page = loadedSettings(settings(true, true));
  auto* tomorrow = shown<QPushButton>(page, QStringLiteral("agenda-day-tomorrow"));
  EXPECT_TRUE(tomorrow->isChecked());
  // The day is already the selected one, yet the click must still send it.
  QTest::mouseClick(tomorrow, Qt::LeftButton);
  waitUntil([&] { return puts_.size() == 1; });
  EXPECT_EQ(puts_.front(), QStringLiteral(R"({"agenda_day":"tomorrow"})"));
}

TEST_F(SettingsPageTest, ARefusedChangeComesBackWithItsMessageInTheTransientBar) {
  auto* page = loadedSettings(settings(true, true));
  // Copied before the handler is replaced, so reads still get the settings while changes are
  // refused. The refused PUT never reaches that handler, so data_ keeps "tomorrow".
  const auto accept = server_.handler;
  server_.handler = [accept](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method == QLatin1String("PUT")) return CannedAnswer::json(422, Json{{"message", "الوقت غير متاح"}});
    return accept(request);
  };
  // The refusal waits until the change has been seen: a request goes out at once, and on a fast
  // machine its answer could come back while the layouts settle.
  server_.holdAnswers(true);
  QTest::mouseClick(shown<QPushButton>(page, QStringLiteral("agenda-day-today")), Qt::LeftButton);
  settleLayouts();
  EXPECT_TRUE(shown<QPushButton>(page, QStringLiteral("agenda-day-today"))->isChecked()) << "shown at once";
  // Holding is switched off for whatever comes next, then the answer already held is let go.
  server_.holdAnswers(false);
  server_.releaseHeld();
  auto note = [&]() -> QLabel* {
    // Searched from the window and not from the page, because the note need not be a child of the
    // page.
    return page->window()->findChild<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
  };
  waitUntil([&] { return note() != nullptr; });
  EXPECT_EQ(note()->text(), QStringLiteral("الوقت غير متاح"));
  settleLayouts();
  EXPECT_TRUE(shown<QPushButton>(page, QStringLiteral("agenda-day-tomorrow"))->isChecked()) << "the confirmed day is back";
}

TEST_F(SettingsPageTest, WithoutConnectionAndCopyTheErrorCardRetries) {
  // Nothing has been stored in this test, so with the port closed the page has neither an answer
  // nor a copy to show.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  auto* page = openScreen<NotificationSettingsPage>(QStringLiteral("notificationSettings"));
  waitUntil([&] { return shown<QWidget>(page, QStringLiteral("notification-settings-error")) != nullptr; });
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("لا يوجد اتصال بالإنترنت")));
  EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("تعذّر تحميل إعدادات الإشعارات")));
  // The connection and the answer are both restored before the retry, which must load the settings
  // into the same page without opening it again.
  pointAt(server_.baseUrl() + QStringLiteral("/api"));
  serveSettings(settings(true, true));
  auto* panel = shown<desktop_workspace::StatePanel>(page, QString());
  ASSERT_NE(panel, nullptr);
  panel->retryButton()->click();
  waitUntil([&] { return shown<QAbstractButton>(page, QStringLiteral("notifications-enabled")) != nullptr; });
}

// --- A record's activity tab

class ActivityTabTest : public PagesTest {
 protected:
  // Pages of one row each; the n-th request (from 1) may be refused.
  void servePages(int lastPage, QSet<int> refused = {}, int delayMs = 0) {
    server_.handler = [=, this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path != QLatin1String("/api/owner/activity-logs")) return std::nullopt;
      // The query is added before the check, so refused requests count too: with {1, 3} the first
      // and the third request fail, whatever page they ask for.
      asked_ << request.query.toString();
      if (refused.contains(int(asked_.size()))) return CannedAnswer::json(500, Json{{"message", "boom"}});
      // The page number asked for comes back as the row's id, so each page holds a different row.
      const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
      const Json rows = Json::array({Json{{"id", page}, {"description", "تعديل"}, {"created_at", "2025-03-01 08:00:00"}}});
      return CannedAnswer::json(200, Json{{"data", Json{{"data", rows}, {"last_page", lastPage}}}}, delayMs);
    };
  }
  QWidget* build(const Json& row, const QString& type = QStringLiteral("case")) {
    // The tab is described once and builds its content for a given row; the type comes from a
    // function of that row, here a fixed text. The content is kept in windows_, which frees it.
    const desktop_workspace::RecordTab tab = entityActivityTab([type](const Json&) { return type; });
    EXPECT_EQ(tab.title, QStringLiteral("سجل النشاط"));
    EXPECT_EQ(tab.icon, QStringLiteral("history"));
    QWidget* content = tab.builder(row);
    windows_.emplace_back(content);
    content->resize(700, 500);
    content->show();
    settleLayouts();
    return content;
  }
  QStringList asked_;
};

TEST_F(ActivityTabTest, ReadsPagesUntilTheLastOneAndASecondPressSendsNothing) {
  // The delay of 60 ms keeps a read running long enough for the busy state to be checked after the
  // click.
  servePages(3, {}, 60);
  auto* tab = qobject_cast<EntityActivityTab*>(build(Json{{"id", 15}}));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->objectName(), QStringLiteral("activity-case-15"));
  waitUntil([&] { return tab->rows().size() == 1; });
  EXPECT_EQ(asked_, QStringList{QStringLiteral("entity_type=case&entity_id=15&page=1")});
  ASSERT_TRUE(tab->moreButton()->isVisible());
  tab->moreButton()->click();
  EXPECT_FALSE(tab->moreButton()->isEnabled()) << "busy while the page is read";
  // Called directly because a disabled button would swallow a click; the method itself has to
  // refuse while a page is being read.
  tab->loadMore();
  waitUntil([&] { return tab->rows().size() == 2; });
  // Longer than the server's delay, so a second read would have reached the server and been
  // answered by now.
  QTest::qWait(80);
  EXPECT_EQ(asked_.size(), 2) << "the second press sent nothing";
  tab->moreButton()->click();
  waitUntil([&] { return tab->rows().size() == 3; });
  EXPECT_FALSE(tab->moreButton()->isVisible()) << "page 3 was the last";
  auto* entries = tab->findChild<desktop_workspace::ActivityEntries*>();
  ASSERT_EQ(entries->model()->rowCount(), 3);
  EXPECT_TRUE(entries->model()->index(0, 0).data().toString().startsWith(QStringLiteral("تعديل · ")));
  desktop_workspace::applyTheme(tab, desktop_workspace::workspaceTheme());
  saveSnapshot(tab, QStringLiteral("activity-tab"));
}

TEST_F(ActivityTabTest, ATemporaryIdShowsItsPanelAndSendsNothing) {
  // The id is a temporary text and not a number from the server, so the builder returns a plain
  // panel in place of an EntityActivityTab.
  QWidget* content = build(Json{{"id", "tmp_1700000000000_3"}}, QStringLiteral("client_corporate"));
  EXPECT_EQ(qobject_cast<EntityActivityTab*>(content), nullptr);
  EXPECT_TRUE(labelTexts(content).contains(QStringLiteral("يظهر سجل النشاط بعد رفع السجل إلى الخادم.")));
  // A request sent late would show up within this pause; checking at once could miss it.
  QTest::qWait(30);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ActivityTabTest, AFirstPageFailureOffersRetryALaterOneKeepsTheRows) {
  // The requests run in this order: page 1 refused, page 1 again after retry, page 2 refused, page
  // 2 again. The rows therefore go from 0 to 1, stay at 1, and end at 2.
  servePages(3, {1, 3});
  auto* tab = qobject_cast<EntityActivityTab*>(build(Json{{"id", 4}}));
  waitUntil([&] { return labelTexts(tab).contains(QStringLiteral("تعذّر تحميل سجل النشاط")); });
  auto* panel = tab->findChild<desktop_workspace::StatePanel*>();
  ASSERT_NE(panel->retryButton(), nullptr);
  panel->retryButton()->click();
  waitUntil([&] { return tab->rows().size() == 1; });
  tab->moreButton()->click();
  // The third query is recorded when it reaches the server, before the tab has handled the
  // refusal, so the wait also needs loading() to end.
  waitUntil([&] { return asked_.size() == 3 && !tab->loading(); });
  settleLayouts();
  EXPECT_EQ(tab->rows().size(), 1);
  EXPECT_TRUE(tab->moreButton()->isVisible());
  EXPECT_FALSE(labelTexts(tab).contains(QStringLiteral("تعذّر تحميل سجل النشاط")));
  tab->moreButton()->click();
  waitUntil([&] { return tab->rows().size() == 2; });
  EXPECT_TRUE(asked_.last().endsWith(QStringLiteral("page=2"))) << "the same page asked again";
}

TEST_F(ActivityTabTest, ARecordWithoutActivitySaysSo) {
  // The answer has no rows and no last_page; the tab must take that as a record without activity
  // and not as a failure.
  server_.onJson("GET", "/api/owner/activity-logs", 200, Json{{"data", Json{{"data", Json::array()}}}});
  auto* tab = qobject_cast<EntityActivityTab*>(build(Json{{"id", 9}}));
  waitUntil([&] { return !tab->loading(); });
  settleLayouts();
  EXPECT_TRUE(labelTexts(tab).contains(QStringLiteral("كل إضافة أو تعديل على هذا السجل تظهر هنا.")));
}

}  // namespace
}  // namespace corvel
