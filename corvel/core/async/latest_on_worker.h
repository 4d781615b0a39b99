#pragma once
// Work for a screen that replaces itself: each start() runs its work on a worker thread and hands
// the value back on the calling thread, unless a later start() (or dropPending()) came first or
// the context went meanwhile. Works started one after another may finish in any order; only the
// newest one's value is ever handed back, and never from inside start() itself: a work that is
// done before start() has returned (a tiny one) hands back in a later turn of the event loop, so a
// caller never sees its done() run before the start() that began it has returned.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>

#include "corvel/core/async/after_posted_events.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/off_thread.h"

namespace corvel::async {

class LatestOnWorker {
 public:
  // work: a callable without parameters run on answerWorkers(); done: called with its value on
  // the GUI thread (where start() is called) while `context` lives. What the work raises goes where
  // a detached task's error goes.
  template <typename Work, typename Done>
  void start(QObject* context, Work work, Done done) {
    const quint64 number = ++started_->started;
    started_->starting = true;
    QCoro::Task<void> running = run(QPointer<QObject>(context), started_, number, std::move(work), std::move(done));
    started_->starting = false;
    runDetached(std::move(running));
  }

  // The works still running hand nothing back.
  void dropPending() { started_->ended = ++started_->started; }

  // The newest work has not handed its value back (or been dropped) yet.
  bool pending() const { return started_->ended != started_->started; }

 private:
  struct Count {
    quint64 started = 0;
    quint64 ended = 0;  // the newest work that ended, when it was the newest
    bool starting = false;  // inside start(): a value ready already waits for the next turn
  };

  template <typename Work, typename Done>
  static QCoro::Task<void> run(QPointer<QObject> context, std::shared_ptr<Count> started, quint64 number, Work work,
                               Done done) {
    // Handed over before the await: GCC 12 destroys a closure made inside a co_await expression twice.
    auto working = onWorker(std::move(work));
    // Ended when it ends, also by what the work raises.
    struct End {
      std::shared_ptr<Count> count;
      quint64 number;
      ~End() {
        if (count->started == number) count->ended = number;
      }
    } end{started, number};
    auto value = co_await std::move(working);
    if (started->starting) co_await AfterPostedEvents{};
    if (!context || started->started != number) co_return;
    started->ended = number;
    done(std::move(value));
  }

  std::shared_ptr<Count> started_ = std::make_shared<Count>();
};

}  // namespace corvel::async
