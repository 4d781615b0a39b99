#pragma once
// Jobs that keep the open account's worker waiting until released: one that holds a write transaction
// on the account file, as while a long list is being stored (work that writes the file on the
// window's own connection meanwhile waits in SQLite's busy handler), and one that only keeps the worker
// busy. Work handed to the worker queues behind either.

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

// A job on the open account's worker that waits until released.
class GatedWorkerJob {
 public:
  GatedWorkerJob(const GatedWorkerJob&) = delete;
  GatedWorkerJob& operator=(const GatedWorkerJob&) = delete;
  ~GatedWorkerJob() { release(); }

  // Lets the job end; callable from any thread, once.
  void release() {
    if (released_) return;
    released_ = true;
    gates_->release.release();
  }

 protected:
  struct Gates {
    QSemaphore holding;
    QSemaphore release;
  };
  // Posts a job that runs `inside` around its wait (given the wait), and returns once it waits.
  explicit GatedWorkerJob(std::function<void(const QSqlDatabase&, const std::function<void()>&)> inside) {
    std::shared_ptr<Gates> gates = gates_;
    DbManager::accountWorker()->post(
        [gates, inside = std::move(inside)](const QSqlDatabase& db) {
          inside(db, [&gates] {
            gates->holding.release();
            gates->release.acquire();
          });
        },
        [](std::exception_ptr) { ADD_FAILURE() << "the waiting job was refused"; });
    held_ = gates_->holding.tryAcquire(1, 5000);
    EXPECT_TRUE(held_) << "the worker never took the job";
  }

 private:
  std::shared_ptr<Gates> gates_ = std::make_shared<Gates>();
  bool held_ = false;
  bool released_ = false;
};

class HeldAccountWorker : public GatedWorkerJob {
 public:
  // Returns once the worker holds the write lock.
  HeldAccountWorker()
      : GatedWorkerJob([](const QSqlDatabase& db, const std::function<void()>& wait) {
          sql::Transaction transaction(db);
          // A write of its own, so the lock is the file's writer lock and not only a claim on it.
          sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS held_by_worker (n INTEGER)"));
          sql::exec(db, QStringLiteral("INSERT INTO held_by_worker (n) VALUES (1)"));
          wait();
          transaction.commit();
        }) {}
};

// The account's worker busy with a job that holds no lock on the file: what is handed over after it
// waits, while the window's own connection writes freely.
class BusyAccountWorker : public GatedWorkerJob {
 public:
  BusyAccountWorker() : GatedWorkerJob([](const QSqlDatabase&, const std::function<void()>& wait) { wait(); }) {}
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
