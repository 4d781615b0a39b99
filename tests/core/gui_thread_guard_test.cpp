// The guard that notices large work on the GUI thread, and the worker hand-off that keeps it off.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>
#include <stdexcept>
#include <thread>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/json_kit.h"
#include "tests/support/async_test.h"
#include "tests/support/gui_thread_watch.h"

namespace corvel {
namespace {

using gui_thread_guard::kLargeTextBytes;
using testing::GuiThreadWatch;
using testing::runSync;

// A JSON text of exactly `bytes` bytes: one string.
std::string jsonTextOfSize(qint64 bytes) { return '"' + std::string(std::size_t(bytes - 2), 'x') + '"'; }

TEST(GuiThreadGuard, ReportsOnlyParsesOverTheBoundThatRunOnTheGuiThread) {
  GuiThreadWatch watch;
  // The count keeps running across tests, so only the difference from this starting value is
  // checked.
  const quint64 before = gui_thread_guard::count(gui_thread_guard::Work::largeParse);
  // The bound itself is still allowed; one byte more is what counts as large.
  ASSERT_TRUE(json::parse(std::string_view(jsonTextOfSize(kLargeTextBytes))));
  EXPECT_TRUE(watch.parses().empty()) << "a parse of exactly the bound is not large";

  // The join makes sure the oversized parse has finished before the empty list is checked.
  std::thread worker([] { (void)json::parse(std::string_view(jsonTextOfSize(kLargeTextBytes + 1))); });
  worker.join();
  EXPECT_TRUE(watch.parses().empty()) << "a parse on another thread is allowed";

  // A text that is not JSON is noticed too: reading it was the cost.
  (void)json::parse(QByteArray(int(kLargeTextBytes) + 10, '{'));
  (void)json::parse(QString::fromStdString(jsonTextOfSize(kLargeTextBytes + 1)));
  // Of the four parses only these two are recorded, with their sizes in the order they ran.
  EXPECT_EQ(watch.parses(), (std::vector<qint64>{kLargeTextBytes + 10, kLargeTextBytes + 1}));
  EXPECT_EQ(gui_thread_guard::count(gui_thread_guard::Work::largeParse) - before, 2u);
}

TEST(OffThread, GivesTheValueOnTheCallersThreadAndRethrowsTheWorksOwnException) {
  QThread* workedOn = nullptr;
  // Capturing the local by reference works because runSync does not return until the worker has
  // finished. The parse is twice the bound, yet it is done on the other thread.
  const Json value = runSync(async::onWorker([&workedOn] {
    workedOn = QThread::currentThread();
    return json::parse(std::string_view(jsonTextOfSize(kLargeTextBytes * 2))).value();
  }));
  // The two bytes missing from the text size are the quotes around the string.
  EXPECT_EQ(value.get_ref<const std::string&>().size(), std::size_t(kLargeTextBytes * 2 - 2));
  EXPECT_NE(workedOn, QThread::currentThread());

  try {
    // The exception must arrive with its own class, message and status, so that it can still be
    // sorted by status after crossing threads.
    runSync(async::onWorker([]() -> int { throw ApiException(QStringLiteral("استجابة غير صالحة من الخادم"), 201); }));
    ADD_FAILURE() << "no exception";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("استجابة غير صالحة من الخادم"));
    EXPECT_EQ(e.statusCode(), 201);
  }
  // An exception from the standard library keeps its exact type as well, rather than arriving as a
  // general one.
  EXPECT_THROW(runSync(async::onWorker([]() -> int { throw std::out_of_range("x"); })), std::out_of_range);
}

}  // namespace
}  // namespace corvel
