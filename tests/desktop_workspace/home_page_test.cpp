// The home page driven offscreen: its three loads against a repository whose answers the test
// settles in any order, the day's agenda, its dialog and the sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <stdexcept>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/lazy_card_grid.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/home_page/agenda_cards.h"
#include "desktop_workspace/src/home_page/day_block.h"
#include "desktop_workspace/src/home_page/home_page.h"
#include "desktop_workspace/src/home_page/equal_height_pair.h"
#include "desktop_workspace/src/home_page/month_calendar.h"
#include "desktop_workspace/src/home_page/side_panels.h"
#include "tests/support/layout_faults.h"
#include "tests/support/widget_driving.h"

namespace dw = desktop_workspace;
using corvel::testing::settleLayouts;
using corvel::testing::typeText;

namespace {

// One call the page made and the test has yet to settle: the date asked for and the promise behind
// the future the page holds. The promise is shared, so a copy of this struct can still settle the
// call after the page is gone.
template <typename T>
struct PendingAnswer {
  QDate date;
  std::shared_ptr<QPromise<T>> promise;
  void answer(T value) {
    promise->addResult(std::move(value));
    promise->finish();
  }
  void fail() {
    promise->setException(std::make_exception_ptr(std::runtime_error("down")));
    promise->finish();
  }
};

// Keeps the calls in the order they were made, so list[n] is request number n counted from 0 and
// the tests settle them by that index, in whatever order a case needs. start() comes before the
// future is handed out, so the page receives one that is running and has no result.
template <typename T>
QFuture<T> pendAnswer(std::vector<PendingAnswer<T>>& list, const QDate& date) {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  list.push_back({date, promise});
  return promise->future();
}

// A repository in which days and months stay unanswered until the test settles them, while news,
// library and details answer at once with empty values. The saved copy is another object of this
// same class with its own lists, so requests to the saved copy and to the live one are counted and
// settled apart.
class HomeFakeContent : public dw::DesktopRepository {
 public:
  std::vector<PendingAnswer<dw::DaySnapshot>> days;
  std::vector<PendingAnswer<dw::MonthSnapshot>> months;
  std::shared_ptr<HomeFakeContent> stored;  // the saved copy, when there is one

  QFuture<dw::DaySnapshot> day(const QDate& date) override { return pendAnswer(days, date); }
  QFuture<dw::MonthSnapshot> month(const QDate& date) override { return pendAnswer(months, date); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return dw::readyFuture(std::vector<dw::LegalNewsEntry>{}); }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  // Null unless a test sets `stored`; the page then asks the live content at once.
  std::shared_ptr<dw::DesktopRepository> saved() override { return stored; }
};

// Fields not set here keep their defaults, and several tests depend on that: an entry without a
// completed value gets no status tag, and an expert session without caseId and nextId gets no
// button to its work.
dw::AgendaEntry homeEntry(const QString& id, dw::TaskKind kind, const QString& title = QStringLiteral("عمل")) {
  dw::AgendaEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = title;
  return entry;
}

dw::DaySnapshot homeDay(std::vector<dw::AgendaEntry> entries) {
  dw::DaySnapshot day;
  day.entries = std::move(entries);
  return day;
}

// The clock of the page under test, a Wednesday. It fixes the first selected day, the first shown
// month, the border between past and present for the worksheet tile, and the 2020 to 2030 range of
// the year menu.
const QDateTime kHomeNow(QDate(2026, 1, 14), QTime(9, 30));

// Holds the page and what its callbacks write to. The config's callbacks capture the fixture and
// the page gets a raw pointer to `revision`, so the place of `page` as the last member matters:
// members are destroyed in reverse order, and the page goes before what it refers to.
class HomePageTest : public ::testing::Test {
 protected:
  std::shared_ptr<HomeFakeContent> content = std::make_shared<HomeFakeContent>();
  dw::RevisionCounter revision;
  std::vector<std::shared_ptr<QPromise<dw::ActionRequiredSnapshot>>> counts;
  std::vector<QDate> countDates;
  QStringList navigated;
  QStringList opened;
  struct Built {
    QDate date;
    bool preparing;
  };
  std::vector<Built> sheets;
  std::unique_ptr<dw::HomePage> page;

  // The plain host: no shortcuts, no worksheet callbacks, no initial sheet or date. A test adds
  // what it needs before open(), and calling this again gives a config that lacks those additions,
  // which is how the update tests take parts away. Content and counter are the same objects in
  // each config, so requests from several pages of one test go into the same lists.
  dw::HomePageConfig config() {
    dw::HomePageConfig c;
    c.content = content;
    c.revision = &revision;
    c.navigate = [this](const QString& target) { navigated << target; };
    c.actionRequired = [this](const QDate& date) {
      countDates.push_back(date);
      counts.push_back(std::make_shared<QPromise<dw::ActionRequiredSnapshot>>());
      counts.back()->start();
      return counts.back()->future();
    };
    c.worksheetSheet = [this](const QDate& date, const std::function<void(bool)>&, bool preparing) {
      sheets.push_back({date, preparing});
      return new QLabel(QStringLiteral("sheet"));
    };
    c.now = [] { return kHomeNow; };
    return c;
  }

  // A screen counts as allowed when the config has a shortcut for it. The name is captured by
  // value, since the callback outlives the loop.
  void allow(dw::HomePageConfig& c, const QStringList& screens) {
    for (const QString& screen : screens) c.shortcuts.insert(screen, [this, screen] { opened << screen; });
  }

  // The new page is built before the old one is released, so for a moment both exist when a test
  // opens twice. Settling here also runs the later turns in which the parts are styled; a test
  // that wants to see the page half built has to create it by hand.
  dw::HomePage* open(dw::HomePageConfig c) {
    page = std::make_unique<dw::HomePage>(std::move(c));
    page->resize(1200, 900);
    page->show();
    settleLayouts();
    return page.get();
  }
  dw::HomePage* open() { return open(config()); }

  dw::DayBlock* block() { return page->findChild<dw::DayBlock*>(); }
  template <typename W = QWidget>
  W* find(const QString& name) {
    return page->findChild<W*>(name);
  }
  // The visible day content: "error", "busy", "empty" or "cards".
  QString dayContent() {
    // The order of the checks is the order of precedence, and "cards" is simply what remains when
    // none of the three panels shows; it does not prove that a card exists. A panel that was not
    // built counts as hidden.
    auto visible = [&](const char* name) {
      QWidget* w = find(QString::fromLatin1(name));
      return w && w->isVisibleTo(page.get());
    };
    if (visible("day-error")) return QStringLiteral("error");
    if (visible("day-busy")) return QStringLiteral("busy");
    if (visible("day-empty")) return QStringLiteral("empty");
    return QStringLiteral("cards");
  }
  QString errorTitle() {
    for (QLabel* label : find<dw::StatePanel>(QStringLiteral("day-error"))->findChildren<QLabel*>())
      if (!label->text().isEmpty()) return label->text();
    return {};
  }
  QString chip(const QString& name) { return find<QPushButton>(name)->text(); }
};

// Three requests go out on start, each of them once: the day of the clock, the first of its month
// and the counts for that day. Until they answer the day is busy and its chip says 0; an empty day
// then shows the empty panel and not the cards.
TEST_F(HomePageTest, StartLoadsTheDayTheMonthAndTheCountsOfNow) {
  open();
  EXPECT_EQ(page->selected(), QDate(2026, 1, 14));
  EXPECT_EQ(page->month(), QDate(2026, 1, 1));
  ASSERT_EQ(content->days.size(), 1u);
  EXPECT_EQ(content->days[0].date, QDate(2026, 1, 14));
  ASSERT_EQ(content->months.size(), 1u);
  EXPECT_EQ(content->months[0].date, QDate(2026, 1, 1));
  EXPECT_EQ(countDates, std::vector<QDate>{QDate(2026, 1, 14)});
  EXPECT_EQ(dayContent(), QStringLiteral("busy"));
  EXPECT_EQ(chip("day-kind-all"), QStringLiteral("الكل 0"));

  counts[0]->addResult(dw::ActionRequiredSnapshot{});
  counts[0]->finish();
  content->months[0].answer({});
  content->days[0].answer(homeDay({}));
  settleLayouts();
  EXPECT_TRUE(page->monthSnapshot().has_value());
  EXPECT_EQ(dayContent(), QStringLiteral("empty"));
  EXPECT_TRUE(find<QPushButton>("day-kind-all")->isChecked());
}

// With a saved copy the load has two steps. The saved day is asked first and shown when it comes;
// the live day is asked after that. A failing live step leaves the saved day in place with no
// error.
TEST_F(HomePageTest, TheSavedDayStaysWhenTheLiveLoadFailsAndIsReplacedWhenItAnswers) {
  content->stored = std::make_shared<HomeFakeContent>();
  open();
  ASSERT_EQ(content->stored->days.size(), 1u);
  content->stored->days[0].answer(homeDay({homeEntry("1", dw::TaskKind::session)}));
  settleLayouts();
  ASSERT_EQ(content->days.size(), 1u);  // live asked only after the saved copy
  content->days[0].fail();
  settleLayouts();
  EXPECT_FALSE(page->dayError());
  ASSERT_TRUE(page->daySnapshot());
  EXPECT_EQ(page->daySnapshot()->entries.size(), 1u);
  EXPECT_EQ(dayContent(), QStringLiteral("cards"));

  // Both answer: the live one is shown.
  revision.raise();
  // There is no turn of the loop between these two answers, so the live request must be out by the
  // time the saved one is answered. Both results are then waiting together, and the live one has
  // to win: two entries, not one.
  content->stored->days[1].answer(homeDay({homeEntry("1", dw::TaskKind::session)}));
  content->days[1].answer(homeDay({homeEntry("1", dw::TaskKind::session), homeEntry("2", dw::TaskKind::reminder)}));
  settleLayouts();
  EXPECT_EQ(page->daySnapshot()->entries.size(), 2u);
  EXPECT_EQ(chip("day-kind-all"), QStringLiteral("الكل 2"));
}

// A reload that brings an equal day and month raises no `changed` signal and leaves the card
// widget alive. The QPointer tells the second part, because it turns null when its widget is
// deleted.
TEST_F(HomePageTest, ARefreshThatBringsTheSameDayAndMonthRepaintsNothing) {
  open();
  const dw::DaySnapshot day = homeDay({homeEntry("1", dw::TaskKind::session), homeEntry("2", dw::TaskKind::reminder)});
  dw::MonthSnapshot month;
  month.counts.insert(QStringLiteral("2026-01-14"), 2);
  content->days[0].answer(day);
  content->months[0].answer(month);
  settleLayouts();
  QPointer<QWidget> card = find("task-card-1");
  ASSERT_TRUE(card);
  int changes = 0;
  QObject::connect(page.get(), &dw::HomePage::changed, [&changes] { ++changes; });

  revision.raise();
  content->days[1].answer(day);
  content->months[1].answer(month);
  settleLayouts();
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(card);

  revision.raise();
  content->days[2].answer(homeDay({homeEntry("1", dw::TaskKind::session, QStringLiteral("عمل آخر"))}));
  settleLayouts();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(card);  // a changed day builds its cards anew
  EXPECT_EQ(chip("day-kind-all"), QStringLiteral("الكل 1"));
}

// The day requests, by index: 0 fails on start, 1 is the quiet reload after the counter rises, 2
// comes from picking another day, 3 from the retry button. A quiet reload does not remove the
// error even when it answers well; a full load clears it at its start, before there is an answer.
TEST_F(HomePageTest, WithoutASavedDayAFailedLoadShowsTheErrorWhichSurvivesQuietReloadsUntilAFullOne) {
  open();
  content->days[0].fail();
  content->months[0].fail();
  settleLayouts();
  EXPECT_EQ(page->dayError(), QStringLiteral("تعذّر تحميل أعمال اليوم"));
  EXPECT_EQ(page->monthError(), QStringLiteral("تعذّر تحميل الأجندة"));
  EXPECT_EQ(dayContent(), QStringLiteral("error"));
  EXPECT_EQ(errorTitle(), QStringLiteral("تعذّر تحميل أعمال اليوم"));

  revision.raise();
  content->days[1].answer(homeDay({homeEntry("1", dw::TaskKind::session)}));
  content->months[1].answer({});
  settleLayouts();
  EXPECT_EQ(dayContent(), QStringLiteral("error"));
  EXPECT_TRUE(page->monthError());

  // Picking a day reloads only the day, in full.
  page->selectDay(QDate(2026, 1, 20));
  EXPECT_FALSE(page->dayError());
  EXPECT_TRUE(page->monthError());
  EXPECT_EQ(dayContent(), QStringLiteral("busy"));
  content->days[2].fail();
  settleLayouts();
  // The retry starts a full load, which clears the error first.
  QTest::mouseClick(find<dw::StatePanel>("day-error")->retryButton(), Qt::LeftButton);
  EXPECT_EQ(content->days.size(), 4u);
  EXPECT_EQ(dayContent(), QStringLiteral("busy"));
  page->changeMonth(1);
  EXPECT_FALSE(page->monthError());
}

// Requests 0, 1 and 2 are for the 14th, the 20th and the 21st. The newest is answered first; the
// older two then bring an answer and a failure, and neither may replace the shown day B or put an
// error over it.
TEST_F(HomePageTest, AnAnswerForAnEarlierDayArrivingLateIsDropped) {
  open();
  page->selectDay(QDate(2026, 1, 20));
  page->selectDay(QDate(2026, 1, 21));
  content->days[2].answer(homeDay({homeEntry("B", dw::TaskKind::session)}));
  content->days[1].answer(homeDay({homeEntry("A", dw::TaskKind::session)}));
  content->days[1 - 1].fail();
  settleLayouts();
  EXPECT_EQ(content->days[2].date, QDate(2026, 1, 21));
  ASSERT_TRUE(page->daySnapshot());
  EXPECT_EQ(page->daySnapshot()->entries.at(0).id, QStringLiteral("B"));
  EXPECT_FALSE(page->dayError());
}

TEST_F(HomePageTest, TheAgendaNeverAsksForTheOverdueCounts) {
  dw::HomePageConfig c = config();
  c.servesAgenda = true;
  open(std::move(c));
  revision.raise();
  EXPECT_TRUE(countDates.empty());
  EXPECT_EQ(content->days.size(), 2u);
  EXPECT_EQ(content->months.size(), 2u);
}

// The failed mark is cleared when the new load starts: it is checked before counts[1] has an
// answer.
TEST_F(HomePageTest, FailedCountsAreMarkedAndAGoodFullLoadClearsTheMark) {
  open();
  counts[0]->setException(std::make_exception_ptr(std::runtime_error("down")));
  counts[0]->finish();
  settleLayouts();
  EXPECT_TRUE(page->actionRequiredFailed());
  page->loadActionRequired();
  EXPECT_FALSE(page->actionRequiredFailed());
  dw::ActionRequiredSnapshot snapshot;
  snapshot.counts[dw::TaskKind::session] = 4;
  counts[1]->addResult(snapshot);
  counts[1]->finish();
  settleLayouts();
  EXPECT_EQ(page->actionRequiredSnapshot().counts[dw::TaskKind::session], 4);
}

TEST_F(HomePageTest, AClosedPageTakesNoAnswerAndStartsNoFurtherStep) {
  content->stored = std::make_shared<HomeFakeContent>();
  dw::HomePageConfig c = config();
  QPointer<dw::HomePage> watched;
  open(std::move(c));
  watched = page.get();
  int changes = 0;
  QObject::connect(page.get(), &dw::HomePage::changed, [&changes] { ++changes; });
  // A copy, because it shares the promise: the answer can be given after the page has gone.
  auto saved = content->stored->days[0];
  page.reset();
  // These answers arrive with no page to receive them. Neither a change signal nor the live
  // request that normally follows a saved day may come out of them.
  saved.answer(homeDay({homeEntry("1", dw::TaskKind::session)}));
  counts[0]->addResult(dw::ActionRequiredSnapshot{});
  counts[0]->finish();
  settleLayouts();
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(content->days.empty());  // the live step of a gone page never starts
}

// The host keeps its pending answers; a closed page keeps nothing of the host while they are
// unanswered, so the host can go, and its promises cancel their answers.
TEST_F(HomePageTest, AClosedPageLetsGoOfTheHostWhileItsLoadsAreUnanswered) {
  content->stored = std::make_shared<HomeFakeContent>();
  open();
  ASSERT_EQ(content->stored->days.size(), 1u);
  ASSERT_EQ(content->stored->months.size(), 1u);
  const QFuture<dw::DaySnapshot> savedDay = content->stored->days[0].promise->future();
  const QFuture<dw::MonthSnapshot> savedMonth = content->stored->months[0].promise->future();
  const std::weak_ptr<HomeFakeContent> host = content;
  // The page goes first, then the fixture's own pointer. If a pending continuation still held the
  // repository, the weak pointer would not expire. Its destruction takes the stored copy and the
  // promises in its lists along, and a QPromise destroyed before it is finished cancels its
  // future.
  page.reset();
  content.reset();
  settleLayouts();
  EXPECT_TRUE(host.expired());
  EXPECT_TRUE(savedDay.isCanceled());
  EXPECT_TRUE(savedMonth.isCanceled());
}

// The initial sheet and date are read at construction. The later config comes from config()
// without them, yet the page keeps "prepare" as its initial sheet and does not build the sheet
// again on update.
TEST_F(HomePageTest, ANewCounterTakesTheListenerAndTheInitialSheetAndDateAreReadOnce) {
  dw::HomePageConfig c = config();
  c.initialSheet = QStringLiteral("prepare");
  c.initialDate = QDate(2025, 11, 3);
  open(std::move(c));
  EXPECT_EQ(page->month(), QDate(2025, 11, 1));
  EXPECT_EQ(content->months[0].date, QDate(2025, 11, 1));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(sheets[0].preparing);
  EXPECT_EQ(sheets[0].date, QDate(2025, 11, 3));
  ASSERT_TRUE(find("home-sheet-prepare"));

  dw::RevisionCounter other;
  dw::HomePageConfig next = config();
  next.revision = &other;
  page->update(std::move(next));
  revision.raise();
  // The old counter has lost its listener with the update; had it been left connected, reloads()
  // would already be 1 here.
  EXPECT_EQ(page->reloads(), 0);
  other.raise();
  EXPECT_EQ(page->reloads(), 1);
  EXPECT_EQ(page->config().initialSheet, QStringLiteral("prepare"));
  // Moving the month keeps the sheet, now built for the new day; a reload does not rebuild it.
  page->changeMonth(-11);
  EXPECT_EQ(page->selected(), QDate(2024, 12, 1));
  EXPECT_EQ(page->sheetMode(), QStringLiteral("prepare"));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[1].date, QDate(2024, 12, 1));
  other.raise();
  EXPECT_EQ(sheets.size(), 2u);
}

// A month move selects the first of the new month, while going to today selects the clock's day
// and not the first. Month 13 of 2027 runs over into January 2028. The start and the three moves
// make four requests each for the day and the month.
TEST_F(HomePageTest, MonthMovesAndTodayMoveTheSelectionAndReloadBoth) {
  open();
  page->changeMonth(-1);
  EXPECT_EQ(page->month(), QDate(2025, 12, 1));
  EXPECT_EQ(page->selected(), QDate(2025, 12, 1));
  EXPECT_EQ(content->months.back().date, QDate(2025, 12, 1));
  EXPECT_EQ(content->days.back().date, QDate(2025, 12, 1));
  page->jumpTo(2027, 13);
  EXPECT_EQ(page->selected(), QDate(2028, 1, 1));
  page->goToToday();
  EXPECT_EQ(page->selected(), QDate(2026, 1, 14));
  EXPECT_EQ(page->month(), QDate(2026, 1, 1));
  EXPECT_EQ(content->days.size(), 4u);
  EXPECT_EQ(content->months.size(), 4u);
}

TEST_F(HomePageTest, PickingADayClosesTheSheetAndKeepsFiltersAndSearch) {
  dw::HomePageConfig c = config();
  c.initialSheet = QStringLiteral("view");
  open(std::move(c));
  content->days[0].answer(homeDay({homeEntry("1", dw::TaskKind::session, QStringLiteral("جلسة زيد")),
                                 homeEntry("2", dw::TaskKind::reminder, QStringLiteral("زيد"))}));
  settleLayouts();
  // While a sheet is open it stands in place of the day block, so the sheet has to be closed
  // before a chip can be clicked or the search typed into.
  EXPECT_FALSE(block()->isVisibleTo(page.get()));
  page->setSheet(std::nullopt);
  QTest::mouseClick(find<QPushButton>("day-kind-session"), Qt::LeftButton);
  typeText(page->searchField(), QStringLiteral("زيد"));
  page->setSheet(QStringLiteral("view"));
  page->selectDay(QDate(2026, 1, 15));
  EXPECT_FALSE(page->sheetMode());
  EXPECT_FALSE(find("home-sheet-view"));
  // Both new entries are sessions and so pass the kind filter; only the second has the searched
  // word in its title, which leaves card 4.
  content->days[1].answer(homeDay({homeEntry("3", dw::TaskKind::session, QStringLiteral("عمرو")),
                                 homeEntry("4", dw::TaskKind::session, QStringLiteral("زيد آخر"))}));
  settleLayouts();
  EXPECT_TRUE(find<QPushButton>("day-kind-session")->isChecked());
  EXPECT_FALSE(find<QPushButton>("day-kind-all")->isChecked());
  std::vector<QString> shown;
  for (const auto& placed : block()->placed()) shown.push_back(placed.id);
  EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("4")});
}

TEST_F(HomePageTest, TheCalendarShowsCountsOnceLoadedAndTheDayCountFollowsTheDay) {
  open();
  page->jumpTo(2026, 2);
  auto* calendar = find<dw::MonthCalendar>("home-calendar");
  // February 2026 has 28 days and starts on a Sunday. A week starting on Sunday would fit it into
  // four rows, so five rows mean that the grid's week starts on another day.
  EXPECT_EQ(calendar->rows(), 5);
  EXPECT_EQ(calendar->monthPicker()->text(), QStringLiteral("فبراير"));
  auto* first = find<dw::CalendarCell>("calendar-2026-02-01");
  auto* second = find<dw::CalendarCell>("calendar-2026-02-02");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isSelectedDay());
  EXPECT_EQ(first->toolTip(), QStringLiteral("الأحد، 1 فبراير 2026"));  // no counts while loading
  EXPECT_EQ(find<QLabel>("calendar-day-count")->text(), QStringLiteral("—"));
  dw::MonthSnapshot month;
  // A count of 0 is known, unlike a missing one: the cell draws no number for it, but its tooltip
  // says 0. The selected day's own count comes from the day's answer and not from the month's,
  // hence 2 for the day that the month lists with 0.
  month.counts.insert(QStringLiteral("2026-02-01"), 0);
  month.counts.insert(QStringLiteral("2026-02-02"), 3);
  content->months.back().answer(month);
  content->days.back().answer(homeDay({homeEntry("1", dw::TaskKind::session), homeEntry("2", dw::TaskKind::reminder)}));
  settleLayouts();
  EXPECT_EQ(first->countText(), QString());
  EXPECT_EQ(first->toolTip(), QStringLiteral("الأحد، 1 فبراير 2026 • 0 موعد"));
  EXPECT_EQ(second->countText(), QStringLiteral("3"));
  EXPECT_EQ(find<QLabel>("calendar-day-count")->text(), QStringLiteral("2"));

  // Tapping the selected day reloads it in full.
  const std::size_t loads = content->days.size();
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_EQ(content->days.size(), loads + 1);
  EXPECT_EQ(find<QLabel>("calendar-day-count")->text(), QStringLiteral("—"));
  QTest::mouseClick(second, Qt::LeftButton);
  EXPECT_EQ(page->selected(), QDate(2026, 2, 2));
  EXPECT_TRUE(second->isSelectedDay());
  EXPECT_FALSE(first->isSelectedDay());
  // The fill moves over in paint only: it has just begun to come in and to go out.
  EXPECT_LT(second->fill(), 1.0);
  EXPECT_GT(first->fill(), 0.0);

  // The years come from the clock, whatever month is shown.
  page->jumpTo(2001, 5);
  // The menu runs from six years before the clock's 2026 to four after it, eleven entries. The
  // shown year 2001 is not among them, yet the picker's own text still names it. Entry 2 is 2022,
  // and choosing it keeps the month of May; entry 11 of the months is December and keeps the year.
  QStringList years;
  for (QAction* action : calendar->yearPicker()->menu()->actions()) years << action->text();
  EXPECT_EQ(years.size(), 11);
  EXPECT_EQ(years.first(), QStringLiteral("2020"));
  EXPECT_EQ(years.last(), QStringLiteral("2030"));
  EXPECT_EQ(calendar->yearPicker()->text(), QStringLiteral("2001"));
  calendar->yearPicker()->menu()->actions().at(2)->trigger();
  EXPECT_EQ(page->month(), QDate(2022, 5, 1));
  calendar->monthPicker()->menu()->actions().at(11)->trigger();
  EXPECT_EQ(page->month(), QDate(2022, 12, 1));
  // Another month's cells take their fill at once, and the menus check what is shown.
  EXPECT_EQ(find<dw::CalendarCell>("calendar-2022-12-01")->fill(), 1.0);
  EXPECT_EQ(find<dw::CalendarCell>("calendar-2022-12-02")->fill(), 0.0);
  QStringList checked;
  // Each menu must have exactly one checked entry, the shown one; a check left over from May would
  // make this list longer.
  for (QMenu* menu : {calendar->monthPicker()->menu(), calendar->yearPicker()->menu()})
    for (QAction* action : menu->actions())
      if (action->isChecked()) checked << action->text();
  EXPECT_EQ(checked, (QStringList{QStringLiteral("ديسمبر"), QStringLiteral("2022")}));
}

// The panel and the grid take turns in one place. The retry clears the error at once, so the grid
// is back before the second request is answered.
TEST_F(HomePageTest, AFailedMonthShowsItsPanelInPlaceOfTheGrid) {
  open();
  content->months[0].fail();
  settleLayouts();
  auto* panel = find<dw::StatePanel>("calendar-error");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisibleTo(page.get()));
  EXPECT_FALSE(find("calendar-2026-01-14")->isVisibleTo(page.get()));
  QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
  EXPECT_EQ(content->months.size(), 2u);
  EXPECT_FALSE(page->monthError());
  EXPECT_TRUE(find("calendar-2026-01-14")->isVisibleTo(page.get()));
}

// A dash means unknown and 0 means none. Before the answer a kind has the dash, and a kind left
// out of a good answer keeps it, as the administrative one does here. The refresh button shows
// after a failure and hides when a load succeeds.
TEST_F(HomePageTest, OverdueCountsShowADashUntilKnownAndARefreshAfterAFailure) {
  dw::HomePageConfig c = config();
  allow(c, {QStringLiteral("sessions:overdue")});
  open(std::move(c));
  EXPECT_EQ(find<QLabel>("action-required-session")->text(), QStringLiteral("—"));
  counts[0]->setException(std::make_exception_ptr(std::runtime_error("down")));
  counts[0]->finish();
  settleLayouts();
  auto* refresh = find<QToolButton>("action-required-refresh");
  EXPECT_TRUE(refresh->isVisibleTo(page.get()));
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_EQ(counts.size(), 2u);
  dw::ActionRequiredSnapshot snapshot;
  snapshot.counts[dw::TaskKind::session] = 0;
  snapshot.counts[dw::TaskKind::report] = 7;
  counts[1]->addResult(snapshot);
  counts[1]->finish();
  settleLayouts();
  EXPECT_FALSE(refresh->isVisibleTo(page.get()));
  EXPECT_EQ(find<QLabel>("action-required-session")->text(), QStringLiteral("0"));
  EXPECT_EQ(find<QLabel>("action-required-report")->text(), QStringLiteral("7"));
  EXPECT_EQ(find<QLabel>("action-required-administrative")->text(), QStringLiteral("—"));
  QTest::mouseClick(find<QAbstractButton>("action-required-open-report"), Qt::LeftButton);  // not allowed: nothing
  QTest::mouseClick(find<QAbstractButton>("action-required-open-session"), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{QStringLiteral("sessions:overdue")});

  dw::HomePageConfig agenda = config();
  agenda.servesAgenda = true;
  open(std::move(agenda));
  EXPECT_EQ(find("home-action-required"), nullptr);
}

// Preparing is possible from the clock's day onwards: the 13th disables the tile and gives it a
// tooltip with the reason, the 14th enables it again. Viewing works for a past day too. Without
// either callback the tiles' holder exists but stays hidden.
TEST_F(HomePageTest, WorksheetTilesFollowTheCallbacksAndClosePreparingForPastDays) {
  dw::HomePageConfig c = config();
  c.prepareWorksheet = [](const QDate&) {};
  c.openWorksheet = [](const QDate&) {};
  open(std::move(c));
  auto* prepare = find<QAbstractButton>("prepare-worksheet");
  auto* view = find<QAbstractButton>("view-worksheet");
  ASSERT_TRUE(prepare && view);
  EXPECT_TRUE(prepare->isEnabled());
  page->selectDay(QDate(2026, 1, 13));
  EXPECT_FALSE(prepare->isEnabled());
  EXPECT_EQ(prepare->toolTip(), QStringLiteral("اليوم ده خلص — التجهيز من النهارده وطالع"));
  EXPECT_TRUE(view->isEnabled());
  QTest::mouseClick(view, Qt::LeftButton);
  EXPECT_EQ(page->sheetMode(), QStringLiteral("view"));
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.back().date, QDate(2026, 1, 13));
  EXPECT_FALSE(sheets.back().preparing);
  page->selectDay(QDate(2026, 1, 14));
  EXPECT_TRUE(prepare->isEnabled());

  open(config());
  EXPECT_FALSE(find("home-worksheet-tiles")->isVisibleTo(page.get()));
}

// At 360 the two tiles share the row with a gap of 12, so each is (360 - 12) / 2 = 174 wide. At
// 359 they stand one above the other at full width. A single tile takes the whole width in each
// form tried.
TEST(WorksheetTiles, TwoShareARowFrom360AndOneTakesTheWholeWidth) {
  struct Case {
    bool prepare, view;
    dw::WorksheetTiles::Form form;
    int width;
    bool oneRow;
  };
  using Form = dw::WorksheetTiles::Form;
  const Case cases[] = {{true, true, Form::small, 360, true},  {true, true, Form::small, 359, false},
                        {true, true, Form::big, 500, true},    {true, false, Form::small, 600, false},
                        {false, true, Form::big, 600, false}};
  for (const Case& c : cases) {
    dw::WorksheetTiles tiles(c.prepare, c.view, c.form, {});
    tiles.setLayoutDirection(Qt::RightToLeft);
    tiles.resize(c.width, tiles.heightForWidth(c.width));
    tiles.show();
    std::vector<QRect> places;
    for (const char* id : {"prepare-worksheet", "view-worksheet"})
      if (auto* tile = tiles.findChild<QWidget*>(QString::fromLatin1(id))) places.push_back(tile->geometry());
    SCOPED_TRACE(c.width);
    ASSERT_EQ(int(places.size()), int(c.prepare) + int(c.view));
    if (c.form == Form::big) EXPECT_EQ(places[0].height(), 156);
    if (places.size() == 1) {
      EXPECT_EQ(places[0].width(), c.width);
      continue;
    }
    if (c.oneRow) {
      EXPECT_EQ(places[0].width(), (c.width - 12) / 2);
      EXPECT_EQ(places[0].top(), places[1].top());
      EXPECT_GT(places[0].left(), places[1].right());  // the first at the right
    } else {
      EXPECT_EQ(places[0].width(), c.width);
      // QRect::bottom() is the last row inside the rectangle, so the next free row is bottom() +
      // 1; the 12 is the gap between the tiles.
      EXPECT_EQ(places[1].top(), places[0].bottom() + 1 + 12);
    }
    EXPECT_EQ(tiles.heightForWidth(c.width), places.back().bottom() + 1);
  }
}

// Resizes the page until the width inside its padding is `units` design units wide (the scroll
// bar may come or go on the way).
void resizeToUnits(dw::HomePage* page, double units, double scale) {
  // The units are read again after each resize, since a scroll bar appearing or going away changes
  // the inner width by its own size. Four rounds bound the search. The difference in units is
  // multiplied by the scale to become pixels: 100 units at 0.5 are 50 pixels.
  for (int i = 0; i < 4 && page->availableUnits() != units; ++i) {
    const int delta = qRound((units - page->availableUnits()) * scale);
    page->resize(page->width() + delta, page->height());
    settleLayouts();
  }
  // A failed ASSERT leaves this helper only; the calling test runs on with the wrong width.
  ASSERT_DOUBLE_EQ(page->availableUnits(), units);
}

TEST_F(HomePageTest, TheArrangementFollowsTheWidthInDesignUnits) {
  struct Case {
    bool agenda;
    double scale;
    double units;
    bool sideBySide;
  };
  // Side by side from 900 units, where the parts fit at their narrowest: at 900 the calendar beside
  // the tiles would need more than the main column has, and the columns stack instead.
  const Case cases[] = {{false, 1.0, 1200, true}, {false, 1.0, 900, false}, {false, 1.0, 899, false},
                        {false, 0.5, 1200, true}, {false, 0.5, 898, false}, {true, 1.0, 660, true},
                        {true, 1.0, 659, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.agenda << " " << c.scale << " " << c.units);
    dw::HomePageConfig config = this->config();
    config.servesAgenda = c.agenda;
    config.metrics.scale = c.scale;
    config.prepareWorksheet = [](const QDate&) {};
    config.openWorksheet = [](const QDate&) {};
    open(std::move(config));
    page->setLayoutDirection(Qt::RightToLeft);
    resizeToUnits(page.get(), c.units, c.scale);
    EXPECT_EQ(page->sideBySide(), c.sideBySide);
    const QStringList cut = corvel::testing::layoutFaults(page.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    QWidget* calendar = find("home-calendar-card");
    QWidget* day = find("home-day-area");
    // The places are brought into the page's coordinates, because a widget's own position counts
    // from its parent.
    const QRect calendarAt(calendar->mapTo(page.get(), QPoint()), calendar->size());
    const QRect dayAt(day->mapTo(page.get(), QPoint()), day->size());
    // Flowing tiles get the height their width asks for; stacked ones the calendar's.
    auto* tiles = find<dw::WorksheetTiles>("home-worksheet-tiles");
    if (tiles->form() == dw::WorksheetTiles::Form::stacked) EXPECT_EQ(tiles->height(), calendar->height());
    else EXPECT_EQ(tiles->height(), tiles->heightForWidth(tiles->width()));
    if (c.agenda) {
      // Side by side, the calendar stands at the right of the day; stacked, above it.
      if (c.sideBySide) EXPECT_GT(calendarAt.left(), dayAt.right());
      else EXPECT_LT(calendarAt.bottom(), dayAt.top());
      continue;
    }
    // The home page has a side column of 380 design units, 190 pixels at scale 0.5, standing at
    // the right in this right-to-left layout. Stacked, it goes below the day and takes the day's
    // width.
    QWidget* side = find("home-side");
    const QRect sideAt(side->mapTo(page.get(), QPoint()), side->size());
    if (c.sideBySide) {
      EXPECT_EQ(side->width(), qRound(380 * c.scale));
      EXPECT_GT(sideAt.left(), dayAt.right());
    } else {
      EXPECT_GT(sideAt.top(), dayAt.bottom());
      EXPECT_EQ(side->width(), day->width());
    }
  }
}

// A page built inside a place that is already laid out is arranged for that place's width at once:
// showing it there keeps the arrangement it was built with instead of building another one.
TEST_F(HomePageTest, APageBuiltInItsPlaceIsArrangedOnceForItsWidth) {
  struct Case {
    int width;
    const char* arrangement;
  };
  const Case cases[] = {{1400, "home-wide"}, {700, "home-stacked"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    QWidget place;
    auto* column = new QVBoxLayout(&place);
    column->setContentsMargins(0, 0, 0, 0);
    place.resize(c.width, 900);
    place.show();
    settleLayouts();
    // The place has its final width before the page is built in it, and the page is added to the
    // layout only afterwards. If it had been arranged for some other size first, that step would
    // replace the arrangement and the QPointer would turn null.
    auto* built = new dw::HomePage(config(), &place);
    QWidget* first = built->findChild<QWidget*>(QString::fromLatin1(c.arrangement));
    ASSERT_NE(first, nullptr);
    const QPointer<QWidget> kept(first);
    column->addWidget(built);
    settleLayouts();
    EXPECT_TRUE(kept);
    EXPECT_EQ(built->findChild<QWidget*>(QString::fromLatin1(c.arrangement)), first);
    EXPECT_TRUE(first->isVisible());
  }
}

// The parts are styled in turns of the loop after the page is built: what arrives before a part's
// turn shows once the turn comes, and a page closed half way leaves no turn behind.
TEST_F(HomePageTest, PartsStyledInLaterTurnsShowWhatArrivedBeforeAndAPageClosedHalfWayLeavesNoTurn) {
  dw::HomePageConfig c = config();
  allow(c, {QStringLiteral("sessions:overdue")});
  // Built by hand and not through open(), whose settling would run the styling turns that this
  // test has to get in ahead of.
  page = std::make_unique<dw::HomePage>(std::move(c));
  page->resize(1200, 900);
  page->show();
  dw::MonthSnapshot month;
  month.counts.insert(QStringLiteral("2026-01-14"), 3);
  content->months[0].answer(month);
  content->days[0].answer(homeDay({homeEntry("1", dw::TaskKind::session), homeEntry("2", dw::TaskKind::reminder)}));
  dw::ActionRequiredSnapshot snapshot;
  snapshot.counts[dw::TaskKind::session] = 5;
  counts[0]->addResult(snapshot);
  counts[0]->finish();
  // The answers reach the page; the turns, on timers, have not come yet.
  QCoreApplication::sendPostedEvents();
  // A precondition of the test: posted events have been delivered but the timed turns are still to
  // come, so the data is in and the calendar card is not shown yet.
  ASSERT_TRUE(page->building());
  EXPECT_TRUE(page->daySnapshot().has_value());
  EXPECT_FALSE(find("home-calendar-card")->isVisibleTo(page.get()));
  // The turns are run one at a time with a limit of 20, so a build that does not end fails the
  // check below and does not hang the test.
  for (int turn = 0; turn < 20 && page->building(); ++turn) QCoreApplication::processEvents();
  settleLayouts();
  EXPECT_FALSE(page->building());
  for (const char* part : {"home-hero", "home-calendar-card", "home-day-area", "home-side"})
    EXPECT_TRUE(find(QString::fromLatin1(part))->isVisibleTo(page.get())) << part;
  EXPECT_EQ(find<dw::CalendarCell>("calendar-2026-01-14")->countText(), QStringLiteral("3"));
  EXPECT_EQ(find<QLabel>("calendar-day-count")->text(), QStringLiteral("2"));
  EXPECT_EQ(chip("day-kind-all"), QStringLiteral("الكل 2"));
  EXPECT_EQ(dayContent(), QStringLiteral("cards"));
  EXPECT_EQ(find<QLabel>("action-required-session")->text(), QStringLiteral("5"));
  const QStringList cut = corvel::testing::layoutFaults(page.get());
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();

  // Closed after its first turn, with a big day still being measured: the turns left never run.
  page = std::make_unique<dw::HomePage>(config());
  page->resize(1200, 900);
  page->show();
  std::vector<dw::AgendaEntry> many;
  for (int i = 0; i < 600; ++i) many.push_back(homeEntry(QString::number(i), dw::TaskKind::session));
  content->days.back().answer(homeDay(std::move(many)));
  QCoreApplication::processEvents();
  ASSERT_TRUE(page->building());
  QPointer<dw::HomePage> gone(page.get());
  page.reset();
  // Settling after the page is gone gives leftover timers the chance to fire; one that still held
  // the page would touch a deleted object here.
  settleLayouts();
  EXPECT_TRUE(gone.isNull());
}

TEST(EqualHeightPair, PlacesByDirectionAtTheTallerHeight) {
  struct Case {
    Qt::LayoutDirection direction;
    int firstHeight, secondHeight;
  };
  const Case cases[] = {{Qt::LeftToRight, 152, 100}, {Qt::RightToLeft, 152, 100}, {Qt::RightToLeft, 152, 240},
                        {Qt::LeftToRight, 120, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondHeight);
    QWidget holder;
    auto* first = new QWidget;
    auto* second = new QWidget;
    first->setMinimumHeight(c.firstHeight);
    second->setMinimumHeight(c.secondHeight);
    auto* pair = new dw::EqualHeightPair(first, second, 14, &holder);
    pair->setDirection(c.direction);
    // An odd width shows where the spare pixel goes: (1001 - 14) / 2 is 493 for the second widget,
    // and the first gets 1001 - 493 - 14 = 494. Left to right the second starts at 508; right to
    // left the first starts at 507.
    const int width = 1001;
    const int a = (width - 14) / 2;
    const int tall = std::max(c.firstHeight, c.secondHeight);
    EXPECT_EQ(pair->heightForWidth(width), tall);
    pair->setGeometry(QRect(0, 0, width, tall));
    EXPECT_EQ(first->height(), tall);
    EXPECT_EQ(second->height(), tall);
    EXPECT_EQ(second->width(), a);
    EXPECT_EQ(first->width(), width - a - 14);
    if (c.direction == Qt::LeftToRight) {
      EXPECT_EQ(first->x(), 0);
      EXPECT_EQ(second->x(), width - a);
    } else {
      EXPECT_EQ(first->x(), a + 14);
      EXPECT_EQ(second->x(), 0);
    }
  }
}

// At 1100 units the header and the banner share the pair, with equal tops and heights. At 800 the
// pair is gone and the banner stands below the header. The two pointers taken at the wide size are
// used again after that, so both widgets have to survive the rearrangement.
TEST_F(HomePageTest, AWidePageWithTheBannerPairsItWithTheHeaderAtOneHeight) {
  dw::HomePageConfig c = config();
  allow(c, {QStringLiteral("documents")});
  open(std::move(c));
  page->setLayoutDirection(Qt::RightToLeft);
  resizeToUnits(page.get(), 1100, 1.0);
  ASSERT_NE(find("home-header-pair"), nullptr);
  QWidget* hero = find("home-hero");
  QWidget* banner = find("home-digital-egypt");
  EXPECT_EQ(hero->height(), banner->height());
  EXPECT_EQ(hero->y(), banner->y());
  EXPECT_GT(hero->x(), banner->x());  // the header first, at the right

  resizeToUnits(page.get(), 800, 1.0);
  EXPECT_EQ(find("home-header-pair"), nullptr);
  EXPECT_LT(hero->mapTo(page.get(), QPoint()).y(), banner->mapTo(page.get(), QPoint()).y());
}

// An update can add and remove parts of a page that is already showing. The banner comes with the
// documents shortcut, and at this width the header pair comes and goes with the banner. The plain
// config then takes the added parts away, while the header stays shown.
TEST_F(HomePageTest, ARebuiltFrameGivesAndTakesTheBannerTheAiTileAndTheTiles) {
  open();
  EXPECT_EQ(find("home-digital-egypt"), nullptr);
  EXPECT_EQ(find("prepare-worksheet"), nullptr);
  dw::HomePageConfig more = config();
  allow(more, {QStringLiteral("documents"), QStringLiteral("analysis")});
  more.prepareWorksheet = [](const QDate&) {};
  page->update(std::move(more));
  settleLayouts();
  for (const char* present : {"home-digital-egypt", "home-ai-tools", "prepare-worksheet", "home-header-pair"})
    EXPECT_TRUE(find(QString::fromLatin1(present)) && find(QString::fromLatin1(present))->isVisibleTo(page.get()))
        << present;
  QTest::mouseClick(find<QAbstractButton>("home-ai-tools"), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{QStringLiteral("analysis")});

  page->update(config());
  settleLayouts();
  for (const char* absent : {"home-digital-egypt", "home-ai-tools", "prepare-worksheet", "home-header-pair"})
    EXPECT_EQ(find(QString::fromLatin1(absent)), nullptr) << absent;
  EXPECT_TRUE(find("home-hero")->isVisibleTo(page.get()));
}

TEST_F(HomePageTest, BannerAndAiToolsShowOnlyWithTheirActionsAndNeverInTheAgenda) {
  dw::HomePageConfig c = config();
  allow(c, {QStringLiteral("documents"), QStringLiteral("analysis")});
  open(std::move(c));
  auto* banner = find("home-digital-egypt");
  auto* tools = find<QAbstractButton>("home-ai-tools");
  ASSERT_TRUE(banner && tools);
  QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(find<QPushButton>("home-digital-egypt-start"), Qt::LeftButton);
  QTest::mouseClick(tools, Qt::LeftButton);  // on its title: the texts let the click through
  EXPECT_EQ(opened, (QStringList{QStringLiteral("documents"), QStringLiteral("documents"), QStringLiteral("analysis")}));

  open(config());
  EXPECT_EQ(find("home-digital-egypt"), nullptr);
  EXPECT_EQ(find("home-ai-tools"), nullptr);
  EXPECT_EQ(find("home-header-pair"), nullptr);

  // Shortcuts are given here too, so it is the agenda flag that keeps these parts out.
  dw::HomePageConfig agenda = config();
  agenda.servesAgenda = true;
  allow(agenda, {QStringLiteral("documents"), QStringLiteral("analysis")});
  open(std::move(agenda));
  for (const char* absent : {"home-digital-egypt", "home-ai-tools", "home-action-required", "home-side"})
    EXPECT_EQ(find(QString::fromLatin1(absent)), nullptr) << absent;
}

}  // namespace

namespace {

// The day block alone, at the widths the tests choose.
class DayBlockTest : public ::testing::Test {
 protected:
  QStringList navigated;
  QStringList opened;
  QSet<QString> allowed;
  int retries = 0;
  std::unique_ptr<dw::DayBlock> block;

  void SetUp() override {
    dw::DayBlockActions actions;
    actions.navigate = [this](const QString& target) { navigated << target; };
    // `allowed` is read when the block asks for a screen's action, so a test may extend it between
    // two dialogs. A screen missing there gets an empty function, which stands for not allowed.
    actions.action = [this](const QString& screen) -> std::function<void()> {
      if (!allowed.contains(screen)) return {};
      return [this, screen] { opened << screen; };
    };
    actions.retry = [this] { ++retries; };
    block = std::make_unique<dw::DayBlock>(std::move(actions));
    block->resize(800, 900);
    block->show();
  }
  void showDay(const dw::DaySnapshot& day, int serial = 1) { block->present(QDate(2026, 1, 14), &day, serial, std::nullopt); }
  QDialog* dialog() { return block->findChild<QDialog*>(QStringLiteral("home-task-dialog")); }
  QStringList dialogLines() {
    QStringList lines;
    for (QLabel* label : dialog()->findChildren<QLabel*>(QStringLiteral("home-task-line"))) lines << label->text();
    return lines;
  }
};

TEST_F(DayBlockTest, CardsFlowInTwoColumnsFrom720AndOneBelow) {
  showDay(homeDay({homeEntry("1", dw::TaskKind::session), homeEntry("2", dw::TaskKind::session),
                 homeEntry("3", dw::TaskKind::session)}));
  struct Case {
    int width;
    std::vector<std::pair<int, int>> cells;
  };
  // Cells are pairs of row and column counted from 0: three cards at 720 fill row 0 and start row
  // 1, at 719 each has a row of its own.
  const Case cases[] = {{720, {{0, 0}, {0, 1}, {1, 0}}}, {719, {{0, 0}, {1, 0}, {2, 0}}}};
  for (const Case& c : cases) {
    block->resize(c.width, 900);
    settleLayouts();
    std::vector<std::pair<int, int>> cells;
    for (const auto& placed : block->placed()) cells.emplace_back(placed.row, placed.column);
    EXPECT_EQ(cells, c.cells) << c.width;
  }
  // A lone last card keeps one column's width.
  block->resize(800, 900);
  settleLayouts();
  QWidget* first = block->findChild<QWidget*>(QStringLiteral("task-card-1"));
  QWidget* last = block->findChild<QWidget*>(QStringLiteral("task-card-3"));
  EXPECT_EQ(last->width(), first->width());
  EXPECT_LT(last->width(), 420);

  // At half scale the breakpoint is 360 pixels: 720 design units.
  dw::Metrics half;
  half.scale = 0.5;
  dw::DayBlock scaled(dw::DayBlockActions{}, half);
  const dw::DaySnapshot day = homeDay({homeEntry("1", dw::TaskKind::session), homeEntry("2", dw::TaskKind::session)});
  scaled.present(QDate(2026, 1, 14), &day, 1, std::nullopt);
  scaled.show();
  // 360 pixels divided by 0.5 are 720 units and give two columns; 359 are 718 and give one.
  for (int width : {360, 359}) {
    scaled.resize(width, 900);
    settleLayouts();
    EXPECT_EQ(scaled.columns(), width == 360 ? 2 : 1) << width;
  }
}

TEST_F(DayBlockTest, LoadingShowsZeroChipsAndTheErrorPanelWins) {
  block->present(QDate(2026, 1, 14), nullptr, 0, std::nullopt);
  EXPECT_EQ(block->findChild<QPushButton*>(QStringLiteral("day-kind-session"))->text(), QStringLiteral("الجلسات 0"));
  EXPECT_TRUE(block->findChild<QWidget*>(QStringLiteral("day-busy"))->isVisible());
  block->present(QDate(2026, 1, 14), nullptr, 0, QStringLiteral("تعذّر تحميل أعمال اليوم"));
  auto* panel = block->findChild<dw::StatePanel*>(QStringLiteral("day-error"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(block->findChild<QWidget*>(QStringLiteral("day-busy"))->isVisible());
  QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
  EXPECT_EQ(retries, 1);
}

TEST_F(DayBlockTest, StatusTagsAndTheNextStageButtonFollowTheEntry) {
  // completed has three states: true gives the done tag, false the one asking for action, and
  // unset gives none. The next-stage button appears for the entry with a nextId, and its target is
  // the screen and that id, tasks#N7.
  dw::AgendaEntry done = homeEntry("d", dw::TaskKind::administrative);
  done.completed = true;
  dw::AgendaEntry open = homeEntry("o", dw::TaskKind::administrative);
  open.completed = false;
  open.nextId = QStringLiteral("N7");
  dw::AgendaEntry unknown = homeEntry("u", dw::TaskKind::administrative);
  allowed = {QStringLiteral("tasks")};
  showDay(homeDay({done, open, unknown}));
  auto tags = [&](const char* id) {
    QStringList texts;
    for (dw::Tag* tag : block->findChild<QWidget*>(QStringLiteral("task-card-") + id)->findChildren<dw::Tag*>())
      texts << tag->text();
    return texts;
  };
  EXPECT_EQ(tags("d"), QStringList{QStringLiteral("مكتملة")});
  EXPECT_EQ(tags("o"), QStringList{QStringLiteral("تحتاج إجراء")});
  EXPECT_TRUE(tags("u").isEmpty());
  QTest::mouseClick(block->findChild<QPushButton*>(QStringLiteral("agenda-next-stage-o")), Qt::LeftButton);
  EXPECT_EQ(navigated, QStringList{QStringLiteral("tasks#N7")});
  EXPECT_EQ(block->findChild<QPushButton*>(QStringLiteral("agenda-next-stage-d")), nullptr);
}

// The colours of the rows inside a card drawn in one colour other than the card's ground across
// the middle of the card: its rules (text and icons never fill such a run).
QSet<QRgb> ruleColours(const QImage& card, QRgb ground) {
  QSet<QRgb> colours;
  // The outer four rows are skipped and the others are tested from 30 to 70 percent of the width:
  // in a card 400 pixels wide, from x = 120 to 279. A row counts when its pixels there share one
  // colour that is not the ground, so a gap or a glyph in between rules it out.
  for (int y = 4; y < card.height() - 4; ++y) {
    const QRgb first = card.pixel(card.width() * 3 / 10, y);
    bool even = first != ground;
    for (int x = card.width() * 3 / 10; even && x < card.width() * 7 / 10; ++x) even = card.pixel(x, y) == first;
    if (even) colours.insert(first);
  }
  return colours;
}

// The rule above a card's requirements is the kit's rule line, drawn in the divider colour of the
// theme the card is shown in.
TEST_F(DayBlockTest, TheRuleAboveTheRequirementsTakesTheThemesDividerColour) {
  dw::AgendaEntry entry = homeEntry("r", dw::TaskKind::session);
  entry.requirements = QStringLiteral("إحضار عقد الإيجار الأصلي");
  showDay(homeDay({entry}));
  // The same block is shown under one theme after the other, so a colour kept from the first would
  // fail in the second round. The set must hold the divider colour and nothing else: a second line
  // in another colour would add to it.
  for (const dw::WorkspaceTheme& theme : {dw::workspaceTheme(), dw::workspaceDarkTheme()}) {
    SCOPED_TRACE(theme.isDark() ? "dark" : "light");
    dw::applyTheme(block.get(), theme);
    settleLayouts();
    QWidget* card = block->findChild<QWidget*>(QStringLiteral("task-card-r"));
    ASSERT_NE(card, nullptr);
    const QImage image = card->grab().toImage();
    EXPECT_EQ(ruleColours(image, theme.tokens.surface), QSet<QRgb>{theme.tokens.divider});
  }
}

TEST_F(DayBlockTest, TheDialogListsItsLinesInOrderAndClosesBeforeGoingToWork) {
  dw::AgendaEntry entry = homeEntry("E1", dw::TaskKind::administrative, QStringLiteral("<b>إنذار</b>"));
  entry.time = QStringLiteral("10:00");
  entry.client = QStringLiteral("أحمد");
  entry.opponent = QStringLiteral("شركة");
  entry.caseLine = QStringLiteral("123 لسنة 2025");
  // An empty line of the entry gets no label: the expected list goes from the case to the place
  // with nothing for the court.
  entry.courtLine = QString();
  entry.place = QStringLiteral("القاهرة");
  entry.requirements = QStringLiteral("صورة البطاقة");
  entry.completionText = QStringLiteral("تم الإعلان");
  entry.caseId = QStringLiteral("C9");
  entry.nextId = QStringLiteral("N2");
  entry.nextWorkDate = QDateTime(QDate(2026, 2, 3), QTime(9, 0));
  allowed = {QStringLiteral("cases")};
  showDay(homeDay({entry}));
  QTest::mouseClick(block->findChild<QWidget*>(QStringLiteral("task-card-E1")), Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialogLines(), (QStringList{QStringLiteral("الأربعاء، 14 يناير 2026"), QStringLiteral("الوقت: 10:00"),
                                        QStringLiteral("الموكل: أحمد"), QStringLiteral("الخصم: شركة"),
                                        QStringLiteral("القضية: 123 لسنة 2025"), QStringLiteral("مكان التنفيذ: القاهرة"),
                                        QStringLiteral("الطلبات والملاحظات"), QStringLiteral("صورة البطاقة"),
                                        QStringLiteral("ما تم"), QStringLiteral("تم الإعلان"),
                                        QStringLiteral("له مرحلة إلحاقية بتاريخ 3/2/2026")}));
  for (QLabel* label : dialog()->findChildren<QLabel*>()) EXPECT_NE(label->textFormat(), Qt::RichText);
  // The click may delete the dialog, so it is watched by a QPointer and asked for its visibility
  // only while it exists. With the cases screen allowed, the target is built from caseId and names
  // the tasks tab of that case; nextId plays no part in it.
  QPointer<QDialog> shown = dialog();
  QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("home-task-go-to-work")), Qt::LeftButton);
  EXPECT_FALSE(shown && shown->isVisible());
  EXPECT_EQ(navigated, QStringList{QStringLiteral("cases#C9@tab:tasks")});
}

TEST_F(DayBlockTest, AnUnlinkedExpertSessionOffersOnlyClose) {
  dw::AgendaEntry entry = homeEntry("X", dw::TaskKind::expertSession);
  // The screens are allowed, but the entry has neither caseId nor nextId, and the dialog offers
  // nothing but closing.
  allowed = {QStringLiteral("sessions"), QStringLiteral("tasks")};
  showDay(homeDay({entry}));
  block->showTask(entry);
  ASSERT_NE(dialog(), nullptr);
  QStringList buttons;
  for (QPushButton* button : dialog()->findChildren<QPushButton*>()) buttons << button->text();
  EXPECT_EQ(buttons, QStringList{QStringLiteral("إغلاق")});
  // A reminder's button opens the reminders screen.
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("home-task-close")), Qt::LeftButton);
  allowed << QStringLiteral("reminders");
  dw::AgendaEntry reminder = homeEntry("R", dw::TaskKind::reminder);
  block->showTask(reminder);
  // The closed dialog may still be a child of the block, so the new one is found by being visible
  // and not by its name.
  QDialog* next = nullptr;
  for (QDialog* d : block->findChildren<QDialog*>())
    if (d->isVisible()) next = d;
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(next->findChild<QPushButton*>(QStringLiteral("home-task-go-to-work")), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{QStringLiteral("reminders")});
}

// The block in a scrolled page, as on the home page, over days of any size.
class DayBlockInViewTest : public ::testing::Test {
 protected:
  QScrollArea area;
  dw::DayBlock* block = nullptr;
  std::vector<QString> opened;
  dw::DaySnapshot day;

  void SetUp() override {
    // The block takes the viewport's width and may grow beyond its height, so the area scrolls
    // vertically. setWidget() below hands the block to the area, which deletes it.
    area.setWidgetResizable(true);
    area.resize(800, 500);
    block = new dw::DayBlock({});
    area.setWidget(block);
    area.show();
  }
  void showDay(int entries, int serial) {
    std::vector<dw::AgendaEntry> list;
    for (int i = 1; i <= entries; ++i) {
      dw::AgendaEntry entry = homeEntry(QString::number(i), dw::TaskKind::session, QStringLiteral("جلسة %1").arg(i));
      if (i % 3 == 0) entry.client = QStringLiteral("موكل %1").arg(i);
      list.push_back(entry);
    }
    day = homeDay(std::move(list));
    block->present(QDate(2026, 1, 14), &day, serial, std::nullopt);
    settleLayouts();
  }
  std::vector<QWidget*> cards() {
    std::vector<QWidget*> found;
    for (QWidget* w : block->findChildren<QWidget*>())
      if (w->objectName().startsWith(QLatin1String("task-card-"))) found.push_back(w);
    return found;
  }
  // Every card whose cell shows in the viewport, by id.
  QStringList cardsInView() {
    QStringList ids;
    // The viewport's rectangle in the coordinates of the scrolled widget, so that it can be
    // compared with the cards' places there.
    const QRect view(area.widget()->mapFrom(area.viewport(), QPoint()), area.viewport()->size());
    for (QWidget* card : cards())
      if (QRect(card->mapTo(area.widget(), QPoint()), card->size()).intersects(view))
        ids << card->objectName().mid(int(qstrlen("task-card-")));
    // Sorted as text so that two lists compare equal whatever order the widgets were built in;
    // "10" comes before "2".
    ids.sort();
    return ids;
  }
};

TEST_F(DayBlockInViewTest, ABigDayBuildsNoMoreWidgetsThanASmallOneAndScrollingBuildsWhatComesIntoView) {
  auto widgets = [&] { return block->findChildren<QWidget*>().size(); };
  auto toBottom = [&] {
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    settleLayouts();
  };
  // A small and a big day are compared at the same end of the scroll bar: 200 entries at the
  // bottom give the bound for the end of 2000, and 20 entries at the top the bound for its
  // beginning. A grid that built a widget for each entry would go far past both.
  showDay(200, 1);
  toBottom();
  const qsizetype atTheEnd = widgets();
  area.verticalScrollBar()->setValue(0);
  showDay(20, 2);
  const qsizetype few = widgets();
  const QStringList firstInView = cardsInView();
  ASSERT_FALSE(firstInView.isEmpty());
  EXPECT_LT(cards().size(), 20u);  // the last rows lie beyond the window: not built

  showDay(2000, 3);
  EXPECT_LE(widgets(), few);
  EXPECT_EQ(cardsInView(), firstInView);
  EXPECT_EQ(block->placed().size(), 2000u);
  EXPECT_EQ(block->placed().back().row, 999);

  // At the bottom the last cards are there, laid out in their cells, and the first are gone.
  toBottom();
  EXPECT_TRUE(cardsInView().contains(QStringLiteral("2000")));
  EXPECT_EQ(block->findChild<QWidget*>(QStringLiteral("task-card-1")), nullptr);
  EXPECT_LE(widgets(), atTheEnd);
  QWidget* last = block->findChild<QWidget*>(QStringLiteral("task-card-2000"));
  QWidget* beside = block->findChild<QWidget*>(QStringLiteral("task-card-1999"));
  ASSERT_TRUE(last && beside);
  EXPECT_EQ(last->y(), beside->y());
  EXPECT_EQ(last->height(), beside->height());  // a row is as tall as its tallest card
  EXPECT_NE(last->x(), beside->x());

  // Half way down by a drag of the bar: the cards in view are the ones the rows there hold.
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
  settleLayouts();
  const QStringList middle = cardsInView();
  ASSERT_FALSE(middle.isEmpty());
  for (const QString& id : middle) EXPECT_GT(id.toInt(), 500) << id.toStdString();
}

// The rows within a window of the top are measured at once, the rest in later turns: until then
// they stand at the mean height, and after it each at its own.
TEST_F(DayBlockInViewTest, RowsBelowTheWindowAreMeasuredInLaterTurnsAndEndAtTheirOwnHeight) {
  std::vector<dw::AgendaEntry> list;
  for (int i = 1; i <= 400; ++i) {
    // The last hundred cards have three more lines than the first three hundred.
    dw::AgendaEntry entry = homeEntry(QString::number(i), dw::TaskKind::session, QStringLiteral("جلسة %1").arg(i));
    // The rows measured first are the short ones, so the first guess for the tall cards at the end
    // is too low and the grid must grow once they are measured.
    if (i > 300) {
      entry.client = QStringLiteral("موكل %1").arg(i);
      entry.caseLine = QStringLiteral("قضية %1").arg(i);
      entry.place = QStringLiteral("مكان %1").arg(i);
    }
    list.push_back(entry);
  }
  day = homeDay(std::move(list));
  block->present(QDate(2026, 1, 14), &day, 1, std::nullopt);
  // One turn of the loop: the rows near the top are measured and the rest still wait, so the
  // height read below is the guess.
  QCoreApplication::processEvents();
  const QList<dw::LazyCardGrid*> grids = block->findChildren<dw::LazyCardGrid*>();
  ASSERT_EQ(grids.size(), 1);
  dw::LazyCardGrid* grid = grids.first();
  ASSERT_TRUE(grid->measuring());
  const int guessed = grid->height();
  for (int turn = 0; turn < 100 && grid->measuring(); ++turn) QCoreApplication::processEvents();
  EXPECT_FALSE(grid->measuring());
  // The new heights climb the block's nested layouts a pass of the loop each.
  settleLayouts();
  settleLayouts();
  EXPECT_GT(grid->height(), guessed);
  const int shortCard = block->findChild<QWidget*>(QStringLiteral("task-card-1"))->height();
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  settleLayouts();
  QWidget* last = block->findChild<QWidget*>(QStringLiteral("task-card-400"));
  ASSERT_NE(last, nullptr);
  EXPECT_GT(last->height(), shortCard);
  // Index 399 is card 400. The built card has to fill exactly the cell the grid computed for it,
  // and since QRect::bottom() is inclusive the last cell ends at height() - 1.
  EXPECT_EQ(QRect(last->mapTo(grid, QPoint()), last->size()), grid->cell(399));
  EXPECT_EQ(grid->cell(399).bottom(), grid->height() - 1);
}

TEST_F(DayBlockInViewTest, ASearchOverABigDayShowsTheMatchesFromTheTopAndACardBuiltLateOpensItsOwnEntry) {
  showDay(2000, 1);
  area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
  settleLayouts();
  typeText(block->search()->input(), QStringLiteral("موكل 19"));
  settleLayouts();
  QStringList ids;
  for (const auto& placed : block->placed()) ids << placed.id;
  // Every client whose number begins with 19 (one entry in three has a client), in the day's order.
  EXPECT_EQ(ids.first(), QStringLiteral("192"));
  // Clients have numbers divisible by 3. Those beginning with 19 are 192, 195 and 198, and the 33
  // from 1902 to 1998, 36 in all; 19 itself is not divisible by 3.
  EXPECT_EQ(ids.size(), 36);
  area.verticalScrollBar()->setValue(0);
  settleLayouts();
  const QStringList inView = cardsInView();
  ASSERT_FALSE(inView.isEmpty());
  for (const QString& id : inView) EXPECT_TRUE(ids.contains(id)) << id.toStdString();
  // inView is sorted as text, so last() is some visible card and not necessarily the lowest one.
  // Its title holds the same number as its id, which lets the dialog's window title prove that the
  // click opened the right entry.
  QWidget* card = block->findChild<QWidget*>(QStringLiteral("task-card-") + inView.last());
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 30));
  auto* dialog = block->findChild<QDialog*>(QStringLiteral("home-task-dialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("جلسة ") + inView.last());
}

TEST(AgendaCard, ATitleTakesAtMostTwoLinesAndTheTaggedTopLineKeepsItsHeightInATallerCard) {
  QWidget host;
  const dw::AgendaCardMetrics metrics = dw::AgendaCardMetrics::of(&host, dw::agendaNextStageButtonSize(&host));
  dw::AgendaEntry entry = homeEntry("1", dw::TaskKind::session, QStringLiteral("عنوان طويل ").repeated(40));
  entry.completed = false;
  const dw::AgendaCardContent content = dw::AgendaCardContent::of(entry, dw::lightTokens(), std::nullopt);
  const dw::AgendaCardGeometry natural = dw::layoutAgendaCard(content, metrics, QSize(400, 0));
  dw::AgendaEntry shortEntry = entry;
  shortEntry.title = QStringLiteral("عنوان");
  // The two entries differ only in the title, so the difference in natural height is what a second
  // line costs: two line spacings plus 2, in place of one lineHeight. Forty repeats of the title
  // would give many more lines without the limit.
  const int twoLines = natural.natural -
                       dw::layoutAgendaCard(dw::AgendaCardContent::of(shortEntry, dw::lightTokens(), std::nullopt),
                                            metrics, QSize(400, 0))
                           .natural;
  EXPECT_EQ(twoLines, QFontMetrics(metrics.bold).lineSpacing() * 2 + 2 - metrics.lineHeight);

  const dw::AgendaCardGeometry taller = dw::layoutAgendaCard(content, metrics, QSize(400, natural.natural + 100));
  ASSERT_EQ(taller.places.front().part, dw::AgendaCardGeometry::Part::top);
  EXPECT_EQ(taller.places.front().rect.height(), natural.places.front().rect.height());
  EXPECT_EQ(taller.places.back().rect.bottom() + 1 + 12, natural.natural + 100);  // the rest went to the parts below
}

}  // namespace
