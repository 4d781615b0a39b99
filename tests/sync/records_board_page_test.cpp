// The records-board pages' shared piece, on its branches that only some pages take: a change that
// reloads the records only while the page is shown, and the activity right that a page hidden by
// the time it answers ignores.

#include <gtest/gtest.h>

#include <QObject>

#include "corvel/core/async/signal_wait.h"
#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/network/failures.h"
#include "corvel/shared/widgets/records_board_page.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "tests/support/async_test.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

class ProbePage final : public RecordsBoardPage {
 public:
  explicit ProbePage(bool reloadsWhileHidden) : RecordsBoardPage(QStringLiteral("opponents"), std::nullopt, nullptr) {
    reloadsWhileHidden_ = reloadsWhileHidden;
    placeBoard(QStringLiteral("probe-board"));
  }
  dw::OfficeRecordsConfig boardConfig() override { return baseConfig(); }
  void reload() override { ++reloads; }

  using RecordsBoardPage::askActivityRight;
  using RecordsBoardPage::beginAddingOnceShown;
  using RecordsBoardPage::rowsOnceShown;
  using RecordsBoardPage::showRows;
  using RecordsBoardPage::sendThenReload;
  using RecordsBoardPage::startsPending;

  int reloads = 0;

 protected:
  void firstShown() override {}
};

// Holds an answer back until the test opens it.
class AnswerGate : public QObject {
  Q_OBJECT
 public:
  void open() { emit opened(); }
 signals:
  void opened();
};

template <typename T>
QCoro::Task<T> answerAt(AnswerGate* gate, T answer) {
  co_await async::signalOrGone(gate, &AnswerGate::opened);
  co_return answer;
}

QString outcomeOf(const dw::MessageFuture& future) {
  waitUntil([&] { return future.isFinished(); });
  try {
    return future.result().value_or(QString());
  } catch (const dw::WorkspaceActionException& error) {
    return QStringLiteral("!") + error.message();
  }
}

struct ReloadCase {
  bool reloadsWhileHidden;
  bool shown;
  int reloads;
};

class ChangedRecords : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(ChangedRecords, ReloadWhileHiddenOnlyWhereThePageAsksForIt) {
  const ReloadCase c = GetParam();
  ProbePage page(c.reloadsWhileHidden);
  if (c.shown) page.show();
  AnswerGate gate;
  const dw::MessageFuture sent = page.sendThenReload(answerAt(&gate, ApiResult<void>(Success())), QStringLiteral("تم"));
  EXPECT_FALSE(sent.isFinished());
  gate.open();
  EXPECT_EQ(outcomeOf(sent), QStringLiteral("تم"));
  EXPECT_EQ(page.reloads, c.reloads);

  // A refusal gives its message and changes nothing.
  AnswerGate refusedGate;
  const dw::MessageFuture refused = page.sendThenReload(
      answerAt(&refusedGate, ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QStringLiteral("مرفوض"))})),
      QStringLiteral("تم"));
  refusedGate.open();
  EXPECT_EQ(outcomeOf(refused), QStringLiteral("!مرفوض"));
  EXPECT_EQ(page.reloads, c.reloads);
}

INSTANTIATE_TEST_SUITE_P(RecordsBoardPage, ChangedRecords,
                         ::testing::Values(ReloadCase{true, true, 1}, ReloadCase{true, false, 1},
                                           ReloadCase{false, true, 1}, ReloadCase{false, false, 0}));

struct ActivityCase {
  bool onlyWhileShown;
  bool hiddenAtAnswer;
  bool allowed;
  bool shows;
};

class ActivityRight : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(ActivityRight, ShowsOnceAllowedUnlessThePageWentAwayMeanwhile) {
  const ActivityCase c = GetParam();
  ProbePage page(true);
  page.show();
  AnswerGate gate;
  page.askActivityRight(answerAt(&gate, c.allowed), true, c.onlyWhileShown);
  EXPECT_EQ(page.startsPending(), 1);
  if (c.hiddenAtAnswer) page.hide();
  gate.open();
  waitUntil([&] { return page.startsPending() == 0; });
  EXPECT_EQ(page.showsActivity(), c.shows);
}

INSTANTIATE_TEST_SUITE_P(RecordsBoardPage, ActivityRight,
                         ::testing::Values(ActivityCase{false, true, true, true}, ActivityCase{true, false, true, true},
                                           ActivityCase{true, true, true, false},
                                           ActivityCase{false, false, false, false}));

// A holder that tells how many waits listen to it.
class CountedHolder final : public StateHolder {
 public:
  int listeners() const { return receivers(SIGNAL(stateChanged())); }
};

enum class FirstRowsEnd { RowsShown, PageClosed, HolderGone };

class FirstRows : public ::testing::TestWithParam<FirstRowsEnd> {};

// The rows an add form counts as known are awaited from the holder; whichever of the page and the
// holder goes first ends that wait, so nothing is left waiting on a signal that cannot come.
TEST_P(FirstRows, TheWaitEndsWhicheverGoesFirst) {
  auto* page = new ProbePage(true);
  auto* holder = new CountedHolder;
  const auto rows = launch(ProbePage::rowsOnceShown(QPointer<RecordsBoardPage>(page), QPointer<StateHolder>(holder)));
  QCoreApplication::processEvents();
  EXPECT_FALSE(rows->done);
  EXPECT_EQ(holder->listeners(), 1);
  QList<Json> expected;
  switch (GetParam()) {
    case FirstRowsEnd::RowsShown:
      expected = {Json{{"id", 7}}};
      page->showRows(std::make_shared<const QList<Json>>(expected));
      emit holder->stateChanged();
      break;
    case FirstRowsEnd::PageClosed:
      delete std::exchange(page, nullptr);
      break;
    case FirstRowsEnd::HolderGone:
      delete std::exchange(holder, nullptr);
      break;
  }
  waitUntil([&] { return rows->done; });
  EXPECT_FALSE(rows->error);
  EXPECT_EQ(rows->value, expected);
  if (holder) EXPECT_EQ(holder->listeners(), 0);
  delete page;
  delete holder;
}

INSTANTIATE_TEST_SUITE_P(RecordsBoardPage, FirstRows,
                         ::testing::Values(FirstRowsEnd::RowsShown, FirstRowsEnd::PageClosed, FirstRowsEnd::HolderGone));

// An add form opened before the first list, then the page closed: the add form's wait for the rows
// lets go of the holder, and (under the sanitizer build) no coroutine frame is left behind.
TEST(RecordsBoardPage, ClosedWhileAnAddFormWaitsForTheFirstRows) {
  CountedHolder holder;
  auto* page = new ProbePage(true);
  page->beginAddingOnceShown(holder);
  QCoreApplication::processEvents();
  EXPECT_EQ(holder.listeners(), 1);
  delete page;
  QCoreApplication::processEvents();
  EXPECT_EQ(holder.listeners(), 0);
}

}  // namespace
}  // namespace corvel::testing

#include "records_board_page_test.moc"
