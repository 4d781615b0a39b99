/*
 * Drives a RecordsBoardCubit over plain int rows and checks which states it publishes, and in what
 * order, as its local and server loaders answer. Both loaders are injected coroutines, so each
 * test sets the rows, failure and delay. Seen has to be attached before a load starts, because it
 * records states as they are signalled. Loads begin through load() or through a RefreshService
 * event.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <chrono>
#include <memory>

#include "corvel/core/cubits/records_board_cubit.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace {

using testing::runSync;
using testing::waitUntil;
using Rows = QList<int>;
using Cubit = RecordsBoardCubit<int>;

// The error state must carry this text, not the "no route" inside the failure that serverRows
// makes.
const QString kNetworkText = QStringLiteral("تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة");

QCoro::Task<Rows> localRows(Rows rows) { co_return rows; }

// A nullopt means the request failed, while an empty list is a successful answer without rows.
// With delayMs 0 the coroutine finishes without suspending.
QCoro::Task<ApiResult<Rows>> serverRows(std::optional<Rows> rows, int delayMs) {
  if (delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
  if (!rows) co_return ApiResult<Rows>(ResultFailure{makeFailure<NetworkFailure>(QStringLiteral("no route"))});
  co_return ApiResult<Rows>(Success<Rows>{*rows});
}

// What a page saw: each published state as text ("rows:1,2", "error:...").
struct Seen {
  QStringList states;
  void watch(Cubit& cubit) {
    QObject::connect(&cubit, &StateHolder::stateChanged, &cubit, [this, &cubit] { states << describe(cubit.state()); });
  }
  static QString describe(const RecordsBoardState<int>& state) {
    if (const auto* loaded = std::get_if<RecordsBoardLoaded<int>>(&state)) {
      QStringList items;
      for (int row : loaded->records) items << QString::number(row);
      return QStringLiteral("rows:") + items.join(QLatin1Char(','));
    }
    if (const auto* error = std::get_if<RecordsBoardError>(&state)) return QStringLiteral("error:") + error->message;
    return QStringLiteral("loading");
  }
};

TEST(RecordsBoardCubitTest, LocalRowsFirstThenTheServersAndAnErrorOnlyOnAnEmptyPage) {
  struct Case {
    const char* name;
    Rows local;
    std::optional<Rows> server;
    QStringList states;
  };
  // Empty local rows publish nothing, but an empty server answer counts as loaded and gives
  // "rows:". When the server fails, local {1} stays on the page and hides the failure; with local
  // {} the error is published.
  const Case cases[] = {
      {"both", {1, 2}, Rows{3}, {"rows:1,2", "rows:3"}},
      {"server unreachable", {1}, std::nullopt, {"rows:1"}},
      {"nothing at all", {}, std::nullopt, {"error:" + kNetworkText}},
      {"server has none", {}, Rows{}, {"rows:"}},
      {"local has none", {}, Rows{4}, {"rows:4"}},
  };
  for (const Case& c : cases) {
    Cubit cubit([rows = c.local] { return localRows(rows); }, [rows = c.server](StillWanted) { return serverRows(rows, 0); }, {});
    EXPECT_EQ(Seen::describe(cubit.state()), "loading");
    Seen seen;
    seen.watch(cubit);
    runSync(cubit.load());
    EXPECT_EQ(seen.states, c.states) << c.name;
  }
}

TEST(RecordsBoardCubitTest, ItReloadsOnItsOwnKindsAndOnEverything) {
  struct Case {
    QSet<RefreshType> kinds;
    RefreshType event;
    bool reloads;
  };
  const Case cases[] = {
      {{RefreshType::caseEntity}, RefreshType::opponent, false},
      {{RefreshType::caseEntity}, RefreshType::caseEntity, true},
      {{RefreshType::caseEntity}, RefreshType::all, true},
      {{}, RefreshType::caseEntity, false},  // employees, notifications, reminders
      {{}, RefreshType::all, true},
  };
  for (const Case& c : cases) {
    auto loads = std::make_shared<int>(0);
    Cubit cubit(
        [loads] {
          ++*loads;
          return localRows({});
        },
        [](StillWanted) { return serverRows(Rows{1}, 0); }, c.kinds);
    RefreshService::instance().notify(c.event);
    // The event arrives through the event loop, so without these passes the cases expecting no
    // reload would pass without testing anything.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(*loads, c.reloads ? 1 : 0) << refreshTypeText(c.event).toStdString();
    if (c.reloads) {
      // Lets the reload finish before the cubit leaves scope; with no local rows, the loaded state
      // comes from the server's row.
      waitUntil([&] { return std::holds_alternative<RecordsBoardLoaded<int>>(cubit.state()); });
    }
  }
}

TEST(RecordsBoardCubitTest, AClosedBoardHearsNoEventAndALoadThatEndsLaterPublishesNothing) {
  auto loads = std::make_shared<int>(0);
  auto cubit = std::make_unique<Cubit>(
      [loads] {
        ++*loads;
        return localRows({1});
      },
      [](StillWanted) { return serverRows(Rows{2}, 50); }, QSet<RefreshType>{});
  Seen seen;
  seen.watch(*cubit);
  const auto running = testing::launch(cubit->load());
  EXPECT_EQ(seen.states, (QStringList{"rows:1"}));
  // Row 1 was published inside launch(), and the server's answer is still 50 ms away. The cubit is
  // closed but not destroyed, so the load runs to its end and row 2 must be dropped.
  cubit->close();
  waitUntil([&] { return running->done; });
  RefreshService::instance().notify(RefreshType::all);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.states, (QStringList{"rows:1"}));
  EXPECT_EQ(*loads, 1);
}

// A refresh during a load starts a second one; the first, slower one must not put its older rows
// over the second's.
TEST(RecordsBoardCubitTest, AnOlderLoadThatFinishesLastPublishesNothing) {
  auto calls = std::make_shared<int>(0);
  Cubit cubit([] { return localRows({}); },
              [calls](StillWanted) {
                ++*calls;
                // The first call answers after 150 ms and the second after 10 ms, so row 2 arrives
                // first and row 1 must then be discarded.
                return *calls == 1 ? serverRows(Rows{1}, 150) : serverRows(Rows{2}, 10);
              },
              {RefreshType::session});
  Seen seen;
  seen.watch(cubit);
  const auto first = testing::launch(cubit.load());
  const auto second = testing::launch(cubit.load());
  waitUntil([&] { return first->done && second->done; });
  EXPECT_EQ(seen.states, (QStringList{"rows:2"}));
}

}  // namespace
}  // namespace corvel
