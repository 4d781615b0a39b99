/*
 * Checks what the desktop workspace receives from the app's use cases: device reminders merged
 * into the server's day and month, and failures turned into messages for the user. The merge is
 * tested first as a plain function on snapshots. After that a fake repository, with a failing day
 * and a known month, sits behind use cases in a local registry, and FeatureDesktopContent reads
 * through them. Its results are futures, so the tests wait for each to finish before reading it.
 * The last test covers the step from a coroutine task to a future.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTimer>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/features/home/domain/agenda_use_cases.h"
#include "corvel/features/laws/domain/library_use_cases.h"
#include "corvel/features/news/domain/news_use_cases.h"
#include "corvel/features/workspace/data/feature_desktop_content.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

namespace dw = desktop_workspace;

// The fixed description matters to the merge test, which expects to find it again as the
// requirements of the agenda entry.
ReminderModel reminder(const char* id, QDateTime deadline, bool completed = false) {
  ReminderModel model;
  model.id = QString::fromLatin1(id);
  model.title = QStringLiteral("تذكير ") + QString::fromLatin1(id);
  model.description = QStringLiteral("تفاصيل");
  model.deadline = deadline;
  model.status = completed ? ReminderStatus::completed : ReminderStatus::pending;
  return model;
}

const QDate kDay(2025, 3, 7);

// Counts two sessions without listing any, so a test can tell that the merge raises the reminder
// count and leaves other kinds alone.
dw::DaySnapshot serverDay() {
  dw::DaySnapshot day;
  dw::AgendaEntry listed;
  listed.id = QStringLiteral("r1");
  listed.kind = dw::TaskKind::reminder;
  listed.title = QStringLiteral("من الخادم");
  day.entries.push_back(listed);
  day.counts[dw::TaskKind::reminder] = 1;
  day.counts[dw::TaskKind::session] = 2;
  return day;
}

// Of the three reminders, r1 is dropped because the server already lists that id and r3 because it
// is due the next day. Being completed does not exclude r2, so the reminder count goes from 1 to
// 2.
TEST(DeviceReminders, TheDayGetsTheRemindersDueOnItThatTheServerDoesNotList) {
  const std::vector<ReminderModel> device = {
      reminder("r1", QDateTime(kDay, QTime(9, 0))),                // already listed by the server
      reminder("r2", QDateTime(kDay, QTime(23, 30)), true),         // due today, completed
      reminder("r3", QDateTime(kDay.addDays(1), QTime(0, 30))),     // tomorrow
  };
  const dw::DaySnapshot merged = withDeviceReminders(serverDay(), kDay, true, device);
  ASSERT_EQ(merged.entries.size(), 2u);
  EXPECT_EQ(merged.entries[1].id, QStringLiteral("r2"));
  EXPECT_EQ(merged.entries[1].kind, dw::TaskKind::reminder);
  EXPECT_EQ(merged.entries[1].completed, std::optional<bool>(true));
  EXPECT_EQ(merged.entries[1].requirements, QStringLiteral("تفاصيل"));
  EXPECT_EQ(merged.counts[dw::TaskKind::reminder], 2);
  EXPECT_EQ(merged.counts[dw::TaskKind::session], 2);
}

TEST(DeviceReminders, WithoutTheFlagOrAReadTheDayAndMonthStayAsTheServerSentThem) {
  const std::vector<ReminderModel> device = {reminder("r9", QDateTime(kDay, QTime(10, 0)))};
  // The two pairs each lack one condition: the flag is off although reminders were read, or the
  // flag is on but the read gave nothing, shown as an empty optional.
  for (const auto& [flag, read] : {std::pair{false, std::optional(device)}, std::pair{true, std::optional<std::vector<ReminderModel>>()}}) {
    EXPECT_EQ(withDeviceReminders(serverDay(), kDay, flag, read).entries.size(), 1u);
    dw::MonthSnapshot month;
    month.counts.insert(QStringLiteral("2025-03-07"), 4);
    EXPECT_EQ(withDeviceReminders(month, kDay, flag, read).counts, month.counts);
  }
  // Nothing due that day: unchanged, the count too.
  dw::DaySnapshot empty;
  // The only reminder is due three days earlier, so the count must stay zero, which reads as false
  // here.
  EXPECT_FALSE(withDeviceReminders(empty, kDay.addDays(3), true, device).counts[dw::TaskKind::reminder]);
}

// A month holds counts per day and no ids, so nothing can be matched against the server's list as
// it is for a day: the 7th goes from 5 to 7 with a and b. The 31st is a new key with 1, while d
// and e fall outside March 2025.
TEST(DeviceReminders, TheMonthCountsEveryReminderDueInItWhateverTheServerCounted) {
  dw::MonthSnapshot month;
  month.counts.insert(QStringLiteral("2025-03-07"), 5);
  const std::vector<ReminderModel> device = {
      reminder("a", QDateTime(kDay, QTime(8, 0))),
      reminder("b", QDateTime(kDay, QTime(18, 0)), true),
      reminder("c", QDateTime(QDate(2025, 3, 31), QTime(12, 0))),
      reminder("d", QDateTime(QDate(2024, 3, 7), QTime(12, 0))),  // same month, another year
      reminder("e", QDateTime(QDate(2025, 4, 1), QTime(0, 10))),
  };
  const dw::MonthSnapshot merged = withDeviceReminders(month, QDate(2025, 3, 1), true, device);
  EXPECT_EQ(merged.counts.value(QStringLiteral("2025-03-07")), 7);
  EXPECT_EQ(merged.counts.value(QStringLiteral("2025-03-31")), 1);
  EXPECT_EQ(merged.counts.size(), 2);
}

// A content source whose day fails as the server layer would, and whose month is known.
class FailingContent : public dw::DesktopRepository {
 public:
  // Read on each call to day(), so a test can change the failure between calls. An empty value
  // gives an ApiException without an HTTP status.
  std::optional<int> status = 404;
  QFuture<dw::DaySnapshot> day(const QDate&) override {
    // The error travels inside the future and is not thrown from the call itself, so callers meet
    // it when they wait on the result.
    return dw::failedFuture<dw::DaySnapshot>(std::make_exception_ptr(ApiException(QStringLiteral("Not Found"), status)));
  }
  QFuture<dw::MonthSnapshot> month(const QDate&) override {
    dw::MonthSnapshot month;
    month.counts.insert(QStringLiteral("2025-03-02"), 1);
    return dw::readyFuture(month);
  }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return dw::readyFuture(std::vector<dw::LegalNewsEntry>{}); }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  // Means that there is no stored copy, which the test of the saved reads relies on.
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }
};

// Returns the message of a WorkspaceActionException carried by the future, or a marker text when
// it succeeded. An exception of another type is not caught and fails the test, so an untranslated
// error cannot pass unnoticed.
template <typename T>
QString actionMessageOf(QFuture<T> future) {
  // Has to come before waitForFinished(), which blocks the thread and would keep event-driven work
  // on it from completing. On a finished future that call just rethrows the stored exception.
  testing::waitUntil([&] { return future.isFinished(); });
  try {
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& error) {
    return error.message();
  }
  return QStringLiteral("<no error>");
}

class ContentAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factories capture this and run on first use, so the registry must not be used once the
    // fixture is gone. All three use cases share one content_, which lets a test alter its status
    // after they are created.
    registry_.registerLazySingleton<AgendaUseCases>([this](di::Registry&) { return std::make_shared<AgendaUseCases>(content_); });
    registry_.registerLazySingleton<NewsUseCases>([this](di::Registry&) { return std::make_shared<NewsUseCases>(content_); });
    registry_.registerLazySingleton<LibraryUseCases>([this](di::Registry&) { return std::make_shared<LibraryUseCases>(content_); });
  }
  std::shared_ptr<FailingContent> content_ = std::make_shared<FailingContent>();
  di::Registry registry_;
};

TEST_F(ContentAdapterTest, AFailedUseCaseReachesTheWorkspaceWithItsUserMessage) {
  FeatureDesktopContent content(false, {}, registry_);
  // A 404 becomes the not-found message; once the status is reset, the same call gives the
  // connection message instead.
  EXPECT_EQ(actionMessageOf(content.day(kDay)), QStringLiteral("البيانات المطلوبة غير موجودة"));
  content_->status.reset();
  EXPECT_EQ(actionMessageOf(content.day(kDay)), QStringLiteral("تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة"));
  // Without a stored copy the saved reads fail too; the saved-then-live streams ignore that.
  std::shared_ptr<dw::DesktopRepository> saved = content.saved();
  // The saved view exists even though the repository behind it has none, so the failure shows up
  // when the view is read and not here.
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->saved());
  EXPECT_EQ(actionMessageOf(saved->month(kDay)), QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة"));
}

TEST_F(ContentAdapterTest, TheOwnersMonthCountsTheDevicesRemindersAndAFailingReadChangesNothing) {
  int reads = 0;
  bool failing = false;
  // A coroutine lambda reaches its captures through the closure object, so the closure, and the
  // two locals it refers to, must outlive each running task.
  DeviceReminderReader reader = [&reads, &failing]() -> QCoro::Task<std::vector<ReminderModel>> {
    ++reads;
    QTimer later;
    later.setSingleShot(true);
    // Suspends the read until the event loop fires the timer, so the month has to wait for
    // reminders that arrive later.
    later.start(5);
    co_await later;
    if (failing) throw std::runtime_error("store closed");
    co_return std::vector<ReminderModel>{reminder("x", QDateTime(QDate(2025, 3, 2), QTime(10, 0)))};
  };
  FeatureDesktopContent owner(true, reader, registry_);
  QFuture<dw::MonthSnapshot> month = owner.month(kDay);
  testing::waitUntil([&] { return month.isFinished(); });
  // One from the repository plus one device reminder due on the 2nd.
  EXPECT_EQ(month.result().counts.value(QStringLiteral("2025-03-02")), 2);

  failing = true;
  month = owner.month(kDay);
  testing::waitUntil([&] { return month.isFinished(); });
  // The reader throws this time, yet the month still succeeds with the repository's count of 1.
  EXPECT_EQ(month.result().counts.value(QStringLiteral("2025-03-02")), 1);

  FeatureDesktopContent employee(false, reader, registry_);
  // Taken after the owner's reads, so a difference could come only from the employee's request.
  const int before = reads;
  month = employee.month(kDay);
  testing::waitUntil([&] { return month.isFinished(); });
  EXPECT_EQ(month.result().counts.value(QStringLiteral("2025-03-02")), 1);
  EXPECT_EQ(reads, before) << "an account without reminders never reads them";
}

TEST(AsyncToFuture, CarriesTheValueOrTheErrorOfTheTask) {
  // Throws after the suspension, so the error has to pass from the resumed coroutine into the
  // future. The lambda captures nothing, and its argument is copied into the coroutine frame.
  auto later = [](int value) -> QCoro::Task<int> {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5);
    co_await timer;
    if (value < 0) throw ApiException(QStringLiteral("رفض"), 422);
    co_return value;
  };
  QFuture<int> good = async::toFuture(later(4));
  // The timer cannot fire before the event loop runs, so the future must still be open here.
  EXPECT_FALSE(good.isFinished());
  testing::waitUntil([&] { return good.isFinished(); });
  EXPECT_EQ(good.result(), 4);
  QFuture<int> bad = async::toFuture(later(-1));
  testing::waitUntil([&] { return bad.isFinished(); });
  // Waiting rethrows the error with its original type, ApiException.
  EXPECT_THROW(bad.waitForFinished(), ApiException);
}

}  // namespace
}  // namespace corvel
