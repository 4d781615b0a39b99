/*
 * Counts large work met on the application's thread and tells an optional hook. The note functions
 * test the size, then the thread; notice() then raises the atomic counter and calls the hook.
 */
#include "corvel/core/diagnostics/gui_thread_guard.h"

#include <QCoreApplication>
#include <QThread>
#include <array>
#include <atomic>
#include <mutex>

namespace corvel::gui_thread_guard {

namespace {
struct Watch {
  std::array<std::atomic<quint64>, kWorkKinds> counts{};
  std::mutex hookLock;
  Hook hook;
};

Watch& watch() {
  static Watch instance;
  return instance;
}

void notice(const Occurrence& occurrence) {
  Watch& w = watch();
  // The enum value is the index, so kWorkKinds must grow with Work.
  ++w.counts[std::size_t(occurrence.work)];
  Hook hook;
  {
    const std::lock_guard lock(w.hookLock);
    // Copied under the lock but called after it is released, so a hook may call setHook without a
    // deadlock.
    hook = w.hook;
  }
  if (hook) hook(occurrence);
}
}  // namespace

bool onGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void noteParse(qint64 bytes) {
  // The limit itself still passes: 65536 bytes go unnoticed, 65537 do not.
  if (bytes <= kLargeTextBytes || !onGuiThread()) return;
  notice(Occurrence{Work::largeParse, bytes});
}

void noteRows(qint64 rows) {
  if (rows <= kLargeRowCount || !onGuiThread()) return;
  notice(Occurrence{Work::largeStatement, rows});
}

quint64 count(Work work) { return watch().counts[std::size_t(work)].load(); }

void resetCounts() {
  for (auto& counter : watch().counts) counter.store(0);
}

Hook setHook(Hook hook) {
  Watch& w = watch();
  const std::lock_guard lock(w.hookLock);
  std::swap(w.hook, hook);
  return hook;
}

}  // namespace corvel::gui_thread_guard
