// The reminder use cases over the real store: draft checks, the reminder a draft becomes, alert
// times, filters at their boundaries, completing and reopening, what is announced to the agenda,
// and the agenda's day and month reading the device's reminders through the registry.

#include "corvel/core/network/failures.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/home/domain/agenda_use_cases.h"
#include "corvel/features/reminders/data/reminders_repository.h"
#include "corvel/features/reminders/domain/reminder_filter.h"
#include "corvel/features/reminders/domain/reminders_usecases.h"
#include "corvel/features/reminders/reminders_injection.h"
#include "corvel/features/workspace/data/feature_desktop_content.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Local time with no zone. The use case tests expect saved creation and update times to equal it,
// so the fixture's clock has to read this same moment.
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0, 0));

// The id doubles as the title. Creation and update lie ten days before kNow, so a time stamped by
// a save can be told from one that was merely carried over.
ReminderModel at(const QString& id, const QDateTime& deadline, ReminderStatus status = ReminderStatus::pending) {
  ReminderModel r;
  r.id = id;
  r.title = id;
  r.deadline = deadline;
  r.status = status;
  r.createdAt = kNow.addDays(-10);
  r.updatedAt = r.createdAt;
  return r;
}

// Keeps the order of the list, so comparing ids checks sorting as well as membership.
QStringList ids(const QList<ReminderModel>& list) {
  QStringList out;
  for (const ReminderModel& r : list) out << r.id;
  return out;
}

// An alert counts when its moment is strictly later than now. The expected list puts the
// day-before alert ahead of the two-hour one, and the comparison is sensitive to that order.
TEST(ReminderDraftRules, AlertTimesAreADayAndTwoHoursBeforeWhileStillAhead) {
  struct Case {
    qint64 aheadSeconds;
    QList<qint64> secondsBefore;
  };
  // Thirty hours ahead leaves room for both alerts, and three hours for the later one. Ninety
  // minutes is too close for either. At exactly two hours the alert would fall on kNow itself,
  // which no longer counts as ahead, so the list is empty.
  for (const Case& c : QList<Case>{{30 * 3600, {86400, 7200}}, {3 * 3600, {7200}}, {90 * 60, {}}, {2 * 3600, {}}}) {
    const QDateTime deadline = kNow.addSecs(c.aheadSeconds);
    QList<QDateTime> expected;
    for (qint64 before : c.secondsBefore) expected << deadline.addSecs(-before);
    EXPECT_EQ(ReminderDraft::reminderTimesFor(deadline, kNow), expected) << c.aheadSeconds;
  }
}

TEST(ReminderDraftRules, TheTitleIsCheckedBeforeTheDeadline) {
  ReminderDraft draft;
  // Blanks alone count as no title. The deadline is missing too, yet the title's message is the
  // one returned, so the form reports one problem at a time.
  draft.title = QStringLiteral("   ");
  EXPECT_EQ(draft.problem(), QStringLiteral("اكتب عنوان التذكير"));
  draft.title = QStringLiteral(" موعد ");
  EXPECT_EQ(draft.problem(), QStringLiteral("يرجى اختيار الموعد النهائي"));
  // With both parts present problem() returns an empty optional, which is how a draft shows that
  // it can be saved.
  draft.deadline = kNow;
  EXPECT_FALSE(draft.problem());
}

// The deadline decides between upcoming and overdue, not the stored status: a reminder marked
// overdue but due tomorrow is upcoming. A deadline equal to now is still upcoming, and one second
// earlier is overdue. Completed reminders appear under neither filter.
TEST(ReminderDraftRules, FiltersSplitOpenRemindersAtNowAndOrderThem) {
  const QList<ReminderModel> list{
      at(QStringLiteral("past-long"), kNow.addDays(-3)),
      at(QStringLiteral("later"), kNow.addDays(2)),
      at(QStringLiteral("now"), kNow),
      at(QStringLiteral("past-just"), kNow.addSecs(-1)),
      at(QStringLiteral("done-past"), kNow.addDays(-1), ReminderStatus::completed),
      at(QStringLiteral("done-ahead"), kNow.addDays(1), ReminderStatus::completed),
      at(QStringLiteral("marked-overdue-ahead"), kNow.addDays(1), ReminderStatus::overdue),
  };
  using reminder_filter::remindersFor;
  // The unfiltered list keeps the order it was given, whereas upcoming puts the nearest deadline
  // first and overdue puts the most recently missed one first. In both cases the reminder closest
  // to now leads.
  EXPECT_EQ(ids(remindersFor(ReminderFilter::all, list, kNow)), ids(list));
  EXPECT_EQ(ids(remindersFor(ReminderFilter::upcoming, list, kNow)),
            (QStringList{"now", "marked-overdue-ahead", "later"}));
  EXPECT_EQ(ids(remindersFor(ReminderFilter::overdue, list, kNow)), (QStringList{"past-just", "past-long"}));
}

class ReminderUseCasesTest : public SyncTest {
 protected:
  // The repository's memory of recent writes is static and outlives a test, so it is cleared
  // before each one. The handler reads refuseWrites_ at the time of the request, which lets a test
  // start refusing halfway through.
  void SetUp() override {
    SyncTest::SetUp();
    RemindersRepository::clearRecentForTesting();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      // No answer from the handler leaves a GET to the routes that a test registers with onJson.
      if (request.method == QLatin1String("GET")) return std::nullopt;
      // A refusal arrives with HTTP status 200 and is told by the success flag in the body, so
      // checking the status alone would take it for a saved write.
      return refuseWrites_ ? CannedAnswer::json(200, Json{{"success", false}, {"message", "مرفوض"}})
                           : CannedAnswer::json(200, Json{{"success", true}});
    };
  }
  // The body of the last PUT.
  Json lastPut() const {
    // Later PUTs overwrite earlier ones in this variable. It stays null when no PUT was sent, and
    // the field comparisons then fail.
    Json body;
    for (const RecordedRequest& r : server_.requests())
      if (r.method == QLatin1String("PUT")) body = r.json();
    return body;
  }
  void drainRefreshes() {
    QCoreApplication::processEvents();
    refreshes_.clear();
  }

  bool refuseWrites_ = false;
  RemindersUseCases useCases_{std::make_shared<RemindersRepository>()};
};

TEST_F(ReminderUseCasesTest, ANewReminderGetsAFreshIdTrimmedTextsAlertTimesAndIsAnnounced) {
  ReminderDraft draft;
  draft.title = QStringLiteral("  تقديم مذكرة  ");
  draft.description = QStringLiteral(" في الجلسة ");
  draft.deadline = kNow.addSecs(30 * 3600);
  // Passing no existing reminder makes this a creation; the edit test passes the edited model in
  // the same place.
  ASSERT_TRUE(runSync(useCases_.save(draft, std::nullopt)).isSuccess());
  // Pending events are run first, so that an announcement delivered through the event loop is in
  // refreshes_ before it is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes_, QList<RefreshType>{RefreshType::agenda});

  const QList<ReminderModel> stored = runSync(useCases_.local());
  ASSERT_EQ(stored.size(), 1);
  const ReminderModel& made = stored[0];
  // Thirty-six characters with a 4 at index 14 is the text form of a random (version 4) UUID.
  EXPECT_EQ(made.id.size(), 36);
  EXPECT_EQ(made.id[14], QLatin1Char('4'));
  EXPECT_EQ(made.title, QStringLiteral("تقديم مذكرة"));
  EXPECT_EQ(made.description, QStringLiteral("في الجلسة"));
  EXPECT_EQ(made.createdAt, kNow);
  EXPECT_EQ(made.progress, 0);
  EXPECT_TRUE(made.notificationsEnabled);
  // The deadline is thirty hours ahead, so both the day-before and the two-hour alert are still to
  // come.
  EXPECT_EQ(made.reminderTimes.size(), 2);
  EXPECT_FALSE(made.location);
}

// The draft holds the form's fields, and the rest has to be taken from the edited model. The PUT
// replaces the whole reminder, so a field left out here would be lost on the server.
TEST_F(ReminderUseCasesTest, AnEditKeepsWhatTheFormCannotShowAndPutsItUnchanged) {
  ReminderModel edited = at(QStringLiteral("e1"), kNow.addDays(2), ReminderStatus::inProgress);
  edited.location = QStringLiteral("المحكمة");
  edited.startDate = kNow.addDays(-1);
  edited.requirements = QStringLiteral("صورة التوكيل");
  edited.progress = 40;
  edited.notificationsEnabled = false;
  ReminderDraft draft;
  draft.title = QStringLiteral("جلسة");
  draft.deadline = kNow.addDays(3);
  // The same status as the edited reminder, which is why the progress of 40 survives the save.
  draft.status = ReminderStatus::inProgress;
  ASSERT_TRUE(runSync(useCases_.save(draft, edited)).isSuccess());
  const Json put = lastPut();
  EXPECT_EQ(put["id"], "e1");
  EXPECT_EQ(put["location"], "المحكمة");
  EXPECT_EQ(put["requirements"], "صورة التوكيل");
  EXPECT_EQ(put["startDate"], edited.toJson()["startDate"]);
  EXPECT_EQ(put["progress"], 40);
  EXPECT_EQ(put["createdAt"], edited.toJson()["createdAt"]);
  // The deadline is three days ahead and would normally give two alerts, but the edited reminder
  // has notifications off, so the list is sent empty rather than left out.
  EXPECT_EQ(put["reminderTimes"], Json::array()) << "notifications are off";

  // Progress: completed is 100; a changed status starts again from 0.
  draft.status = ReminderStatus::completed;
  EXPECT_EQ(draft.toModel(edited, QString()).progress, 100);
  draft.status = ReminderStatus::pending;
  EXPECT_EQ(draft.toModel(edited, QString()).progress, 0);
}

TEST_F(ReminderUseCasesTest, FailuresAreNotAnnouncedAndKeepTheirMessages) {
  ReminderDraft blank;
  // A blank draft is turned down before a request is made. The result is a ServerFailure without a
  // status code, which tells it apart from an answer the server gave.
  const ApiResult<void> refusedDraft = runSync(useCases_.save(blank, std::nullopt));
  ASSERT_TRUE(refusedDraft.isFailure());
  EXPECT_EQ(refusedDraft.failure()->message(), QStringLiteral("اكتب عنوان التذكير"));
  const auto* server = dynamic_cast<const ServerFailure*>(refusedDraft.failure().get());
  ASSERT_TRUE(server);
  EXPECT_FALSE(server->statusCode());
  EXPECT_TRUE(server_.requests().empty());

  refuseWrites_ = true;
  ReminderDraft draft;
  draft.title = QStringLiteral("x");
  draft.deadline = kNow.addDays(1);
  const ApiResult<void> refusedSave = runSync(useCases_.save(draft, std::nullopt));
  ASSERT_TRUE(refusedSave.isFailure());
  EXPECT_EQ(refusedSave.failure()->message(), QStringLiteral("مرفوض"));
  // Completing goes through the same refusable write as saving, so it has to fail here too and
  // leave neither a stored copy nor an announcement.
  const ApiResult<void> refusedComplete = runSync(useCases_.setCompleted(at(QStringLiteral("c"), kNow), true));
  EXPECT_TRUE(refusedComplete.isFailure());
  (void)runSync(useCases_.refresh());
  QCoreApplication::processEvents();
  EXPECT_TRUE(refreshes_.isEmpty());
  EXPECT_TRUE(runSync(useCases_.local()).isEmpty());
}

TEST_F(ReminderUseCasesTest, CompletingAndReopeningChangeOnlyStatusProgressAndUpdateTime) {
  ReminderModel done = at(QStringLiteral("d1"), kNow.addDays(1), ReminderStatus::completed);
  done.progress = 100;
  // One hour from now is deliberately not what the draft rule would compute. For a deadline 24
  // hours ahead that rule gives a single alert 22 hours from now, so finding this value again
  // proves that the times were copied and not recalculated.
  done.reminderTimes = {kNow.addSecs(3600)};
  ASSERT_TRUE(runSync(useCases_.setCompleted(done, false)).isSuccess());
  ReminderModel reopened = runSync(useCases_.local()).value(0);
  EXPECT_EQ(reopened.status, ReminderStatus::pending);
  EXPECT_EQ(reopened.progress, 0);
  // The model started with an update time ten days old, so this equality shows that reopening
  // stamped it anew.
  EXPECT_EQ(reopened.updatedAt, kNow);
  EXPECT_EQ(reopened.reminderTimes, done.reminderTimes);
  ASSERT_TRUE(runSync(useCases_.setCompleted(reopened, true)).isSuccess());
  EXPECT_EQ(runSync(useCases_.local()).value(0).progress, 100);
  QCoreApplication::processEvents();
  // One agenda announcement for each of the two successful changes.
  EXPECT_EQ(refreshes_, (QList<RefreshType>{RefreshType::agenda, RefreshType::agenda}));
}

TEST_F(ReminderUseCasesTest, LocalAndRefreshAreSortedByDeadlineAndARefreshAnnouncesNothing) {
  // The server lists the later deadline first, so the expected order can come only from sorting on
  // the device.
  server_.onJson("GET", "/api/reminders", 200,
                 Json{{"success", true},
                      {"data", Json::array({at("late", kNow.addDays(5)).toJson(), at("soon", kNow.addDays(1)).toJson()})}});
  const ApiResult<QList<ReminderModel>> refreshed = runSync(useCases_.refresh());
  ASSERT_TRUE(refreshed.isSuccess());
  EXPECT_EQ(ids(refreshed.data()), (QStringList{"soon", "late"}));
  EXPECT_EQ(ids(runSync(useCases_.local())), (QStringList{"soon", "late"}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(refreshes_.isEmpty());
}

// The server's agenda: one session on the day, one on the day in the month.
class AgendaContent : public dw::DesktopRepository {
 public:
  // The date is ignored and one session is counted, which leaves the reminder count unset. A
  // reminder count in the merged snapshot must therefore come from the device.
  QFuture<dw::DaySnapshot> day(const QDate&) override {
    dw::DaySnapshot day;
    day.counts[dw::TaskKind::session] = 1;
    return dw::readyFuture(day);
  }
  // Starts the asked day at one, so that a device reminder added to it shows up as two.
  QFuture<dw::MonthSnapshot> month(const QDate& date) override {
    dw::MonthSnapshot month;
    month.counts.insert(dw::dateKey(date), 1);
    return dw::readyFuture(month);
  }
  // The remaining members satisfy the interface with empty, already finished futures; the agenda
  // reads below use day and month.
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return dw::readyFuture(std::vector<dw::LegalNewsEntry>{}); }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }
};

TEST_F(ReminderUseCasesTest, TheAgendaReadsTheDevicesRemindersThroughTheRegistry) {
  di::Registry registry;
  registerReminderServices(registry);
  auto content = std::make_shared<AgendaContent>();
  registry.registerLazySingleton<AgendaUseCases>([content](di::Registry&) { return std::make_shared<AgendaUseCases>(content); });
  const QDate day(2026, 12, 20);
  ReminderDraft draft;
  draft.title = QStringLiteral("إيداع الصحيفة");
  draft.deadline = QDateTime(day, QTime(10, 30));
  ASSERT_TRUE(runSync(registry.get<RemindersUseCases>()->save(draft, std::nullopt)).isSuccess());

  // The same stored reminder is read with the device's reminders switched on and then off, so the
  // difference between the passes is what the flag adds.
  for (const bool withReminders : {true, false}) {
    FeatureDesktopContent source(withReminders, deviceReminderReader(registry), registry);
    QFuture<dw::DaySnapshot> dayRead = source.day(day);
    QFuture<dw::MonthSnapshot> monthRead = source.month(day);
    waitUntil([&] { return dayRead.isFinished() && monthRead.isFinished(); });
    const dw::DaySnapshot snapshot = dayRead.result();
    // A fatal check, because the next line indexes the first entry.
    ASSERT_EQ(snapshot.entries.size(), withReminders ? 1u : 0u);
    if (withReminders) EXPECT_EQ(snapshot.entries[0].title, QStringLiteral("إيداع الصحيفة"));
    // The count may be absent for a kind, and absence is read as zero.
    EXPECT_EQ(snapshot.counts[dw::TaskKind::reminder].value_or(0), withReminders ? 1 : 0);
    // One item from the server plus one reminder from the device makes two; without reminders the
    // server's one remains.
    EXPECT_EQ(monthRead.result().counts.value(dw::dateKey(day)), withReminders ? 2 : 1);
  }
}

}  // namespace
}  // namespace corvel::testing
