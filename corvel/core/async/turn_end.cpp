#include "corvel/core/async/turn_end.h"

#include <QCoreApplication>
#include <mutex>
#include <utility>
#include <vector>

namespace corvel::async {

namespace {

struct TurnEndQueue {
  std::mutex lock;
  std::vector<std::pair<const void*, std::function<void()>>> notices;
};

TurnEndQueue& turnEndQueue() {
  static TurnEndQueue queue;
  return queue;
}

void runTurnEndNotices() {
  std::vector<std::pair<const void*, std::function<void()>>> due;
  {
    const std::lock_guard guard(turnEndQueue().lock);
    due.swap(turnEndQueue().notices);
  }
  // A notice that asks for another one queues it for the next turn.
  for (auto& [key, notice] : due) notice();
}

}  // namespace

void atTurnEnd(const void* key, std::function<void()> notice) {
  TurnEndQueue& queue = turnEndQueue();
  {
    const std::lock_guard guard(queue.lock);
    for (const auto& queued : queue.notices)
      if (queued.first == key) return;
    queue.notices.emplace_back(key, std::move(notice));
    if (queue.notices.size() > 1) return;  // the event is posted already
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), &runTurnEndNotices, Qt::QueuedConnection);
}

}  // namespace corvel::async
