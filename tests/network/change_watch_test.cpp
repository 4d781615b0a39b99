/*
 * Drives the watching for changes against a scripted local server and checks four results: the
 * requests sent, the batches announced, the two marks and the watermarks stored. A typical test
 * sets answers by path, builds a cubit for an owner or an employee, runs a check to its end, then
 * reads the recorded requests, batches and cache. Answers and stored watermarks must be in place
 * before the check that should see them. The concurrency test goes straight to the data source,
 * the toast test calls the announcer directly, and the last test feeds JSON to the row readers
 * with no server.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <map>

#include "corvel/app/di/injection.h"
#include "corvel/core/services/desktop_alerts.h"
#include "corvel/core/services/response_cache_storage.h"
#include "corvel/features/workspace/domain/workspace_use_cases.h"
#include "corvel/features/workspace/presentation/change_toasts.h"
#include "corvel/features/workspace/presentation/change_watch_cubit.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::NetworkTest;
using testing::RecordedRequest;
using testing::runSync;

const QString kNotifications = QStringLiteral("/api/notifications");
const QString kActivity = QStringLiteral("/api/owner/activity-logs");
const QString kSettings = QStringLiteral("/api/notification-settings");
const QString kOwnerName = QStringLiteral("أحمد سالم");

// The defaults give a row that is read and not silent, so a test sees the unread mark or a skipped
// row only when it asks for one. The body is padded with spaces to show that it gets trimmed.
Json notification(qint64 id, bool read = true, const Json& data = nullptr) {
  Json row = Json::object();
  row["id"] = id;
  row["title"] = "جلسة جديدة " + std::to_string(id);
  row["body"] = "  غدًا  ";
  row["is_read"] = read;
  row["data"] = data;
  return row;
}

// The default performer is not the signed-in owner, so the row counts as someone else's work. Pass
// the owner's name to get a change that must not be announced.
Json activity(qint64 id, const char* performer = "منى", const char* action = "create", const char* entity = "case") {
  Json row = Json::object();
  row["id"] = id;
  row["performer_name"] = performer;
  row["action_type"] = action;
  row["entity_type"] = entity;
  row["description"] = "قضية رقم 12";
  return row;
}

// With no rows this still gives a successful answer with an empty data array, which is different
// from an error status.
Json listOf(std::initializer_list<Json> rows) {
  Json list = Json::array();
  for (const Json& row : rows) list.push_back(row);
  Json answer = Json::object();
  answer["success"] = true;
  answer["data"] = list;
  return answer;
}

class RecordingToasts final : public NotificationBackend {
 public:
  struct Toast {
    QString title, body;
    // Kept so that a test can click a toast later, even after the screen it belongs to is gone.
    std::function<void()> onClick;
  };
  void notify(const QString& title, const QString& body, std::function<void()> onClick) override {
    toasts.push_back({title, body, std::move(onClick)});
  }
  std::vector<Toast> toasts;
};

// The owner's name equals the performer name used for own changes; the data source compares by
// name, so the two must stay the same.
SessionUser userOf(bool owner) {
  SessionUser user;
  user.id = owner ? QStringLiteral("17") : QStringLiteral("40");
  user.name = owner ? kOwnerName : QStringLiteral("منى");
  user.userType = owner ? QStringLiteral("Owner") : QStringLiteral("LawyerEmployee");
  return user;
}

// A signed-in device whose server answers each path with what the test last set for it.
class ChangeWatchTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
    DesktopAlerts::setBackend(toasts_);
    setupDependencies(registry_);
    // The answers are looked up at request time, so a test can change what the server says between
    // two checks of the same cubit.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      auto it = answers_.find(request.path);
      if (it == answers_.end()) return std::nullopt;
      return it->second;
    };
  }
  void TearDown() override {
    // Tests that never call watch() leave this pointer null.
    if (watch_) watch_->close();
    // The backend is set through a static call and would outlive the fixture, so it is taken out
    // here; otherwise the next test would start with this test's recorder.
    DesktopAlerts::setBackend(nullptr);
    NetworkTest::TearDown();
  }

  // Replaces the earlier answer for the path. A delay keeps the request in flight, which the
  // timeout and concurrency tests need.
  void answer(const QString& path, const Json& body, int status = 200, int delayMs = 0) {
    answers_[path] = CannedAnswer::json(status, body, delayMs);
  }

  // The pair the workspace screen takes from the registry, with every batch recorded.
  ChangeWatchCubit& watch(bool owner) {
    // A second call replaces both members, so a loop gets a new cubit that starts from the
    // watermarks now in the cache. Recorded batches are kept, and tests that loop clear them
    // first.
    useCases_ = registry_.create<WorkspaceUseCases>(userOf(owner));
    watch_ = registry_.create<ChangeWatchCubit>(useCases_);
    QObject::connect(watch_.get(), &ChangeWatchCubit::announcements,
                     [this](const QList<WatchedChange>& changes) { batches_.append(changes); });
    return *watch_;
  }

  // Forced by default, so that checks made one after another are not held back by the minute that
  // unforced ones must wait.
  void check(bool force = true) { runSync(watch_->check(force)); }

  Json storedMarks() const {
    // Gives JSON null when nothing has been stored yet.
    return ResponseCacheStorage::get(ChangeWatchDataSource::kWatermarksKey).value_or(Json());
  }
  std::vector<RecordedRequest> requestsTo(const QString& path) const { return server_.requestsTo(path); }
  QString lastIdSent() const {
    const auto sent = requestsTo(kNotifications);
    return sent.empty() ? QStringLiteral("<none>") : sent.back().query.queryItemValue(QStringLiteral("last_id"));
  }
  // Flattens the batches in the order they came, so comparisons also check the order of
  // announcement.
  QList<qint64> announcedIds() const {
    QList<qint64> ids;
    for (const auto& batch : batches_)
      for (const WatchedChange& change : batch) ids << change.id;
    return ids;
  }

  di::Registry registry_;
  std::map<QString, CannedAnswer> answers_;
  std::shared_ptr<WorkspaceUseCases> useCases_;
  // Declared after useCases_ and registry_, so it is destroyed before them.
  std::unique_ptr<ChangeWatchCubit> watch_;
  QList<QList<WatchedChange>> batches_;
  std::shared_ptr<RecordingToasts> toasts_ = std::make_shared<RecordingToasts>();
};

TEST_F(ChangeWatchTest, AFirstCheckAnnouncesNothingStoresTheHighestIdAndSetsTheUnreadMark) {
  // The highest id, 31, is neither first nor last, so storing 31 shows that the maximum is taken
  // and not the id at one end. One row is read and the others are not, which is enough to set the
  // unread mark.
  answer(kNotifications, listOf({notification(7, false), notification(31, false), notification(12), notification(3, false),
                                 notification(30, false)}));
  watch(false);
  check();
  EXPECT_TRUE(batches_.isEmpty());
  EXPECT_TRUE(watch_->state().unread);
  EXPECT_FALSE(watch_->state().newActivity);
  EXPECT_FALSE(requestsTo(kNotifications).front().query.hasQueryItem(QStringLiteral("last_id")));
  // The activity watermark stays null because an employee's check does not ask for activity.
  EXPECT_EQ(storedMarks(), (Json{{"notification", 31}, {"activity", nullptr}}));
}

TEST_F(ChangeWatchTest, NewChangesAreAnnouncedAboveTheWatermarkAsToastsWithASummaryBeyondThree) {
  struct Case {
    int newCount;
    QStringList titles;
  };
  const QString summary = QStringLiteral("كورفيل|و2 تحديثات أخرى — افتح الإشعارات أو سجل النشاط");
  // Up to three changes get a toast each. With four, the first two are shown and the third toast
  // sums up the rest: 4 - 2 = 2 more.
  for (const Case& c : {Case{3, {"جلسة جديدة 11|غدًا", "جلسة جديدة 12|غدًا", "جلسة جديدة 13|غدًا"}},
                        Case{4, {"جلسة جديدة 11|غدًا", "جلسة جديدة 12|غدًا", summary}}}) {
    SCOPED_TRACE(c.newCount);
    toasts_->toasts.clear();
    batches_.clear();
    // A stored watermark from an earlier session is the starting point.
    ResponseCacheStorage::put(ChangeWatchDataSource::kWatermarksKey, Json{{"notification", "10"}, {"activity", nullptr}});
    Json rows = Json::array();
    // Rows come newest first and go below the watermark: for three new ones the ids are 13, 12,
    // 11, 10, 9. Ids 10 and 9 must be dropped, and the batch must come out in ascending order,
    // starting with 11.
    for (int id = 10 + c.newCount; id >= 9; --id) rows.push_back(notification(id));
    answer(kNotifications, Json{{"data", rows}});
    ChangeWatchCubit& cubit = watch(false);
    // A second listener beside the recording one in watch(), so the same batch is checked both as
    // data and as toasts. The empty target gives the toasts no workspace to open.
    QObject::connect(&cubit, &ChangeWatchCubit::announcements,
                     [](const QList<WatchedChange>& changes) { announceChanges(changes, DesktopAlerts(), {}); });
    check();
    // The watermark was stored as the text "10", so this also shows that a text value is read as a
    // number.
    EXPECT_EQ(lastIdSent(), QStringLiteral("10"));
    QStringList shown;
    for (const auto& toast : toasts_->toasts) shown << toast.title + QLatin1Char('|') + toast.body;
    EXPECT_EQ(shown, c.titles);
    ASSERT_EQ(batches_.size(), 1);
    EXPECT_EQ(batches_.front().size(), c.newCount);
    EXPECT_EQ(batches_.front().front(),
              (WatchedChange{QStringLiteral("notification"), 11, QStringLiteral("جلسة جديدة 11"), QStringLiteral("غدًا")}));
    EXPECT_TRUE(watch_->state().unread);  // a new notification sets it even when read
    EXPECT_EQ(storedMarks()["notification"], 10 + c.newCount);
    // Closed before the next round replaces it.
    watch_->close();
  }
}

TEST_F(ChangeWatchTest, SilentOwnAndMutedChangesAreNotAnnouncedYetAdvanceTheWatermarks) {
  struct Case {
    const char* name;
    Json settings;
  };
  // Notifications as a whole stay on and only the team activity category is off, which must mute
  // activity just as the general switch does.
  const Json categoryOff{{"data", {{"enabled", true}, {"categories", Json::array({Json{{"key", "team_activity"}, {"enabled", false}}})}}}};
  for (const Case& c : {Case{"team activity on", Json{{"data", {{"enabled", true}}}}},
                        Case{"all off", Json{{"data", {{"enabled", false}}}}}, Case{"category off", categoryOff}}) {
    SCOPED_TRACE(c.name);
    batches_.clear();
    ResponseCacheStorage::put(ChangeWatchDataSource::kWatermarksKey, Json{{"notification", 10}, {"activity", 50}});
    answer(kSettings, c.settings);
    // Row 11 is silent through JSON held in a text, row 12 through an object with the number 1.
    // Row 13 has text that does not parse, which counts as not silent, so it is the one announced.
    answer(kNotifications, listOf({notification(11, false, "{\"silent\": \"yes\"}"),
                                   notification(12, true, Json{{"silent", 1}}), notification(13, true, "{not json")}));
    // Row 51 was done by the owner and is skipped in every round. Row 52 is by someone else, so
    // only the settings decide whether it is announced.
    answer(kActivity, listOf({activity(51, "أحمد سالم"), activity(52, "منى", "complete", "")}));
    watch(true);
    check();
    const bool muted = std::string(c.name) != "team activity on";
    EXPECT_EQ(announcedIds(), muted ? QList<qint64>{13} : (QList<qint64>{13, 52}));
    // Both watermarks reach the highest id seen, though 51 and sometimes 52 were not announced.
    // Otherwise a muted change would turn up as new once the owner switched announcements back on.
    EXPECT_EQ(storedMarks(), (Json{{"notification", 13}, {"activity", 52}}));
    EXPECT_TRUE(watch_->state().unread);
    // The activity mark follows what was announced: muted rows do not set it.
    EXPECT_EQ(watch_->state().newActivity, !muted);
    const auto sent = requestsTo(kActivity);
    EXPECT_EQ(sent.back().query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(sent.back().query.queryItemValue(QStringLiteral("per_page")), QStringLiteral("20"));
    watch_->close();
  }
}

TEST_F(ChangeWatchTest, AnEmployeeAsksOnlyForNotificationsAndNeverGetsTheActivityMark) {
  answer(kNotifications, listOf({notification(4)}));
  // An answer is ready for activity, so the empty request list below shows that the employee's
  // check did not ask, not that the server had nothing to give.
  answer(kActivity, listOf({activity(90)}));
  watch(false);
  check();
  // The first check takes id 4 as its watermark and the second finds nothing above it. The row is
  // read, so the unread mark stays down too.
  check();
  EXPECT_EQ(requestsTo(kNotifications).size(), 2u);
  EXPECT_TRUE(requestsTo(kActivity).empty());
  EXPECT_TRUE(requestsTo(kSettings).empty());
  EXPECT_FALSE(watch_->state().newActivity);
  EXPECT_FALSE(watch_->state().unread);
}

TEST_F(ChangeWatchTest, TheOwnersSettingsAreReadAtMostEveryTenMinutesAndAgainAfterAnErrorStatus) {
  answer(kNotifications, listOf({}));
  answer(kActivity, listOf({}));
  answer(kSettings, Json{{"success", false}}, 500);
  watch(true);
  check();
  EXPECT_EQ(requestsTo(kSettings).size(), 1u);
  answer(kSettings, Json{{"data", {{"enabled", true}}}});
  check();  // the refused read left no read time
  EXPECT_EQ(requestsTo(kSettings).size(), 2u);
  // 599 seconds after the good read the settings are still reused. One second more makes exactly
  // 600, and that already counts as due.
  clock_.advanceMs(599'000);
  check();
  EXPECT_EQ(requestsTo(kSettings).size(), 2u);
  clock_.advanceMs(1'000);
  check();
  EXPECT_EQ(requestsTo(kSettings).size(), 3u);
  // Activity was asked for in all four checks, including the first, whose settings read was
  // refused.
  EXPECT_EQ(requestsTo(kActivity).size(), 4u);
}

TEST_F(ChangeWatchTest, AnErrorStatusEmptiesItsOwnPartOnlyAndTheOtherWatermarkIsStored) {
  ResponseCacheStorage::put(ChangeWatchDataSource::kWatermarksKey, Json{{"notification", 10}, {"activity", 50}});
  answer(kSettings, Json{{"data", {{"enabled", true}}}});
  // An error status is still an answer: it leaves the notification part empty with its watermark
  // at 10, while the activity part is announced and moves from 50 to 53.
  answer(kNotifications, Json{{"message", "خطأ"}}, 500);
  answer(kActivity, listOf({activity(53), activity(51)}));
  watch(true);
  check();
  EXPECT_EQ(storedMarks(), (Json{{"notification", 10}, {"activity", 53}}));
  EXPECT_EQ(announcedIds(), (QList<qint64>{51, 53}));
  EXPECT_FALSE(watch_->state().unread);
  EXPECT_TRUE(watch_->state().newActivity);

  // The roles are swapped. The notification request must still send 10, since the failed read did
  // not move it, and the activity watermark must survive its own 503.
  batches_.clear();
  answer(kNotifications, listOf({notification(11, false)}));
  answer(kActivity, Json{{"message", "خطأ"}}, 503);
  check();
  EXPECT_EQ(lastIdSent(), QStringLiteral("10"));
  EXPECT_EQ(storedMarks(), (Json{{"notification", 11}, {"activity", 53}}));
  EXPECT_EQ(announcedIds(), (QList<qint64>{11}));
}

TEST_F(ChangeWatchTest, ACheckWithoutAnAnswerCommitsNothingSoTheNextAnnouncesWhatItSaw) {
  answer(kSettings, Json{{"data", {{"enabled", true}}}});
  answer(kNotifications, listOf({notification(10)}));
  answer(kActivity, listOf({activity(50)}));
  watch(true);
  // The first check only sets the starting watermarks, 10 and 50, and announces nothing.
  check();
  ASSERT_EQ(storedMarks(), (Json{{"notification", 10}, {"activity", 50}}));

  // The activity answer below is delayed by 2500 ms, longer than both of these limits, so that
  // read ends without any answer.
  ApiHelper::setTimeoutsForTesting(std::pair{2000, 800});
  answer(kNotifications, listOf({notification(12, false), notification(11)}));
  answer(kActivity, listOf({activity(51)}), 200, 2500);
  check();
  // Notifications 11 and 12 did arrive, yet the whole check is dropped. Storing 12 here would lose
  // both, as the next request would ask only for what lies above it.
  EXPECT_TRUE(batches_.isEmpty());
  EXPECT_FALSE(watch_->state().unread);
  EXPECT_FALSE(watch_->state().newActivity);
  EXPECT_EQ(storedMarks(), (Json{{"notification", 10}, {"activity", 50}}));

  // Back to the normal limits, so that the next check can complete and announce 11, 12 and 51
  // together.
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  answer(kActivity, listOf({activity(51)}));
  check();
  EXPECT_EQ(lastIdSent(), QStringLiteral("10"));
  EXPECT_EQ(announcedIds(), (QList<qint64>{11, 12, 51}));
  EXPECT_EQ(storedMarks(), (Json{{"notification", 12}, {"activity", 51}}));
}

TEST_F(ChangeWatchTest, AnUnforcedCheckWaitsAMinuteWhileRefreshAndTheTimerAlwaysAsk) {
  answer(kNotifications, listOf({notification(1)}));
  ChangeWatchCubit& cubit = watch(false);
  // From here on, the application becoming active starts an unforced check by itself.
  cubit.followApplicationState();
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  check(false);  // the first unforced check runs
  EXPECT_EQ(requestsTo(kNotifications).size(), 1u);
  clock_.advanceMs(30'000);
  // Only 30 seconds have passed since the last check, so neither the activation nor the direct
  // unforced call sends a request.
  emit app->applicationStateChanged(Qt::ApplicationActive);
  check(false);
  EXPECT_EQ(requestsTo(kNotifications).size(), 1u);
  check(true);
  EXPECT_EQ(requestsTo(kNotifications).size(), 2u);
  // The minute is counted from the forced check, so the next unforced one is due now. Becoming
  // inactive must still not trigger it; the short wait gives a stray request time to show.
  clock_.advanceMs(60'000);
  emit app->applicationStateChanged(Qt::ApplicationInactive);
  QTest::qWait(50);
  EXPECT_EQ(requestsTo(kNotifications).size(), 2u);
  // The row turns unread so that the mark can signal the end of the check started by the
  // activation, which the test has no handle to wait on.
  answer(kNotifications, listOf({notification(1, false)}));
  emit app->applicationStateChanged(Qt::ApplicationActive);
  testing::waitUntil([&] { return cubit.state().unread; });  // that check has ended
  EXPECT_EQ(requestsTo(kNotifications).size(), 3u);

  // The clock has not moved since the last check, so the fourth request shows that start() does
  // not wait out the minute.
  runSync(cubit.start());
  EXPECT_EQ(requestsTo(kNotifications).size(), 4u);
  EXPECT_TRUE(cubit.isTimerActive());
  cubit.close();
  EXPECT_FALSE(cubit.isTimerActive());
  // After close() even a forced check sends nothing, and activation is ignored as well; the count
  // stays at 4.
  check(true);
  emit app->applicationStateChanged(Qt::ApplicationActive);
  QTest::qWait(50);
  EXPECT_EQ(requestsTo(kNotifications).size(), 4u);
}

TEST_F(ChangeWatchTest, OpeningAPageClearsItsMarkUntilACheckFindsReasonToSetItAgain) {
  ResponseCacheStorage::put(ChangeWatchDataSource::kWatermarksKey, Json{{"notification", 10}, {"activity", 50}});
  answer(kSettings, Json{{"data", {{"enabled", true}}}});
  answer(kNotifications, listOf({notification(11)}));
  answer(kActivity, listOf({activity(51)}));
  ChangeWatchCubit& cubit = watch(true);
  // Attached before the first check so that each published state is counted.
  QSignalSpy published(&cubit, &StateHolder::stateChanged);
  check();
  EXPECT_EQ(cubit.state(), (ChangeWatchState{true, true}));
  // A page without a mark changes nothing and publishes nothing. The three states counted below
  // come from the check, the notifications page and the activity page.
  cubit.pageOpened(QStringLiteral("home"));
  cubit.pageOpened(QStringLiteral("notifications"));
  EXPECT_EQ(cubit.state(), (ChangeWatchState{false, true}));
  cubit.pageOpened(QStringLiteral("activity"));
  EXPECT_EQ(cubit.state(), (ChangeWatchState{false, false}));
  EXPECT_EQ(published.size(), 3);

  check();  // everything read and nothing new: the marks stay down and nothing is published
  EXPECT_EQ(cubit.state(), (ChangeWatchState{false, false}));
  EXPECT_EQ(published.size(), 3);
  // Id 11 equals the watermark, so nothing is new. The unread row alone brings the mark back, and
  // the activity mark stays down.
  answer(kNotifications, listOf({notification(11, false)}));
  check();
  EXPECT_EQ(cubit.state(), (ChangeWatchState{true, false}));
}

TEST_F(ChangeWatchTest, ConcurrentChecksShareOneRequest) {
  // The 100 ms delay keeps the first check in flight while the second one starts.
  answer(kNotifications, listOf({notification(5, false)}), 200, 100);
  auto source = std::make_shared<ChangeWatchDataSource>(false, QStringLiteral("منى"));
  auto first = testing::launch(source->check());
  auto second = testing::launch(source->check());
  testing::waitUntil([&] { return first->done && second->done; });
  EXPECT_EQ(requestsTo(kNotifications).size(), 1u);
  // The second caller gets the full result of the shared check, not an empty one.
  EXPECT_TRUE(second->value->hasUnread);
  // Sharing ends with the running check: a later call sends its own request.
  runSync(source->check());
  EXPECT_EQ(requestsTo(kNotifications).size(), 2u);
  EXPECT_EQ(source->notificationWatermark(), 5);
}

TEST_F(ChangeWatchTest, AToastBringsTheWindowBackAndOpensOnlyAnAllowedScreenOfALiveWorkspace) {
  auto screen = std::make_unique<QObject>();
  // The screen is the stream's parent, so destroying the screen also deletes the stream, as when
  // the workspace is closed.
  auto* stream = new desktop_workspace::TextStream(screen.get());
  QStringList opened;
  QObject::connect(stream, &desktop_workspace::TextStream::received, [&](const QString& id) { opened << id; });
  int raised = 0;
  // Only the notifications screen is allowed, so a click on the activity toast may raise the
  // window but must not open anything.
  ChangeToastTarget target{screen.get(), stream, [] { return QSet<QString>{QStringLiteral("notifications")}; },
                           [&raised] { ++raised; }};
  const QList<WatchedChange> changes{{QStringLiteral("notification"), 3, QStringLiteral("إشعار"), std::nullopt},
                                     {QStringLiteral("activity"), 4, QStringLiteral("منى — إضافة قضية"), std::nullopt}};
  announceChanges(changes, DesktopAlerts(), target);
  ASSERT_EQ(toasts_->toasts.size(), 2u);
  EXPECT_EQ(toasts_->toasts[0].body, QString());
  toasts_->toasts[1].onClick();  // the activity log is not open to this account
  toasts_->toasts[0].onClick();
  EXPECT_EQ(opened, QStringList{QStringLiteral("notifications")});
  screen.reset();
  toasts_->toasts[0].onClick();
  EXPECT_EQ(opened.size(), 1);
  // All three clicks raise the window, including the refused one and the one made after the
  // workspace was gone; only one of them opened a screen.
  EXPECT_EQ(raised, 3);
}

TEST(ChangeWatchReaders, TruthySilentRowsAndActivityTitles) {
  using namespace change_watch;
  // Numbers count only when equal to 1, whole or real. Texts are trimmed and compared without
  // regard to case, so " Yes " counts, while "y" and the number 2 do not.
  for (const Json& yes : {Json(true), Json(1), Json(1.0), Json(" Yes "), Json("TRUE"), Json("1")})
    EXPECT_TRUE(truthy(yes)) << yes.dump();
  for (const Json& no : {Json(false), Json(2), Json(nullptr), Json("y"), Json("0"), Json::object()})
    EXPECT_FALSE(truthy(no)) << no.dump();

  EXPECT_TRUE(isSilent(Json("{\"silent\": true}")));
  EXPECT_TRUE(isSilent(Json{{"silent", "yes"}}));
  EXPECT_FALSE(isSilent(Json("{\"silent\": false}")));
  EXPECT_FALSE(isSilent(Json("")));
  EXPECT_FALSE(isSilent(Json("\"{\\\"silent\\\": true}\"")));  // a JSON text inside a text is not read twice
  // The flag is read from an object only; one wrapped in a list is not searched for.
  EXPECT_FALSE(isSilent(Json::array({Json{{"silent", true}}})));

  // The entry 5 is not an object and is skipped, which leaves two rows.
  EXPECT_EQ(rowsOf(Json{{"data", Json::array({Json{{"id", 1}}, 5, Json{{"id", 2}}})}}).size(), 2u);
  EXPECT_EQ(rowsOf(Json{{"notifications", Json::array({Json{{"id", 1}}})}}).size(), 1u);
  // Here data is an object, not a list, so the rows are taken from notifications instead.
  EXPECT_EQ(rowsOf(Json{{"data", {{"id", 1}}}, {"notifications", Json::array({Json{{"id", 1}}})}}).size(), 1u);
  EXPECT_TRUE(rowsOf(Json("x")).empty());

  struct Title {
    Json row;
    const char* expected;
  };
  // A missing performer, or the text "null" with spaces around it, gives the general team member
  // wording. Known actions and entities are translated, and an unknown one such as "archive" is
  // shown as it came. With neither present, the title is the performer alone, without a dash.
  for (const Title& t :
       {Title{Json{{"action_type", "complete"}}, "أحد أعضاء الفريق — إنجاز"}, Title{Json::object(), "أحد أعضاء الفريق"},
        Title{Json{{"performer_name", " null "}, {"entity_type", "poa"}}, "أحد أعضاء الفريق — توكيل"},
        Title{Json{{"performer_name", "منى"}, {"action_type", "archive"}, {"entity_type", "employee_financial"}},
              "منى — archive معاملة مالية للموظف"},
        Title{Json{{"performer_name", "منى"}, {"action_type", "delete_request"}, {"entity_type", "case_document"}},
              "منى — طلب حذف مستند"}}) {
    EXPECT_EQ(activityTitle(t.row), QString::fromUtf8(t.expected)) << t.row.dump();
  }
}

}  // namespace
}  // namespace corvel
