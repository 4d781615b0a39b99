// The owner's workspace fixture ends what its test left running before its registry goes, as main
// ends the application's work before the registry and the statics go: a test that ends right after
// signing in leaves the home page's month read in flight, and that read, resumed after the fixture
// was gone, read the device's reminders through the destroyed registry.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_session.h"
#include "corvel/features/reminders/reminders_injection.h"
#include "corvel/features/workspace/data/feature_desktop_content.h"
#include "tests/app/owner_workspace.h"
#include "tests/app/seeded_office.h"

namespace corvel::testing {
namespace {

// The fixture run by hand, so that what follows its end can be looked at.
class ByHand final : public OwnerWorkspaceTest {
 public:
  void TestBody() override {}
  void begin() { SetUp(); }
  void end() { TearDown(); }
  using OwnerWorkspaceTest::registry_;
  using OwnerWorkspaceTest::server_;
  using OwnerWorkspaceTest::signInOwner;
};

// Every answer worker taken by a job that lets go once the open account closes, as a test's end
// closes it: work handed to the workers meanwhile waits behind them.
class AnswerWorkersHeldUntilTheAccountCloses {
 public:
  AnswerWorkersHeldUntilTheAccountCloses() {
    const quint64 account = account_session::accountSerial();
    const int workers = async::answerWorkers().maxThreadCount();
    for (int i = 0; i < workers; ++i) {
      async::answerWorkers().start([taken = taken_, account] {
        taken->release();
        // Let go after a while all the same, so that a fault here fails the test instead of hanging it.
        for (int waited = 0; account_session::accountSerial() == account && waited < 30000; waited += 5)
          QThread::msleep(5);
      });
    }
    held_ = taken_->tryAcquire(workers, 10000);
  }
  bool held() const { return held_; }

 private:
  std::shared_ptr<QSemaphore> taken_ = std::make_shared<QSemaphore>();
  bool held_ = false;
};

TEST(OwnerWorkspaceEnd, AMonthReadInFlightWhenTheTestEndsEndsBeforeTheRegistryGoes) {
  auto fixture = std::make_unique<ByHand>();
  fixture->begin();
  serveSeededOffice(fixture->server_);
  // The replies are watched: once the month's is taken, its answer is on its way to a worker.
  QNetworkAccessManager network;
  ApiHelper::setNetworkManagerForTesting(&network);
  const QDate month(2027, 3, 1);
  bool monthTaken = false;
  QObject::connect(&network, &QNetworkAccessManager::finished, &network, [&](QNetworkReply* reply) {
    if (reply->url().path() != QLatin1String("/api/home/2027/3")) return;
    // Queued: the read that awaits the reply resumes inside this same signal, after this slot.
    QMetaObject::invokeMethod(&network, [&] { monthTaken = true; }, Qt::QueuedConnection);
  });
  ASSERT_NE(fixture->signInOwner(), nullptr);

  // The home page's own read, started as the workspace starts it: the device's reminders are read
  // through the registry once the month's answer is back.
  const AnswerWorkersHeldUntilTheAccountCloses held;
  ASSERT_TRUE(held.held());
  FeatureDesktopContent content(true, deviceReminderReader(fixture->registry_), fixture->registry_);
  QFuture<desktop_workspace::MonthSnapshot> read = content.month(month);
  ASSERT_NO_THROW(waitUntil([&] { return monthTaken; }));
  ASSERT_FALSE(read.isFinished());

  fixture->end();
  EXPECT_TRUE(read.isFinished()) << "the read outlived its test and would go on through a registry that is gone";

  // Without the end, what the process delivers next resumes it while the registry still stands.
  waitUntil([&] { return read.isFinished(); }, 30000);
  fixture.reset();
}

}  // namespace
}  // namespace corvel::testing
