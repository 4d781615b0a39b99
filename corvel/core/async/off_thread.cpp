#include "corvel/core/async/off_thread.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace corvel::async {

namespace {
// Taken around every start and the close, so that nothing is started once the close has begun.
std::mutex startLock;
std::atomic<bool> workersEnded{false};
}  // namespace

QThreadPool& answerWorkers() {
  // Never destroyed: a pool that outlived the application object would wait for its threads while
  // the process ends. endAnswerWorkers() lets its threads finish before then.
  static QThreadPool* pool = [] {
    auto* workers = new QThreadPool;
    // Answers of one sign-in arrive together; two or three decode side by side.
    workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    workers->setObjectName(QStringLiteral("answerWorkers"));
    return workers;
  }();
  return *pool;
}

bool answerWorkersEnded() { return workersEnded.load(std::memory_order_acquire); }

void endAnswerWorkers() {
  {
    const std::lock_guard guard(startLock);
    workersEnded.store(true, std::memory_order_release);
  }
  // What was queued finds the workers ended when it comes up and does nothing: only the work that
  // runs is waited for. The pool's threads end with it.
  answerWorkers().waitForDone();
}

namespace detail {
bool startOnWorkers(std::function<void()> job) {
  const std::lock_guard guard(startLock);
  if (answerWorkersEnded()) return false;
  answerWorkers().start(std::move(job));
  return true;
}
}  // namespace detail

}  // namespace corvel::async
