#pragma once
// Awaited on the GUI thread: the coroutine goes on from the event loop, after the events posted
// before it (a value already at hand is not handed on inside the call that asked for it).

#include <QCoreApplication>
#include <QObject>
#include <coroutine>

namespace corvel::async {

struct AfterPostedEvents {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
  }
  void await_resume() const noexcept {}
};

}  // namespace corvel::async
