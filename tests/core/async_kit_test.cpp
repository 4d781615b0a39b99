/*
 * Exercises shared tasks, detached tasks, a cubit that closes, notices put off to the end of a
 * turn, and a runSync that gives up. The sample coroutines wait on timers or a signal, so nothing
 * finishes until the event loop turns: a test starts the work, pumps the loop with waitUntil,
 * runSync or processEvents, and then checks. Counters at namespace or class level, and the
 * uncaught-error handler, outlive a single test, so their starting values matter.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/turn_end.h"
#include "corvel/core/cubits/safe_cubit.h"
#include "tests/support/async_test.h"

using namespace corvel;

namespace {
// Counts the starts of slowValue. It outlives a test, so the test that reads it sets it to 0
// first.
int runs = 0;

// The count goes up before the first suspension, so a second run would show even if it never
// ended. The timer is a local of the coroutine frame and stays alive across the co_await.
QCoro::Task<int> slowValue(int value) {
  ++runs;
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(20);
  co_await timer;
  co_return value;
}

// Throws only after a suspension, so the error can't reach the caller directly; it has to be kept
// by the task and rethrown to whoever awaits it.
QCoro::Task<int> slowFailure() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(10);
  co_await timer;
  throw std::runtime_error("boom");
}

// Awaits the failing task from another coroutine, so the error crosses two frames before it
// reaches the detached runner.
QCoro::Task<void> failLater() {
  co_await slowFailure();
}
}  // namespace

TEST(SharedTask, ManyWaitersShareOneRun) {
  runs = 0;
  auto shared = async::SharedTask<int>::start(slowValue(7));
  std::vector<int> seen;
  // The shared task and the output pointer are parameters because a coroutine copies those into
  // its own frame, while captures would stay in the lambda object.
  auto waiter = [](async::SharedTask<int> s, std::vector<int>* out) -> QCoro::Task<void> {
    out->push_back(co_await s.result());
  };
  for (int i = 0; i < 5; ++i) async::runDetached(waiter(shared, &seen));
  // The loop has not turned since the 20 ms timer started, so the run can't be over yet and the
  // five waiters are all suspended on it.
  EXPECT_FALSE(shared.isFinished());
  corvel::testing::waitUntil([&] { return seen.size() == 5; });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, std::vector<int>(5, 7));
  // A late waiter gets the stored value at once.
  EXPECT_EQ(corvel::testing::runSync(shared.result()), 7);
}

// An int can't show a result that was moved out. With a QString, a first waiter that took the
// stored value by move would leave an empty text for the second and for the late one.
TEST(SharedTask, EveryWaiterGetsTheWholeValue) {
  auto slowText = []() -> QCoro::Task<QString> {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    co_return QStringLiteral("renewed-token");
  };
  auto shared = async::SharedTask<QString>::start(slowText());
  auto first = corvel::testing::launch(shared.result());
  auto second = corvel::testing::launch(shared.result());
  corvel::testing::waitUntil([&] { return first->done && second->done; });
  EXPECT_EQ(*first->value, QStringLiteral("renewed-token"));
  EXPECT_EQ(*second->value, QStringLiteral("renewed-token"));
  EXPECT_EQ(corvel::testing::runSync(shared.result()), QStringLiteral("renewed-token"));
}

// The second runSync starts after the task has already failed, so the stored error must be
// rethrown again and not used up by the first waiter.
TEST(SharedTask, EveryWaiterSeesTheError) {
  auto shared = async::SharedTask<int>::start(slowFailure());
  EXPECT_THROW(corvel::testing::runSync(shared.result()), std::runtime_error);
  EXPECT_THROW(corvel::testing::runSync(shared.result()), std::runtime_error);
}

TEST(RunDetached, ErrorsReachTheFunnel) {
  std::vector<QString> reported;
  // The handler gets an exception_ptr, which has to be rethrown to read its message. It writes to
  // the local vector by reference.
  async::setUncaughtHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      reported.push_back(QString::fromUtf8(ex.what()));
    }
  });
  async::runDetached(failLater());
  corvel::testing::waitUntil([&] { return !reported.empty(); });
  // The handler holds a reference to reported, so it must be cleared before the vector goes out of
  // scope, or a later uncaught error would write to a dead object.
  async::setUncaughtHandler({});
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], QStringLiteral("boom"));
}

namespace {
// A minimal cubit over an int that starts at 0; set passes straight to publish so the test can
// drive states from outside.
class Counter : public SafeCubit<int> {
 public:
  Counter() : SafeCubit<int>(0) {}
  void set(int v) { publish(v); }
};
}  // namespace

TEST(SafeCubit, DropsStatesAfterClose) {
  Counter counter;
  int changes = 0;
  QObject::connect(&counter, &StateHolder::stateChanged, [&] { ++changes; });
  counter.set(1);
  counter.set(2);
  EXPECT_EQ(changes, 2);
  counter.close();
  // After close, publishing 3 changes nothing: the state stays 2 and the signal count stays 2.
  counter.set(3);
  EXPECT_EQ(counter.state(), 2);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(counter.isClosed());
}

// Notices asked for in one turn run once each, after it, in the order first asked; one asked from
// a running notice, or from another thread, still runs, on the GUI thread.
TEST(AtTurnEnd, RunsEachNoticeOnceAfterTheTurnInTheOrderFirstAsked) {
  // Only the addresses matter: each variable serves as a key that tells one notice from another.
  const int first = 0;
  const int second = 0;
  QStringList ran;
  // Asked for under the key declared last, so the expected order can come only from the order of
  // asking.
  async::atTurnEnd(&second, [&] { ran << QStringLiteral("second"); });
  async::atTurnEnd(&first, [&] {
    ran << QStringLiteral("first");
    // This asks again under the key whose notice is running. It must count as a new request and
    // wait for the next turn, which is why the first processEvents yields two entries and the
    // second adds "first again".
    async::atTurnEnd(&first, [&] { ran << QStringLiteral("first again"); });
  });
  // The key is already waiting, so this request adds no entry: the first callable asked for under
  // that key is the one that runs, in its original place.
  async::atTurnEnd(&second, [&] { ran << QStringLiteral("second, asked twice"); });
  EXPECT_TRUE(ran.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.size(), 3);
  EXPECT_EQ(ran.value(2), QStringLiteral("first again"));

  std::atomic<bool> onGuiThread = false;
  // The join makes sure the request has been handed over before the loop turns, and that the
  // asking thread is gone by the time the notice runs.
  std::thread([&] {
    async::atTurnEnd(&first, [&] { onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread(); });
  }).join();
  QCoreApplication::processEvents();
  EXPECT_TRUE(onGuiThread);
}

namespace {
// Counts the values made and alive, to see whether the outcome that holds one is freed.
struct LiveValue {
  static inline int made = 0;
  static inline int alive = 0;
  LiveValue() {
    ++made;
    ++alive;
  }
  // Copies and moves raise alive but not made, so made tells that a fresh value was built while
  // alive tracks all objects until they are destroyed.
  LiveValue(const LiveValue&) { ++alive; }
  LiveValue(LiveValue&&) noexcept { ++alive; }
  ~LiveValue() { --alive; }
};

// Suspends until the test emits finished on the gate, so the test decides when the task ends. The
// gate is held by pointer and must outlive the task.
QCoro::Task<LiveValue> valueAfterSignal(async::SharedTaskNotifier* gate) {
  co_await qCoro(gate, &async::SharedTaskNotifier::finished);
  co_return LiveValue();
}
}  // namespace

// A task that outlives runSync's patience still has its outcome to write to when it ends, and that
// outcome is freed with the task's frame (the sanitizer build sees a write into freed memory
// otherwise).
TEST(RunSync, ATaskThatOutlivesItsTimeoutEndsIntoALiveOutcome) {
  async::SharedTaskNotifier gate;
  // Nobody emits the signal within the 20 ms, so runSync throws while the task is still suspended
  // and no value has been made.
  EXPECT_THROW(corvel::testing::runSync(valueAfterSignal(&gate), 20), std::runtime_error);
  EXPECT_EQ(LiveValue::alive, 0);
  emit gate.finished();
  // Here made is the sign that the task got past its co_await; it starts at 0 because no other
  // test here builds a LiveValue.
  corvel::testing::waitUntil([] { return LiveValue::made > 0; });
  EXPECT_EQ(LiveValue::alive, 0) << "the value went with the outcome once the task ended";
}
