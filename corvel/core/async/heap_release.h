#pragma once
// Memory freed after large answers goes back to the system. Decoding, converting and storing an
// answer of a few megabytes takes many times its size in small blocks; once they are freed the C
// library keeps the pages for reuse, scattered between the few blocks still alive, so the process
// would stay as large as at its busiest moment. For a while after each large answer, the work it
// starts (on the GUI thread or on workers, in steps that may wait on other requests) frees what it
// took, so the free pages are handed back every kTick until kWatch after the last large answer,
// on a worker thread.

#include <QtGlobal>
#include <chrono>

namespace corvel::heap_release {

inline constexpr std::chrono::milliseconds kTick{1000};
inline constexpr std::chrono::milliseconds kWatch{30'000};

// Notes that a large answer was just decoded. Callable from any thread.
void afterLargeAnswer();

// Held by work that takes and frees much memory in a short time (an answer decoded or converted on
// a worker, a list stored): a release in its middle would hand back pages the work takes again at
// once, and would keep the heap locked while the work waits on it. A tick that finds a hold passes;
// the watch ends only with a release. Any thread.
class Hold {
 public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

// Hands the heap's free pages back to the system now, on the calling thread. False where the C
// library offers no way to (outside glibc) or when nothing was handed back.
bool releaseNow();

// Whether the ticks after a large answer still run (on the application's thread).
bool watching();

// How many releases ran since the start: the watched ones and those of releaseNow.
quint64 releases();

// As the application quits: the ticks end, no release starts any more, and the one in flight is
// waited for. On the application's thread.
void stop();

}  // namespace corvel::heap_release
