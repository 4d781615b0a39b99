/*
 * Drives the office records board as a user and its host would, and checks what it shows. A test
 * builds a config from JSON rows, has the fixture put a board into a right-to-left window, sends
 * clicks, keys or a new config, lets events settle, and then reads widgets by object name, list
 * model roles and the board's state. The fixture supplies a fixed clock and a page memory that
 * outlives a deleted board, while a fake host records the requests it receives. Rows reach the
 * board through futures, so loading, failure and late answers are played out with promises the
 * test holds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/office_records_header.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "tests/desktop_workspace/cairo_time.h"
#include "tests/support/hostile_text.h"
#include "tests/support/screen_checks.h"
#include "tests/support/snapshot.h"

namespace dw = desktop_workspace;
using dw::Json;
using dw::OfficeRecordsDesign;
using dw::RecordListModel;

namespace office_design_test {

QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Keeps the rows in the order of the JSON array, which the tests rely on when they expect a
// certain index. Malformed JSON throws and so fails the test.
dw::RowList rowsFrom(const char* json) {
  auto list = std::make_shared<QList<Json>>();
  for (const Json& row : Json::parse(json)) list->append(row);
  return list;
}

// Row i gets id i + 1 and the name "Name " followed by 1000 + i, so index 17 is id 18, "Name
// 1017". With up to 300 rows the numbers all have four digits, so typing a full number matches
// exactly one name.
dw::RowList numberedRows(int count, const char* nameKey) {
  auto list = std::make_shared<QList<Json>>();
  for (int i = 0; i < count; ++i) list->append(Json{{"id", i + 1}, {nameKey, "Name " + std::to_string(1000 + i)}});
  return list;
}

// What the board asked of its host.
struct FakeHost {
  QStringList navigations;
  QStringList adds;
  int archivedShown = 0;
  QList<Json> appealed;
};

// Each test gets its own window and page memory. The window owns the boards added to its layout,
// and board points to the one shown last. The fixture keeps its own reference to the memory, so a
// test can read it after deleting a board.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_CAIRO_TIME();
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(window.get(), dw::workspaceTheme());
    // The scope is in place before any board is added, so a board can find it among the widgets
    // above it.
    new dw::RecordsMemoryScope(memory, window.get());
    layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(1440, 900);
  }

  // The screen has to be an id that screenById knows, because its result is dereferenced at once.
  // Callers pass nullptr as rows when they replace config.rows with a future of their own before
  // the board sees it.
  dw::OfficeRecordsConfig configFor(QStringView screen, const dw::RowList& rows) {
    dw::OfficeRecordsConfig config;
    config.spec = *dw::screenById(screen);
    config.rows = QtFuture::makeReadyFuture(rows);
    // Every call takes a new number, so two configs built here never pass for the same load of
    // rows. A test that reuses a config with a different future has to raise it by hand.
    config.rowsGeneration = ++generation;
    config.navigate = [this](const QString& target) { host.navigations << target; };
    return config;
  }

  OfficeRecordsDesign* show(dw::OfficeRecordsConfig config) {
    board = new OfficeRecordsDesign(std::move(config));
    // Set before the board is shown, so that day headings such as "today" and late marks come out
    // the same on whatever day the tests run.
    board->setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    layout->addWidget(board);
    window->show();
    settle();
    return board;
  }

  // Handling one event can post others, such as layout requests after a change of text, so several
  // rounds are run. It does not wait for timers that are still to fall due, which the typing test
  // depends on.
  static void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }

  // Searches the whole window and gives null when no widget of type T has that object name, so
  // find(key) compared with nullptr also serves to show that something is absent.
  template <typename T = QWidget>
  T* find(const QString& key) const {
    return window->findChild<T*>(key);
  }

  // A failed assertion here ends only this helper; the test that called it carries on. The
  // visibility check matters because click() would also work on a hidden button, which no user
  // could press.
  void click(const QString& key) {
    auto* button = find<QAbstractButton>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    ASSERT_TRUE(button->isVisibleTo(window.get())) << key.toStdString();
    button->click();
    settle();
  }

  QString countText() const { return find<dw::Tag>("office-list-count")->text(); }

  // The list row whose card carries the key ("record-3").
  int rowWithKey(const QString& key) const {
    // The number in a key is a position counted from 0, not a record id. The result is -1 when no
    // card has the key, so callers that might miss should check it before use.
    RecordListModel* model = board->listModel();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->data(model->index(row), RecordListModel::KeyRole).toString() == key) return row;
    return -1;
  }

  // Clicks a point of an item, given in the item's own coordinates.
  void clickItem(int row, QPoint at) {
    QListView* view = board->listView();
    // Scrolling comes first, as an item outside the viewport could not receive the click. The
    // rectangle is read only after events have settled, since scrolling moves it.
    view->scrollTo(board->listModel()->index(row));
    settle();
    const QRect item = view->visualRect(board->listModel()->index(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.topLeft() + at);
    settle();
  }

  QPoint cardCentre(int row) const { return board->listModel()->rectsFor(row).card.center(); }

  // Gives the record ids in the order the list shows them. Each list item stores its index into
  // the full, unfiltered rows, so that is where the id is looked up; a row without an id appears
  // as "?".
  QStringList shownIds() const {
    QStringList ids;
    const auto& model = board->model();
    for (int row = 0; row < board->listModel()->rowCount(); ++row)
      ids << dw::rowId((*model.rows())[board->listModel()->item(row).rowIndex]).value_or("?");
    return ids;
  }

  std::shared_ptr<dw::PageMemory> memory = std::make_shared<dw::PageMemory>();
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  OfficeRecordsDesign* board = nullptr;
  FakeHost host;
  quint64 generation = 0;
};

// Case 2 names case 1 as its parent degree, which makes case 1 an earlier, appealed degree. Case 2
// also has no status and is counted as active, so the active cases are 2 and 3. Case 3 is a
// settlement with an outcome, which the first degree button needs.
const char* kCases = R"([
    {"id": 1, "case_title": "Alpha land", "status": "مكتملة", "lawyer": "مدني", "next_date": "2026-12-20"},
    {"id": 2, "case_title": "Beta rent", "lawyer": "أسرة", "parent_degree_id": "1", "next_date": "2026-12-14",
     "client": "منى", "prev_date": "2026-12-01"},
    {"id": 3, "case_title": "Gamma debt", "status": "نشطة", "lawyer": "مدني", "court_degree_type": "settlement",
     "outcome": "لم يتم الصلح"},
    {"id": 4, "case_title": "Delta sale", "status": "معلقة", "lawyer": "جنايات"}])";

TEST_F(BoardTest, ChipsFilterTheListAndShowTheirCounts) {
  show(configFor(u"cases", rowsFrom(kCases)));
  EXPECT_EQ(countText(), QStringLiteral("2 من 4"));  // active cases; case 1 was appealed by case 2
  EXPECT_EQ(find<QAbstractButton>("case-status-نشطة")->text(), u(u"نشطة  2"));
  EXPECT_TRUE(find<QAbstractButton>("case-status-نشطة")->isChecked());

  // Opening the status filter still leaves out the appealed case 1, so 3 of the 4 cases are listed
  // until the second chip brings it in.
  click("case-status-all");
  EXPECT_EQ(countText(), QStringLiteral("3 من 4"));
  EXPECT_TRUE(find<QAbstractButton>("case-status-all")->isChecked());
  EXPECT_FALSE(find<QAbstractButton>("case-status-نشطة")->isChecked());

  EXPECT_EQ(find<QAbstractButton>("case-show-appealed")->text(), u(u"إظهار الدرجات السابقة (1)"));
  click("case-show-appealed");
  EXPECT_EQ(countText(), QStringLiteral("4 من 4"));
  EXPECT_EQ(find<QAbstractButton>("case-status-all")->text(), u(u"الكل  4"));
  EXPECT_EQ(shownIds(), (QStringList{"2", "1", "3", "4"}));  // dated: 14th, 20th, then undated

  corvel::testing::saveSnapshot(window.get(), QStringLiteral("records-board-cases"));
}

TEST_F(BoardTest, TheCaseScopeBarLimitsTheSessionsUntilCleared) {
  auto config = configFor(u"sessions", rowsFrom(R"([
      {"id": 1, "session_title": "a", "case_id": 9, "case_title": "قضية الأرض", "session_date": "2026-12-20", "outcome": null},
      {"id": 2, "session_title": "b", "case_id": 9, "session_date": "2026-12-01", "outcome": "حكم"},
      {"id": 3, "session_title": "c", "case_id": 8, "session_date": "2026-12-22", "outcome": null}])"));
  // Asks for record 2 and limits the list to that record's case. Sessions 1 and 2 both have
  // case_id 9, which gives 2 of 3.
  config.initialFilter = QStringLiteral("record:2@case");
  show(config);
  ASSERT_TRUE(find("sessions-case-scope")->isVisible());
  // The requested session 2 carries no case title, so the title in the bar comes from session 1 of
  // the same case.
  EXPECT_EQ(find<QLabel>("sessions-case-scope-text")->text(), u(u"جلسات القضية فقط: قضية الأرض (2)"));
  EXPECT_EQ(countText(), QStringLiteral("2 من 3"));
  EXPECT_TRUE(find("sessions-notice")->isVisible());

  click("sessions-case-scope-clear");
  EXPECT_FALSE(find("sessions-case-scope")->isVisible());
  EXPECT_EQ(countText(), QStringLiteral("3 من 3"));  // every filter was opened for the decided session
}

TEST_F(BoardTest, AScopingCaseNamedByOneLongWordWrapsWithinTheWindow) {
  Json row = {{"id", 1}, {"session_title", "a"}, {"case_id", 9}, {"case_title", corvel::testing::hostile::longWord().toStdString()},
              {"session_date", "2026-12-20"}};
  auto config = configFor(u"sessions", std::make_shared<QList<Json>>(QList<Json>{row}));
  config.initialFilter = QStringLiteral("record:1@case");
  show(config);
  ASSERT_TRUE(find("sessions-case-scope")->isVisible());
  // A label that could not break the word would raise the minimum width of the layout and push the
  // window wider than its 1440 pixels, so the width is checked besides the overflows.
  EXPECT_EQ(window->width(), 1440);
  const auto overflows = corvel::testing::horizontalOverflows(window.get());
  EXPECT_TRUE(overflows.isEmpty()) << corvel::testing::describe(overflows).toStdString();
}

TEST_F(BoardTest, SearchNarrowsTheListAndTheClearButtonBringsItBack) {
  show(configFor(u"opponents", rowsFrom(R"([{"id": 1, "name": "Ahmed Samy"}, {"id": 2, "name": "Mona"},
                                            {"id": 3, "name": "Samir"}])")));
  dw::ListSearchField* search = board->searchField();
  QTest::keyClicks(search->input(), QStringLiteral("SAM"));
  settle();
  // Matching ignores case and finds the text anywhere in the name: SAM is in "Ahmed Samy" and
  // "Samir" but not in "Mona".
  EXPECT_EQ(countText(), QStringLiteral("2 من 3"));
  // The name of the list view is made of the screen, the filter and the search text as typed, so
  // it changes with each of them.
  EXPECT_EQ(board->listView()->objectName(), QStringLiteral("office-list-opponents-all-SAM"));
  ASSERT_TRUE(search->clearButton()->isVisible());

  QTest::mouseClick(search->clearButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(search->text(), QString());
  EXPECT_EQ(countText(), QStringLiteral("3 من 3"));

  // When nothing matches, the list gives way to its empty panel and the detail side shows one as
  // well, with no record left over from the earlier search.
  QTest::keyClicks(search->input(), QStringLiteral("zzz"));
  settle();
  EXPECT_EQ(countText(), QStringLiteral("0 من 3"));
  EXPECT_TRUE(find("office-list-empty")->isVisible());
  EXPECT_FALSE(board->listView()->isVisible());
  EXPECT_TRUE(find("office-detail-empty")->isVisible());
}

TEST_F(BoardTest, TypingKeepsTheShownDetailsUntilAPauseAndAsksTheHostOnlyForTheRecordItStopsOn) {
  auto config = configFor(u"opponents", numberedRows(30, "name"));
  QStringList asked;
  // Notes the id of every record the board asks details for, so the test can tell a request made
  // too early from one made after the pause.
  config.details = [&asked](const QString&, const Json& row) {
    asked << QString::number(row.value("id", 0));
    return QtFuture::makeReadyFuture(row);
  };
  show(config);
  auto title = [&] { return find<QLabel>("office-detail-title")->property("value").toString(); };
  ASSERT_EQ(title(), QStringLiteral("Name 1000"));
  ASSERT_EQ(asked, QStringList{QStringLiteral("1")});

  // On the way to 1017 the list passes through the matches for 1, 10 and 101. The host must not be
  // asked about any record that is first only in passing, which is why the list of requests ends
  // as 1 and 18.
  QTest::keyClicks(board->searchField()->input(), QStringLiteral("1017"));
  settle();
  EXPECT_EQ(countText(), QStringLiteral("1 من 30"));
  EXPECT_EQ(board->model().selectedRow()->value("id", 0), 18);
  EXPECT_EQ(title(), QStringLiteral("Name 1000"));  // the list follows each key, the details the pause
  EXPECT_EQ(asked, QStringList{QStringLiteral("1")});
  // Waits for the title to change, for up to five seconds, so the test does not depend on the
  // exact length of the pause.
  EXPECT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("Name 1017"); }, 5000));
  EXPECT_EQ(asked, (QStringList{QStringLiteral("1"), QStringLiteral("18")}));

  // A click is no typing: its record shows at once.
  QTest::mouseClick(board->searchField()->clearButton(), Qt::LeftButton);
  settle();
  const int row = board->listModel()->rowOfFiltered(2);
  clickItem(row, cardCentre(row));
  EXPECT_EQ(title(), QStringLiteral("Name 1002"));
}

TEST_F(BoardTest, OnlyAFullClickOfTheClearButtonClearsAndTheFieldAndListAlwaysAgree) {
  show(configFor(u"opponents", rowsFrom(R"([{"id": 1, "name": "Ahmed Samy"}, {"id": 2, "name": "Mona"},
                                            {"id": 3, "name": "Samir"}])")));
  dw::ListSearchField* search = board->searchField();
  QTest::keyClicks(search->input(), QStringLiteral("SAM"));
  settle();
  QToolButton* clear = search->clearButton();
  // Pressed, dragged off and let go: no click.
  QTest::mousePress(clear, Qt::LeftButton, {}, clear->rect().center());
  // The release lands two and a half button widths or more outside the button, and Qt reports a
  // click only when the mouse is let go over the button it was pressed on.
  QTest::mouseRelease(clear, Qt::LeftButton, {}, clear->rect().center() + QPoint(clear->width() * 3, 0));
  settle();
  EXPECT_EQ(search->text(), QStringLiteral("SAM"));
  EXPECT_EQ(countText(), QStringLiteral("2 من 3"));

  QTest::keyClicks(search->input(), QStringLiteral("I"));
  settle();
  EXPECT_EQ(search->text(), QStringLiteral("SAMI")) << "the next key extends the search";
  // SAMI still matches "Samir" but no longer "Ahmed Samy", which has a y in that place. Field,
  // list and state are all checked, as they could drift apart if the broken-off click had cleared
  // only one of them.
  EXPECT_EQ(countText(), QStringLiteral("1 من 3"));
  EXPECT_EQ(board->model().state().search, QStringLiteral("SAMI"));
}

TEST_F(BoardTest, LoadingAndFailedRowsShowTheirPanelsAndNothingElse) {
  QPromise<dw::RowList> pending;
  pending.start();
  auto config = configFor(u"reports", nullptr);
  // Replaces the ready future from configFor, so the board starts out waiting and the null rows
  // never reach it.
  config.rows = pending.future();
  show(config);
  EXPECT_TRUE(find("office-records-loading")->isVisible());
  EXPECT_FALSE(find("office-header-reports")->isVisible());

  pending.setException(std::make_exception_ptr(dw::WorkspaceActionException(u(u"لا يوجد اتصال"))));
  pending.finish();
  settle();
  QWidget* failed = find("office-records-failed");
  ASSERT_TRUE(failed->isVisible());
  EXPECT_EQ(failed->findChild<QLabel*>("statePanelTitle")->text(), u(u"تعذّر تحميل البيانات"));
  EXPECT_FALSE(find("office-header-reports")->isVisible());

  // The host's reload hands over a new future, which brings the board back.
  auto again = configFor(u"reports", rowsFrom(R"([{"id": 1, "notice_type": "إعلان"}])"));
  board->update(again);
  settle();
  EXPECT_TRUE(find("office-header-reports")->isVisible());
  EXPECT_EQ(countText(), QStringLiteral("1 من 1"));
}

TEST_F(BoardTest, AnAnswerToAnOlderRowsFutureIsIgnored) {
  show(configFor(u"opponents", rowsFrom(R"([{"id": 1, "name": "First"}])")));
  QPromise<dw::RowList> older;
  QPromise<dw::RowList> newer;
  older.start();
  newer.start();
  auto config = configFor(u"opponents", nullptr);
  config.rows = older.future();
  board->update(config);
  config.rows = newer.future();
  // The config is reused, so the number is raised by hand; otherwise the newer future would carry
  // the same generation as the older one.
  config.rowsGeneration = ++generation;
  board->update(config);
  newer.addResult(rowsFrom(R"([{"id": 7, "name": "New"}, {"id": 8, "name": "Newer"}])"));
  newer.finish();
  settle();
  // The older future answers last. If the board simply took whichever answer came latest, it would
  // now show record 3.
  older.addResult(rowsFrom(R"([{"id": 3, "name": "Old"}])"));
  older.finish();
  settle();
  EXPECT_EQ(countText(), QStringLiteral("2 من 2"));
  EXPECT_EQ(shownIds(), (QStringList{"7", "8"}));
}

TEST_F(BoardTest, AddButtonsFollowTheActionsAndTheScreensThatMayOpen) {
  auto config = configFor(u"clients", rowsFrom(R"([{"id": 1, "record_type": "individual", "name": "منى"}])"));
  // Only the account screen is refused, so its button is missing while both add buttons remain. No
  // actions are set yet, which leaves adding allowed but gives the archive button nothing to call,
  // so that one is missing too.
  config.canOpen = [](const QString& id) { return id != QStringLiteral("clientAccount"); };
  show(config);
  ASSERT_NE(find("office-add-individual-client"), nullptr);
  EXPECT_NE(find("office-add-company"), nullptr);
  EXPECT_EQ(find("client-account-action"), nullptr);
  EXPECT_EQ(find("office-show-archived"), nullptr);
  click("office-add-individual-client");
  click("office-add-company");
  EXPECT_EQ(host.navigations, (QStringList{"clientEdit", "corporateClient"}));  // no add callback: navigate

  dw::OfficeRecordActions actions;
  actions.add = [this](const QString& id) { host.adds << id; };
  actions.showArchived = [this] { ++host.archivedShown; };
  config.actions = actions;
  // An empty function puts no limit on the screens, so the account button appears.
  config.canOpen = {};
  board->update(config);
  settle();
  click("client-account-action");
  click("office-add-individual-client");
  click("office-show-archived");
  // The account button navigates even though an add callback is now set; the callback receives
  // only the add request for clientEdit.
  EXPECT_EQ(host.navigations.last(), QStringLiteral("clientAccount"));
  EXPECT_EQ(host.adds, QStringList{"clientEdit"});
  EXPECT_EQ(host.archivedShown, 1);

  // Forbidding additions removes the account button along with the add button, but not the archive
  // button, which depends on its own callback.
  actions.canAdd = false;
  config.actions = actions;
  board->update(config);
  settle();
  EXPECT_EQ(find("office-add-individual-client"), nullptr);
  EXPECT_EQ(find("client-account-action"), nullptr);
  EXPECT_NE(find("office-show-archived"), nullptr);
  EXPECT_EQ(board->header()->statTiles().size(), 2);  // "الإجمالي" and "أفراد"
}

TEST_F(BoardTest, TheListStandsBesideTheDetailFrom900Wide) {
  show(configFor(u"opponents", numberedRows(5, "name")));
  QWidget* list = find("office-list-column");
  QWidget* detail = find("office-detail");
  // Takes the same board across the limit, one pixel below it and then exactly on it, so the
  // change of layout is tested as well as both results. The loop ends with the window 900 by 900,
  // which the height check after it needs.
  for (const int width : {899, 900}) {
    window->resize(width, 900);
    settle();
    // Both rectangles are mapped into window coordinates, because positions relative to different
    // parents could not be compared.
    const QRect listBox(list->mapTo(window.get(), QPoint(0, 0)), list->size());
    const QRect detailBox(detail->mapTo(window.get(), QPoint(0, 0)), detail->size());
    if (width >= 900) {
      EXPECT_TRUE(board->sideBySide());
      EXPECT_GT(listBox.left(), detailBox.right());  // right to left: the list on the right
      EXPECT_TRUE(listBox.top() < detailBox.bottom() && detailBox.top() < listBox.bottom());
      EXPECT_LT(list->width(), 420);
    } else {
      EXPECT_FALSE(board->sideBySide());
      EXPECT_LT(listBox.bottom(), detailBox.top());  // the detail under the list
      EXPECT_GT(list->width(), 800);
    }
  }
  // 65 % of the window high, at most 720.
  EXPECT_EQ(board->listView()->parentWidget()->height(), 585);
  // 65 % of 1400 would be 910, so here the upper limit decides; at a height of 900 the share gave
  // 585.
  window->resize(1440, 1400);
  settle();
  EXPECT_EQ(board->listView()->parentWidget()->height(), 720);
}

TEST_F(BoardTest, TappingACardSelectsItAndTheFirstDegreeButtonAppeals) {
  auto config = configFor(u"cases", rowsFrom(kCases));
  dw::OfficeRecordActions actions;
  actions.appeal = [this](const Json& row) {
    host.appealed << row;
    return QtFuture::makeReadyFuture();
  };
  config.actions = actions;
  show(config);
  click("case-status-all");

  // With case 1 hidden, the positions 0, 1 and 2 hold cases 2, 3 and 4, so record-1 is case 3,
  // "Gamma debt".
  const int row = rowWithKey("record-1");
  ASSERT_GE(row, 0);
  clickItem(row, cardCentre(row));
  EXPECT_EQ(board->model().state().selectedIndex, 1);
  EXPECT_EQ(find<QLabel>("office-detail-title")->property("value").toString(), QStringLiteral("Gamma debt"));
  EXPECT_TRUE(board->listModel()->data(board->listModel()->index(row), RecordListModel::SelectedRole).toBool());

  // Case 3 is a settlement with an outcome: it offers the first degree.
  const QModelIndex index = board->listModel()->index(row);
  ASSERT_EQ(board->listModel()->data(index, RecordListModel::FirstDegreeKeyRole).toString(),
            QStringLiteral("office-card-first-degree-1"));
  const QRect button = board->listModel()->data(index, RecordListModel::FirstDegreeRectRole).toRect();
  click("case-status-all");  // leaves the selection on the first card
  // The button's rectangle is in item coordinates, as clickItem expects. Selection was moved back
  // to index 0 beforehand; otherwise a click that wrongly selected card 1 would go unnoticed.
  clickItem(row, button.center());
  ASSERT_EQ(host.appealed.size(), 1);
  EXPECT_EQ(dw::rowId(host.appealed.first()), QStringLiteral("3"));
  EXPECT_EQ(board->model().state().selectedIndex, 0);  // the button does not select

  // A tap on the header band above a card is not a tap on the card.
  clickItem(row, QPoint(20, 5));
  EXPECT_EQ(board->model().state().selectedIndex, 0);

  // Up and Down select like a tap.
  board->listView()->setFocus();
  QTest::keyClick(board->listView(), Qt::Key_Down);
  settle();
  // Compares with the filtered index of the neighbouring list item and not with the row number,
  // since the list has its own order by date.
  EXPECT_EQ(board->model().state().selectedIndex, board->listModel()->item(1).filteredIndex);
  QTest::keyClick(board->listView(), Qt::Key_Up);
  settle();
  EXPECT_EQ(board->model().state().selectedIndex, board->listModel()->item(0).filteredIndex);
}

TEST_F(BoardTest, ListItemsHaveOneHeightAndNoWidgets) {
  show(configFor(u"reports", rowsFrom(R"([
      {"id": 1, "notice_type": "a", "is_dane": "0", "delivery_date": "2026-12-01"},
      {"id": 2, "notice_type": "b", "is_dane": "0", "session_date": "2026-12-13"},
      {"id": 3, "notice_type": "c", "is_dane": "0"}])")));
  QListView* view = board->listView();
  // With uniform sizes Qt measures one item and uses that for all of them, so an item that needed
  // another height would be drawn wrongly. The equal heights checked below are what makes the
  // setting valid.
  EXPECT_TRUE(view->uniformItemSizes());
  EXPECT_TRUE(view->viewport()->findChildren<QWidget*>().isEmpty());
  RecordListModel* model = board->listModel();
  ASSERT_EQ(model->rowCount(), 3);
  const int height = view->visualRect(model->index(0)).height();
  for (int row = 0; row < 3; ++row) {
    const QModelIndex index = model->index(row);
    EXPECT_EQ(view->visualRect(index).height(), height);
    EXPECT_EQ(model->data(index, RecordListModel::KeyRole).toString(), QStringLiteral("record-%1").arg(row));
    EXPECT_EQ(model->data(index, RecordListModel::StatusDotKeyRole).toString(),
              QStringLiteral("report-status-dot-%1").arg(row));
    const QRect dot = model->data(index, RecordListModel::StatusDotRectRole).toRect();
    EXPECT_TRUE(model->rectsFor(row).card.contains(dot));
  }
  // The first card of each day group carries its day header in its band.
  EXPECT_EQ(model->data(model->index(0), RecordListModel::HeaderRole).toString(), u(u"اليوم — 13/12/2026"));
  EXPECT_EQ(model->data(model->index(2), RecordListModel::HeaderRole).toString(), u(u"بدون تاريخ"));

  // The card is painted from the row: the late report's dot is red.
  const QImage shot = view->viewport()->grab().toImage();
  // Moves the dot from item coordinates to those of the viewport. They match pixels of the image
  // as long as the device pixel ratio is 1.
  const QRect lateDot = model->rectsFor(1).dot.translated(view->visualRect(model->index(1)).topLeft());
  EXPECT_EQ(shot.pixelColor(lateDot.center()).rgb(), QColor::fromRgba(dw::board_colors::red).rgb());
}

TEST_F(BoardTest, ARequestedRecordFarDownTheListIsScrolledIntoView) {
  auto config = configFor(u"opponents", numberedRows(300, "name"));
  config.initialFilter = QStringLiteral("record:250");
  show(config);
  QListView* view = board->listView();
  // Ids start at 1 and indexes at 0, so record 250 is the filtered index 249.
  const int row = board->listModel()->rowOfFiltered(249);
  ASSERT_GE(row, 0);
  // Both conditions are needed: before the scrolling has begun, revealing() alone could already be
  // false while the list is still at the top.
  auto revealed = [view] {
    return !static_cast<dw::RecordListView*>(view)->revealing() && view->verticalScrollBar()->value() > 0;
  };
  QElapsedTimer waited;
  waited.start();
  while (!revealed() && waited.elapsed() < 2000) QTest::qWait(20);
  ASSERT_TRUE(revealed());
  const QRect card = view->visualRect(board->listModel()->index(row));
  // The card comes to rest with its top edge at 30 % of the viewport height; two pixels are
  // allowed for rounding.
  EXPECT_NEAR(card.top(), view->viewport()->height() * 0.3, 2);
  EXPECT_FALSE(board->model().state().pendingReveal);
}

TEST_F(BoardTest, ABoardOpenedAgainComesBackFromThePageMemory) {
  auto config = configFor(u"opponents", numberedRows(4, "name"));
  show(config);
  const int row = rowWithKey("record-2");
  clickItem(row, cardCentre(row));
  delete board;
  // The memory is filed under the screen id and holds the record's id, not its position: the card
  // at position 2 is id 3. The new board turns that id back into index 2.
  EXPECT_EQ(std::any_cast<dw::ScreenMemory>(memory->value("opponents")).selection, QStringLiteral("3"));

  show(config);
  EXPECT_EQ(board->model().state().selectedIndex, 2);
  EXPECT_EQ(find<QLabel>("office-detail-title")->property("value").toString(), QStringLiteral("Name 1002"));
}

// A page waiting for its deferred deletion outlives the frame that held it; an answer reaching it
// then must not write into the frame's memory after the frame is gone.
TEST_F(BoardTest, ABoardThatOutlivesItsFrameTakesALateAnswer) {
  auto frame = std::make_unique<QWidget>();
  auto frameMemory = std::make_shared<dw::PageMemory>();
  const std::weak_ptr<dw::PageMemory> watched = frameMemory;
  // The reference is moved into the scope, so the test itself only watches the memory and does not
  // keep it alive.
  new dw::RecordsMemoryScope(std::move(frameMemory), frame.get());
  auto* frameLayout = new QVBoxLayout(frame.get());
  QPromise<dw::RowList> late;
  late.start();
  auto config = configFor(u"opponents", nullptr);
  config.rows = late.future();
  auto* orphan = new OfficeRecordsDesign(config);
  frameLayout->addWidget(orphan);
  frame->show();
  settle();
  // The board has to open while it is still inside the frame, since that is when the scope can be
  // found above it.
  ASSERT_TRUE(orphan->model().isOpen());

  // Detached first, as destroying the frame would otherwise delete the board as its child. Without
  // a parent, the board has to be deleted by the test at the end.
  orphan->setParent(nullptr);
  frame.reset();
  late.addResult(numberedRows(3, "name"));
  late.finish();
  settle();
  ASSERT_NE(orphan->model().rows(), nullptr);
  EXPECT_EQ(orphan->model().rows()->size(), 3);
  EXPECT_FALSE(watched.expired()) << "the memory the board writes into went with the frame";
  delete orphan;
  EXPECT_TRUE(watched.expired());
}

TEST_F(BoardTest, AnotherScreenStartsWithAnEmptySearch) {
  show(configFor(u"opponents", numberedRows(3, "name")));
  QTest::keyClicks(board->searchField()->input(), QStringLiteral("1001"));
  settle();
  EXPECT_EQ(countText(), QStringLiteral("1 من 3"));
  // The same board object is given another screen. Had the search 1001 stayed in force, the single
  // task "a" would not match and the count would read 0 of 1.
  board->update(configFor(u"tasks", rowsFrom(R"([{"id": 1, "administrative_work_name": "a", "is_dane": "0"}])")));
  settle();
  EXPECT_EQ(board->searchField()->text(), QString());
  EXPECT_EQ(board->model().state().search, QString());
  EXPECT_NE(find("office-header-tasks"), nullptr);
  EXPECT_EQ(find("office-header-opponents"), nullptr);
  EXPECT_EQ(countText(), QStringLiteral("1 من 1"));
}

}  // namespace office_design_test
