// Work replaced by newer work: only the newest start's value comes back, on the starting thread,
// whichever finishes first.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <memory>

#include "corvel/core/async/latest_on_worker.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

using testing::waitUntil;

// Lets every queued hand-back run once the works are done.
void drain() {
  waitUntil([] { return async::answerWorkers().activeThreadCount() == 0; });
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

struct Handed {
  QList<int> values;
  QList<bool> onStartingThread;
};

TEST(LatestOnWorker, AnOvertakenWorkHandsNothingBackWhenItFinishesFirstOrLast) {
  for (const bool olderFinishesLast : {false, true}) {
    SCOPED_TRACE(olderFinishesLast ? "the older work finishes last" : "the older work finishes first");
    QObject context;
    async::LatestOnWorker latest;
    Handed handed;
    auto done = [&handed](int value) {
      handed.values << value;
      handed.onStartingThread << (QThread::currentThread() == qApp->thread());
    };
    auto newerDone = std::make_shared<QSemaphore>();
    auto olderDone = std::make_shared<QSemaphore>();
    latest.start(
        &context,
        [=] {
          if (olderFinishesLast) newerDone->tryAcquire(1, 5000);
          olderDone->release();
          return 1;
        },
        done);
    latest.start(
        &context,
        [=] {
          if (!olderFinishesLast) olderDone->tryAcquire(1, 5000);
          newerDone->release();
          return 2;
        },
        done);
    drain();
    EXPECT_EQ(handed.values, QList<int>{2});
    EXPECT_EQ(handed.onStartingThread, QList<bool>{true});
  }
}

TEST(LatestOnWorker, NothingComesBackAfterADropOrOnceTheContextIsGone) {
  async::LatestOnWorker latest;
  int handed = 0;
  auto context = std::make_unique<QObject>();
  latest.start(context.get(), [] { return 1; }, [&handed](int) { ++handed; });
  latest.dropPending();
  drain();
  EXPECT_EQ(handed, 0);

  latest.start(context.get(), [] { return 2; }, [&handed](int) { ++handed; });
  context.reset();
  drain();
  EXPECT_EQ(handed, 0);

  QObject alive;
  latest.start(&alive, [] { return 3; }, [&handed](int value) { handed = value; });
  drain();
  EXPECT_EQ(handed, 3);
}

}  // namespace
}  // namespace corvel
