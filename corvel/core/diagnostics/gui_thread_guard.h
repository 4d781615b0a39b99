#pragma once
// Large work that belongs on a worker thread, noticed when it runs on the GUI thread instead. The
// check is always compiled in and costs one size comparison for small work; a test (or a
// benchmark) installs a hook to hear of each occurrence, and the counters keep the totals.

#include <QtGlobal>
#include <functional>

namespace corvel::gui_thread_guard {

// The kinds of work watched. Each kind has its own counter; a new kind goes at the end.
enum class Work {
  largeParse,      // a JSON text over kLargeTextBytes parsed
  largeStatement,  // an SQL statement that read or wrote more than kLargeRowCount rows
};
inline constexpr int kWorkKinds = 2;

// Beyond this size an answer is decoded on a worker thread.
inline constexpr qint64 kLargeTextBytes = 64 * 1024;

// Beyond this many rows a statement runs on a worker thread.
inline constexpr qint64 kLargeRowCount = 100;

struct Occurrence {
  Work work;
  qint64 size;  // bytes of a parse; rows of a statement
};

using Hook = std::function<void(const Occurrence&)>;

// Whether the caller runs on the application object's thread (false when there is none).
bool onGuiThread();

// Reports a parse of `bytes` bytes when it is large and runs on the GUI thread.
void noteParse(qint64 bytes);
// Reports a statement that read or wrote `rows` rows when they are many and it runs on the GUI
// thread.
void noteRows(qint64 rows);

// How often each kind was noticed since the start (or the last reset).
quint64 count(Work work);
void resetCounts();

// Installs the hook called on each occurrence (on the thread that noticed it); an empty hook
// removes it. Gives back the hook it replaced.
Hook setHook(Hook hook);

}  // namespace corvel::gui_thread_guard
