#pragma once
// The open account's worker in the middle of a write, as while a long list is being stored: a job
// that holds a write transaction on the account file until released. Work that writes the file on
// the window's own connection meanwhile waits in SQLite's busy handler; work handed to the worker
// queues behind the held write.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "tests/support/async_test.h"

namespace corvel::testing {

class HeldAccountWorker {
 public:
  // Returns once the worker holds the write lock.
  HeldAccountWorker() {
    std::shared_ptr<Gates> gates = gates_;
    DbManager::accountWorker()->post(
        [gates](const QSqlDatabase& db) {
          sql::Transaction transaction(db);
          // A write of its own, so the lock is the file's writer lock and not only a claim on it.
          sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS held_by_worker (n INTEGER)"));
          sql::exec(db, QStringLiteral("INSERT INTO held_by_worker (n) VALUES (1)"));
          gates->holding.release();
          gates->release.acquire();
          transaction.commit();
        },
        [](std::exception_ptr) { ADD_FAILURE() << "the holding job was refused"; });
    held_ = gates_->holding.tryAcquire(1, 5000);
    EXPECT_TRUE(held_) << "the worker never took the file";
  }
  ~HeldAccountWorker() { release(); }
  HeldAccountWorker(const HeldAccountWorker&) = delete;
  HeldAccountWorker& operator=(const HeldAccountWorker&) = delete;

  // Lets the held write commit; callable from any thread, once.
  void release() {
    if (released_) return;
    released_ = true;
    gates_->release.release();
  }

 private:
  struct Gates {
    QSemaphore holding;
    QSemaphore release;
  };
  std::shared_ptr<Gates> gates_ = std::make_shared<Gates>();
  bool held_ = false;
  bool released_ = false;
};

// Turns the event loop until `done`, with a timer ticking every 2 ms on this thread, and gives the
// longest gap between two ticks: how long the thread went without turning its loop. `eachTick`
// runs on every tick.
inline qint64 longestStallUntil(const std::function<bool()>& done, const std::function<void()>& eachTick = {},
                                int timeoutMs = 20000) {
  QElapsedTimer sinceTick;
  sinceTick.start();
  qint64 longest = 0;
  QTimer ticker;
  ticker.setInterval(2);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceTick.restart());
    if (eachTick) eachTick();
  });
  ticker.start();
  waitUntil(done, timeoutMs);
  ticker.stop();
  return std::max(longest, sinceTick.elapsed());
}

// What holding the worker's write through an action showed.
struct HeldOutcome {
  qint64 stallMs = 0;            // the window's thread's longest gap between two ticks
  bool releasedByTicks = false;  // the window's timer got to release the held write
  bool doneWhileHeld = false;    // the action ended while the write was still held
};

// Turns the event loop until `done`. Once `answered` holds, the held write is released from the
// window's own timer after `ticks` more ticks: a thread stuck waiting for the file's lock would
// never get there.
inline HeldOutcome releasedFromTheWindow(HeldAccountWorker& worker, const std::function<bool()>& answered,
                                         const std::function<bool()>& done, int ticks = 50) {
  HeldOutcome outcome;
  int ticksAfterAnswer = 0;
  outcome.stallMs = longestStallUntil(done, [&] {
    if (outcome.releasedByTicks || !answered()) return;
    outcome.doneWhileHeld = outcome.doneWhileHeld || done();
    if (++ticksAfterAnswer < ticks) return;
    outcome.releasedByTicks = true;
    worker.release();
  });
  return outcome;
}

}  // namespace corvel::testing
