#include "corvel/core/async/heap_release.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvel::heap_release {
namespace {

std::atomic<quint64> releaseCount{0};
std::atomic<bool> releasing{false};
std::atomic<int> holds{0};
bool stopped = false;  // read and written on the application's thread

// Handing back a few hundred megabytes takes a tenth of a second or more: never on the GUI thread.
// Ticks while one release still runs add nothing: it takes whatever is free when it gets there.
void releaseOnWorker() {
  if (stopped || releasing.exchange(true)) return;
  QThreadPool::globalInstance()->start([] {
    releaseNow();
    releasing = false;
  });
}

// The watch, owned by the application object and living on its thread.
struct Watch {
  QPointer<QTimer> timer;
  QDeadlineTimer until;
};

Watch& state() {
  static Watch instance;
  return instance;
}

Watch& watch() {
  Watch& instance = state();
  if (!instance.timer) {
    instance.timer = new QTimer(QCoreApplication::instance());
    instance.timer->setInterval(kTick);
    QObject::connect(instance.timer, &QTimer::timeout, instance.timer, [] {
      if (holds.load() > 0) return;
      releaseOnWorker();
      if (watch().until.hasExpired()) watch().timer->stop();
    });
  }
  return instance;
}

}  // namespace

void afterLargeAnswer() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Started on the application's thread, whichever thread noted the answer.
  QMetaObject::invokeMethod(app, [] {
    Watch& current = watch();
    current.until.setRemainingTime(kWatch);
    if (!current.timer->isActive()) current.timer->start();
  }, Qt::AutoConnection);
}

Hold::Hold() { ++holds; }

Hold::~Hold() { --holds; }

bool releaseNow() {
  ++releaseCount;
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

bool watching() {
  const Watch& current = state();
  return current.timer && current.timer->isActive();
}

quint64 releases() { return releaseCount; }

void stop() {
  stopped = true;
  if (Watch& current = state(); current.timer) current.timer->stop();
  // The release in flight is the pool's only work of ours.
  QThreadPool::globalInstance()->waitForDone();
}

}  // namespace corvel::heap_release
