/*
 * Occupies the pool with one blocking job per allowed thread; the constructor returns once all
 * have started, or records a test failure after five seconds.
 */
#pragma once
// Every thread of the pool that reads answers, busy until released: what is handed to it waits.

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

#include "corvel/core/async/off_thread.h"

namespace corvel::testing {

class BusyAnswerWorkers {
 public:
  BusyAnswerWorkers() {
    QThreadPool& pool = async::answerWorkers();
    threads_ = pool.maxThreadCount();
    for (int i = 0; i < threads_; ++i) {
      // Each job shares ownership of the semaphores, because the destructor releases the jobs
      // without waiting for them to finish.
      pool.start([gates = gates_] {
        gates->busy.release();
        gates->release.acquire();
      });
    }
    EXPECT_TRUE(gates_->busy.tryAcquire(threads_, 5000)) << "the answer workers never all started";
  }
  ~BusyAnswerWorkers() { release(); }
  BusyAnswerWorkers(const BusyAnswerWorkers&) = delete;
  BusyAnswerWorkers& operator=(const BusyAnswerWorkers&) = delete;
  void release() {
    // The destructor calls this again after an explicit release, and the permits must be handed
    // out once.
    if (released_) return;
    released_ = true;
    gates_->release.release(threads_);
  }

 private:
  struct Gates {
    QSemaphore busy;
    QSemaphore release;
  };
  std::shared_ptr<Gates> gates_ = std::make_shared<Gates>();
  int threads_ = 0;
  bool released_ = false;
};

}  // namespace corvel::testing
