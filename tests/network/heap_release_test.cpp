// Memory freed after large answers goes back to the system.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "corvel/core/async/heap_release.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "tests/network/network_fixture.h"
#include "tests/support/sanitizer.h"

namespace corvel {
namespace {

using testing::NetworkTest;
using testing::runSync;
using testing::waitUntil;

qint64 residentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

#if defined(__GLIBC__)
// What a decoded and stored answer leaves behind: many small blocks freed below one that lives on,
// so the heap cannot shrink from its end by itself.
TEST(HeapRelease, HandsBackFreedPagesThatAFewLiveBlocksPinInTheHeap) {
  if (testing::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator hands no freed page back to glibc's";
  constexpr std::size_t kBlock = 512;
  constexpr std::size_t kBlocks = (64u << 20) / kBlock;
  std::vector<char*> blocks;
  blocks.reserve(kBlocks);
  for (std::size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    std::memset(blocks.back(), int(i), kBlock);
  }
  std::unique_ptr<char, decltype(&std::free)> pin(static_cast<char*>(std::malloc(kBlock)), &std::free);
  std::memset(pin.get(), 1, kBlock);
  for (char* block : blocks) std::free(block);
  const qint64 held = residentBytes();

  EXPECT_TRUE(heap_release::releaseNow());
  EXPECT_LT(residentBytes(), held - (32 << 20)) << "of 64 MB freed, at least half goes back";
}
#endif

class HeapReleaseAfterAnswersTest : public NetworkTest {};

TEST_F(HeapReleaseAfterAnswersTest, LargeAnswersStartReleasesOnAWorkerSmallOnesNone) {
  signIn(QStringLiteral("tok-1"));
  server_.onJson("GET", "/api/small", 200, {{"data", Json::array({1, 2, 3})}});
  Json rows = Json::array();
  while (json::dump(rows).size() <= std::size_t(gui_thread_guard::kLargeTextBytes))
    rows.push_back(Json{{"id", rows.size()}, {"title", std::string(200, 'x')}});
  server_.onJson("GET", "/api/large", 200, {{"data", rows}});

  // An earlier large answer in this process has its watch run out first.
  const auto tick = int(heap_release::kTick.count());
  waitUntil([] { return !heap_release::watching(); }, int(heap_release::kWatch.count()) + 2 * tick);

  const quint64 before = heap_release::releases();
  runSync(ApiHelper::get(QStringLiteral("/small")));
  QCoreApplication::processEvents();
  EXPECT_FALSE(heap_release::watching()) << "a small answer leaves little to hand back";

  runSync(ApiHelper::get(QStringLiteral("/large")));
  waitUntil([] { return heap_release::watching(); }, tick);
  waitUntil([before] { return heap_release::releases() > before; }, 3 * tick);
  // It goes on while the answer's work may still free memory.
  const quint64 first = heap_release::releases();
  waitUntil([first] { return heap_release::releases() > first; }, 3 * tick);
}

// Work that holds the releases off (a list decoded or stored on a worker) is not interrupted by
// one; the watch goes on until it has released after the work.
TEST(HeapReleaseHold, TicksPassWhileWorkHoldsAndTheWatchEndsOnlyWithARelease) {
  const auto tick = int(heap_release::kTick.count());
  auto hold = std::make_unique<heap_release::Hold>();
  heap_release::afterLargeAnswer();
  waitUntil([] { return heap_release::watching(); }, tick);
  // A release that began before the hold has counted itself by then.
  const QDeadlineTimer settled(tick + tick / 2);
  waitUntil([&settled] { return settled.hasExpired(); }, 2 * tick);
  const quint64 before = heap_release::releases();
  const QDeadlineTimer held(2 * tick + tick / 2);
  waitUntil([&held] { return held.hasExpired(); }, 3 * tick);
  EXPECT_EQ(heap_release::releases(), before) << "a tick released in the middle of held work";
  EXPECT_TRUE(heap_release::watching());
  hold.reset();
  waitUntil([before] { return heap_release::releases() > before; }, 3 * tick);
}

}  // namespace
}  // namespace corvel
