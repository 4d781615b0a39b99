#pragma once
// Work for a screen that replaces itself: each start() runs its work on a worker thread and hands
// the value back on the calling thread, unless a later start() (or dropPending()) came first or
// the context went meanwhile. Works started one after another may finish in any order; only the
// newest one's value is ever handed back.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/off_thread.h"

namespace corvel::async {

class LatestOnWorker {
 public:
  // work: a callable without parameters run on answerWorkers(); done: called with its value on
  // this thread while `context` lives. What the work raises goes where a detached task's error goes.
  template <typename Work, typename Done>
  void start(QObject* context, Work work, Done done) {
    const quint64 number = ++*started_;
    QCoro::Task<void> running = run(QPointer<QObject>(context), started_, number, std::move(work), std::move(done));
    runDetached(std::move(running));
  }

  // The works still running hand nothing back.
  void dropPending() { ++*started_; }

 private:
  template <typename Work, typename Done>
  static QCoro::Task<void> run(QPointer<QObject> context, std::shared_ptr<quint64> started, quint64 number, Work work,
                               Done done) {
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    auto working = onWorker(std::move(work));
    auto value = co_await std::move(working);
    if (!context || *started != number) co_return;
    done(std::move(value));
  }

  std::shared_ptr<quint64> started_ = std::make_shared<quint64>(0);
};

}  // namespace corvel::async
