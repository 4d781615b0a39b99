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

// Lets every hand-back of the works started so far run: once they are all done, a last work is
// started and waited for, whose hand-back is queued after theirs.
void drain(async::LatestOnWorker& latest, QObject* context) {
  waitUntil([] { return async::answerWorkers().activeThreadCount() == 0; });
  bool last = false;
  latest.start(context, [] { return 0; }, [&last](int) { last = true; });
  waitUntil([&last] {
    QCoreApplication::processEvents();
    return last;
  });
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
    waitUntil([&handed] { return !handed.values.isEmpty(); });
    QObject sentinel;
    drain(latest, &sentinel);
    EXPECT_EQ(handed.values, QList<int>{2});
    EXPECT_EQ(handed.onStartingThread, QList<bool>{true});
  }
}

TEST(LatestOnWorker, NothingComesBackAfterADropOrOnceTheContextIsGone) {
  async::LatestOnWorker latest;
  QObject sentinel;
  int handed = 0;
  auto context = std::make_unique<QObject>();
  latest.start(context.get(), [] { return 1; }, [&handed](int) { ++handed; });
  latest.dropPending();
  latest.start(context.get(), [] { return 2; }, [&handed](int) { handed += 10; });
  context.reset();
  drain(latest, &sentinel);
  EXPECT_EQ(handed, 0);

  QObject alive;
  latest.start(&alive, [] { return 3; }, [&handed](int value) { handed = value; });
  waitUntil([&handed] { return handed == 3; });
}

}  // namespace
}  // namespace corvel
