// The live worksheet page offscreen against a real server on 127.0.0.1: the stored day first and
// the server's next, its empty and error panels, the date picker and where a card leads.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/features/workspace/domain/worksheet_use_cases.h"
#include "corvel/features/workspace/presentation/live_worksheet.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/worksheet_day_cards/worksheet_day_cards.h"
#include "tests/network/network_fixture.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/snapshot.h"

namespace corvel {
namespace {

namespace dw = desktop_workspace;
using testing::waitUntil;
using Shown = LiveWorksheet::Shown;

// A picker that keeps the question and answers when the test says so.
struct HeldDates : dw::DateDialogs {
  // The range and starting date of the latest question, kept so the tests can check what the view
  // asked for.
  QDate first, initial, last;
  Answer answer;
  // Returns at once without showing anything. The callback is kept until a test calls it, which
  // makes it possible to answer after the view is gone. A new question replaces the one before it.
  void pickDate(QWidget*, QDate f, QDate i, QDate l, Answer a) override {
    first = f;
    initial = i;
    last = l;
    answer = std::move(a);
  }
};

// The administrative works come before the session here on purpose, so that showing the session
// first proves the view's own ordering. One work has a case, the other has none, and neither does
// the session, which covers three different click results.
const char* kThreeWorks = R"({"success": true, "data": {
    "administrative_orders": [{"id": 30, "administrative_work_name": "تجديد توكيل", "case_id": 12, "worker_name": "سعاد"},
                              {"id": 31, "administrative_work_name": "استخراج شهادة"}],
    "session": [{"id": 7, "session_title": "جلسة بلا قضية"}]}})";

class LiveWorksheetTest : public testing::NetworkTest {
 protected:
  // The date dialogs are replaced before any view exists, and the earlier ones are kept for
  // TearDown. The window is shown up front because isVisible is false for everything inside a
  // hidden window.
  void SetUp() override {
    NetworkTest::SetUp();
    testing::runSync(AuthStorageService::startSession(std::nullopt, QStringLiteral("tok"), false));
    previousDates_ = dw::setDateDialogs(dates_);
    window_.setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(&window_, dw::workspaceTheme());
    // Given a parent widget, the layout installs itself on it and is owned by it; open() adds each
    // view there.
    new QVBoxLayout(&window_);
    window_.resize(1200, 900);
    window_.show();
  }
  // The view goes before the dialogs and the server it uses. Deleting is harmless when a test has
  // already deleted the view, as the QPointer is null by then.
  void TearDown() override {
    delete view_.data();
    dw::setDateDialogs(previousDates_);
    NetworkTest::TearDown();
  }

  // Replaces the view of an earlier call, so a test can open the page again as a user would.
  // Routes are only recorded, not followed.
  LiveWorksheet* open(bool embedded, QDate date = QDate(2025, 1, 5)) {
    delete view_.data();
    view_ = new LiveWorksheet(embedded, date, [this](const QString& route) { routes_ << route; }, useCases_);
    window_.layout()->addWidget(view_);
    return view_;
  }
  void waitSettled() { waitUntil([this] { return view_->settled(); }); }

  // Labels of panels not on show may still be in the widget tree, so only visible, non-empty ones
  // count as what the user reads.
  QStringList visibleTexts() const {
    QCoreApplication::processEvents();  // widgets added to a shown page appear on the next turn
    QStringList texts;
    for (const QLabel* label : view_->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    return texts;
  }

  // The assertion ends only this helper. It guards against clicking when the view is showing a
  // panel without cards.
  void clickRow(int row) {
    dw::WorksheetDayCards* cards = view_->cards();
    ASSERT_TRUE(cards);
    QTest::mouseClick(cards->card(row), Qt::LeftButton, {}, QPoint(20, 20));
  }

  std::shared_ptr<const WorksheetUseCases> useCases_ =
      std::make_shared<WorksheetUseCases>(std::make_shared<const WorksheetRecordsRepository>());
  // Kept under its own type so that tests can read the question and give the answer; the view sees
  // it only as the installed dialogs.
  std::shared_ptr<HeldDates> dates_ = std::make_shared<HeldDates>();
  std::shared_ptr<dw::DateDialogs> previousDates_;
  QWidget window_;
  // Turns null by itself when the view is deleted, whether by open(), TearDown or the test.
  QPointer<LiveWorksheet> view_;
  QStringList routes_;
};

TEST_F(LiveWorksheetTest, ShowsTheDaysWorksAndOpensTheirRecords) {
  server_.onJson("GET", "/api/worksheets/2025-01-05", 200, testing::parse(kThreeWorks));
  LiveWorksheet* view = open(false);
  // Read before any event is handled: no stored day exists for this date, so loading is the first
  // thing shown.
  EXPECT_EQ(view->shown(), Shown::loading);
  EXPECT_EQ(view->dateButton()->text(), QStringLiteral("2025-01-05"));
  EXPECT_EQ(view->dateButton()->objectName(), QStringLiteral("worksheet-date"));
  EXPECT_EQ(view->refreshButton()->toolTip(), QStringLiteral("تحديث"));
  EXPECT_TRUE(view->findChild<QScrollArea*>()) << "the page scrolls as one list";
  waitSettled();
  ASSERT_EQ(view->shown(), Shown::cards);
  EXPECT_TRUE(visibleTexts().contains(QStringLiteral("ورقة الشغل")));
  EXPECT_TRUE(visibleTexts().contains(QStringLiteral("أعمال اليوم المكلّفة: المكلّف بكل عمل والمطلوب منه")));
  ASSERT_EQ(view->cards()->cardCount(), 3);
  // Cards keep the day's order by kind: the session first.
  EXPECT_EQ(view->cards()->entry(0).title, QStringLiteral("جلسة بلا قضية"));
  EXPECT_EQ(view->cards()->card(1)->findChild<QLabel*>(QStringLiteral("worksheet-card-assignee-value"))->text(),
            QStringLiteral("سعاد"));

  testing::saveSnapshot(&window_, QStringLiteral("live-worksheet"));

  // Card 0 is the session without a case and adds no route. Card 1 is work 30 and leads to the
  // tasks of case 12. Card 2 is work 31, which has no case, and leads to the task itself. Three
  // clicks therefore leave two routes.
  clickRow(0);
  clickRow(1);
  clickRow(2);
  EXPECT_EQ(routes_, (QStringList{QStringLiteral("cases#12@tab:tasks"), QStringLiteral("tasks#31")}))
      << "a session without a case leads nowhere";
}

TEST_F(LiveWorksheetTest, EmbeddedItIsAColumnWithoutTheHeader) {
  // The day is answered successfully but has no works, which must give the empty panel and not the
  // error one.
  server_.onJson("GET", "/api/worksheets/2025-01-05", 200, testing::parse(R"({"data": {"session": []}})"));
  LiveWorksheet* view = open(true);
  waitSettled();
  EXPECT_FALSE(view->findChild<QScrollArea*>());
  EXPECT_FALSE(visibleTexts().contains(QStringLiteral("ورقة الشغل")));
  ASSERT_EQ(view->shown(), Shown::empty);
  EXPECT_TRUE(visibleTexts().contains(QStringLiteral("لا توجد أعمال في ورقة هذا اليوم")));
  EXPECT_TRUE(visibleTexts().contains(QStringLiteral("اختر يوماً آخر، أو جهّز ورقة الشغل لهذا اليوم.")));
  testing::saveSnapshot(&window_, QStringLiteral("live-worksheet-embedded-empty"));
}

TEST_F(LiveWorksheetTest, AStoredDayStaysWhenTheServerFailsAndWithoutOneTheErrorShows) {
  // Answers are used in order: the first opening gets the day and stores it, the second meets the
  // failure.
  server_.onJson("GET", "/api/worksheets/2025-01-05", 200, testing::parse(kThreeWorks));
  server_.onJson("GET", "/api/worksheets/2025-01-05", 500, Json{{"message", "عطل"}});
  open(false);
  waitSettled();

  // Opened again with the server refusing: the stored day is shown and the failure dropped.
  server_.clearRequests();
  LiveWorksheet* view = open(false);
  waitSettled();
  EXPECT_EQ(server_.requests().size(), 1u) << "the live answer was asked for";
  ASSERT_EQ(view->shown(), Shown::cards);
  EXPECT_EQ(view->cards()->cardCount(), 3);

  // A day never read: nothing stored, so the failure shows, and the refresh button asks again.
  server_.onJson("GET", "/api/worksheets/2025-01-06", 500, Json{{"message", "عطل"}});
  server_.onJson("GET", "/api/worksheets/2025-01-06", 200, testing::parse(R"({"data": {}})"));
  view = open(false, QDate(2025, 1, 6));
  waitSettled();
  ASSERT_EQ(view->shown(), Shown::error);
  EXPECT_TRUE(visibleTexts().contains(QStringLiteral("تعذّر تحميل ورقة الشغل")));
  EXPECT_TRUE(visibleTexts().contains(QStringLiteral("تحقق من الاتصال والصلاحيات ثم أعد المحاولة.")));
  testing::saveSnapshot(&window_, QStringLiteral("live-worksheet-error"));
  QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
  // The click puts the view back to loading before the new answer comes, so the old error doesn't
  // stay up during the retry.
  EXPECT_EQ(view->shown(), Shown::loading);
  waitSettled();
  EXPECT_EQ(view->shown(), Shown::empty);
}

TEST_F(LiveWorksheetTest, APickedDateReloadsOnlyWhileTheViewIsShown) {
  server_.onJson("GET", "/api/worksheets/2025-01-05", 200, testing::parse(R"({"data": {}})"));
  server_.onJson("GET", "/api/worksheets/2025-02-10", 200, testing::parse(kThreeWorks));
  LiveWorksheet* view = open(false);
  waitSettled();
  QTest::mouseClick(view->dateButton(), Qt::LeftButton);
  ASSERT_TRUE(dates_->answer);
  EXPECT_EQ(dates_->first, QDate(2000, 1, 1));
  EXPECT_EQ(dates_->initial, QDate(2025, 1, 5));
  EXPECT_EQ(dates_->last, QDate(2100, 1, 1));
  // The answer takes effect within the call: date and button text change at once, and only the
  // cards wait for the server.
  dates_->answer(QDate(2025, 2, 10));
  EXPECT_EQ(view->currentDate(), QDate(2025, 2, 10));
  EXPECT_EQ(view->dateButton()->text(), QStringLiteral("2025-02-10"));
  waitSettled();
  EXPECT_EQ(view->shown(), Shown::cards);

  // Cancelling changes nothing; an answer after the page was closed is dropped.
  view->chooseDate();
  // The picker now starts from the date chosen before, not from the one the view was opened with.
  EXPECT_EQ(dates_->initial, QDate(2025, 2, 10));
  dates_->answer(std::nullopt);
  EXPECT_EQ(view->currentDate(), QDate(2025, 2, 10));
  view->chooseDate();
  // The picker still holds its callback after this, so calling it checks that the callback notices
  // the view is gone instead of using it.
  delete view;
  server_.clearRequests();
  dates_->answer(QDate(2025, 3, 1));
  // Gives a request that was wrongly started a turn to go out before the list is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requests().empty());
}

struct TargetCase {
  dw::TaskKind kind;
  // Null for an entry that belongs to no case.
  const char* caseId;
  const char* target;  // empty: none
};

TEST(WorksheetCardTarget, LeadsToTheRecordOrItsCase) {
  // Every entry has id 5. Inside case 12, sessions lead to their own item in a tab, while
  // administrative works and reports lead only to the tab. Without a case, those two open their
  // own record and sessions lead nowhere. A reminder has no target even with a case.
  const TargetCase cases[] = {
      {dw::TaskKind::session, "12", "cases#12@tab:sessions@item:5"},
      {dw::TaskKind::expertSession, "12", "cases#12@tab:expert@item:5"},
      {dw::TaskKind::administrative, "12", "cases#12@tab:tasks"},
      {dw::TaskKind::administrative, nullptr, "tasks#5"},
      {dw::TaskKind::report, "12", "cases#12@tab:reports"},
      {dw::TaskKind::report, nullptr, "reports#5"},
      {dw::TaskKind::session, nullptr, ""},
      {dw::TaskKind::expertSession, nullptr, ""},
      {dw::TaskKind::reminder, "12", ""},
  };
  for (const TargetCase& c : cases) {
    dw::AgendaEntry entry;
    entry.id = QStringLiteral("5");
    entry.kind = c.kind;
    if (c.caseId) entry.caseId = QString::fromUtf8(c.caseId);
    const std::optional<QString> target = worksheetCardTarget(entry);
    // Names the kind, and whether there is a case, in a failure message, since all rows share the
    // same assertions.
    SCOPED_TRACE(dw::taskKindName(c.kind).toStdString() + (c.caseId ? " in a case" : ""));
    // An empty target in the table stands for no value at all, so it is compared with nullopt; an
    // empty string as the result would fail.
    if (*c.target)
      EXPECT_EQ(target, QString::fromUtf8(c.target));
    else
      EXPECT_EQ(target, std::nullopt);
  }
}

}  // namespace
}  // namespace corvel
