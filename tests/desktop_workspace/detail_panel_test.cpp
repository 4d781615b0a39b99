// The records board's detail side offscreen, driven like a user, with a host whose answers the
// tests give: loading and stale answers, header and actions, the case file, the dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/client_details/client_details_views.h"
#include "desktop_workspace/src/documents_panel/documents_panel.h"
#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/desktop_workspace/cairo_time.h"
#include "tests/support/snapshot.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace detail_panel_test {

// Turns a UTF-16 literal into a QString, reading up to its terminating zero, so the tests can
// compare Arabic text directly with what the widgets show.
QString u(const char16_t* text) { return QString::fromUtf16(text); }
// Malformed text makes the parse throw, so a typing mistake in a test's data ends that test at
// once instead of reaching the board as odd rows.
Json J(const char* text) { return Json::parse(text); }

// The board's clock is fixed to this day, and the sample dates are chosen around it: a session of
// 2026-12-13 is due today, one of 2026-12-10 is past, and one of 2026-12-20 is a week ahead.
const QDate kToday(2026, 12, 13);

// Each call builds a separate list behind a shared pointer. A test that wants to hand over the
// very same rows a second time must keep the returned pointer instead of calling this again.
dw::RowList rowsFrom(const char* json) {
  auto list = std::make_shared<QList<Json>>();
  for (const Json& row : Json::parse(json)) list->append(row);
  return list;
}

// Futures the test answers when it chooses, one per call.
template <typename T>
struct Answers {
  // Kept in the order of the calls, so position 0 is the first request and position 1 the second.
  // Holding the promises here also keeps the requests pending: a QPromise destroyed unfinished
  // cancels its future.
  std::vector<std::shared_ptr<QPromise<T>>> promises;

  // The promise is started before its future goes out, so the board sees a request that is running
  // and has no answer yet. It stays that way until answer or fail is called for its position.
  QFuture<T> next() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    promises.push_back(promise);
    return promise->future();
  }
  int count() const { return int(promises.size()); }
  // The value goes in first and the finish follows, so whoever waits for the end finds the result
  // there. A position with no request behind it makes at() throw, which shows that the host was
  // not asked as often as the test believed.
  template <typename V>
  void answer(int at, V&& value) {
    promises.at(std::size_t(at))->addResult(std::forward<V>(value));
    promises.at(std::size_t(at))->finish();
  }
  // Finishes without a value. This is how an Answers<void> reports success, as the reactivation
  // test does.
  void answer(int at) { promises.at(std::size_t(at))->finish(); }
  // Fails the request with the exception type the workspace uses for actions. The text given here
  // is what the tests then look for in the notes, for example after the dash in the failed
  // deletion's message.
  void fail(int at, const QString& text) {
    promises.at(std::size_t(at))->setException(std::make_exception_ptr(dw::WorkspaceActionException(text)));
    promises.at(std::size_t(at))->finish();
  }
};

// A day picker that answers at once with the day the test chose, and keeps what it was asked.
struct FakeDates : dw::DateDialogs {
  // One request for a day: the earliest day offered, the day shown at first, and the latest day
  // offered. The tests check these three to see which range a form allows.
  struct Asked {
    QDate first, initial, last;
  };
  QList<Asked> asked;
  // Empty until a test sets it, and an empty answer is passed on as no day chosen. It stays set
  // afterwards, so later requests in the same test get the same day unless it is changed.
  std::optional<QDate> answer;
  // The reply is called before this returns, so a test may emit a date line's clicked signal and
  // read the chosen day from the field on the next line, with no dialog to drive.
  void pickDate(QWidget*, QDate first, QDate initial, QDate last, Answer reply) override {
    asked.append({first, initial, last});
    reply(answer);
  }
};

// A test builds a config, puts its own futures or callbacks in place of the host, shows a board
// and then acts through the object names of widgets. Results are read from the visible widgets,
// the board's model and the counters that the config's callbacks write to. Everything on screen
// hangs under one window, so the helpers search from there.
class DetailPanelTest : public ::testing::Test {
 protected:
  // The fake day picker is installed before anything that could ask for a day exists, and the one
  // it replaces is kept for TearDown. Theme and memory scope are put on the window before a board
  // is added, so a board finds both from its first build.
  void SetUp() override {
    ASSERT_CAIRO_TIME();
    dates = std::make_shared<FakeDates>();
    previousDates = dw::setDateDialogs(dates);
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(window.get(), dw::workspaceTheme());
    // The scope belongs to the window and not to a board, so a test that deletes its board and
    // shows another stays with the same page memory.
    new dw::RecordsMemoryScope(memory, window.get());
    layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(1440, 900);
  }
  // The window goes first, taking the board and its dialogs with it while the fake picker is still
  // installed. Restoring the earlier picker afterwards keeps this fixture from affecting tests
  // that run later in the same process.
  void TearDown() override {
    window.reset();
    dw::setDateDialogs(previousDates);
  }

  // The screen must be a known one, because the lookup's result is dereferenced unchecked. The
  // rows are already answered, so no request is pending for the list, and navigation and reloads
  // are merely recorded: a reload brings no new rows unless the test hands them over itself.
  dw::OfficeRecordsConfig configFor(QStringView screen, const dw::RowList& rows) {
    dw::OfficeRecordsConfig config;
    config.spec = *dw::screenById(screen);
    config.rows = QtFuture::makeReadyFuture(rows);
    // Rows and details draw from one counter, so no number is given out twice in a test. After
    // configFor and liveDetails the rows carry 1 and the details 2; a second configFor carries 3,
    // which marks its rows as new.
    config.rowsGeneration = ++generation;
    config.navigate = [this](const QString& target) { navigations << target; };
    config.reload = [this] { ++reloads; };
    return config;
  }

  // Details answered at once with the row and the given keys added, marked live.
  void liveDetails(dw::OfficeRecordsConfig& config, Json extra) {
    // The extra keys are captured by value, so the answer outlives the caller's JSON. They are
    // laid over a copy of the row: a key that both have takes the extra's value, and the row in
    // the list is not touched.
    config.details = [this, extra](const QString&, const Json& row) {
      // Lets a test tell a rebuilt panel from a new request: it notes the count, acts, and
      // compares.
      ++detailCalls;
      Json detail = row;
      for (auto it = extra.begin(); it != extra.end(); ++it) detail[it.key()] = it.value();
      // Set after the extra keys, so a test's data cannot switch the mark off by carrying the same
      // key.
      detail["_live_details"] = true;
      return QtFuture::makeReadyFuture(detail);
    };
    // A new number tells the board that the details have another source. Calling liveDetails again
    // on a config already in use, followed by an update, therefore replaces the answers, as the
    // host tabs test relies on.
    config.detailsGeneration = ++generation;
  }

  // The config is taken by value, so a test keeps its own copy to change and pass to update later.
  // The clock is set before the first settle, since the detail panel is built while events run and
  // depends on today's date.
  dw::OfficeRecordsDesign* show(dw::OfficeRecordsConfig config) {
    board = new dw::OfficeRecordsDesign(std::move(config));
    board->setClock([] { return QDateTime(kToday, QTime(10, 0)); });
    layout->addWidget(board);
    window->show();
    settle();
    return board;
  }

  // One answer can set off a chain: a future's continuation, a queued rebuild, then the deletion
  // of the old widgets. Several rounds let each step trigger the next, and deferred deletions are
  // sent by hand because processEvents alone leaves them waiting. No real time is waited for, so
  // animations and timers need qWait.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Names are matched whole. Hidden widgets are passed over, since a hidden one may share its name
  // with the one on screen, while a widget scrolled out of view still counts as visible here. The
  // result is null when none fits, and tests use that to prove that something is not offered.
  template <typename T = QWidget>
  T* find(const QString& key) const {
    for (T* found : window->findChildren<T*>(key))
      if (found->isVisibleTo(window.get())) return found;
    return nullptr;
  }

  // Returned as a guarded pointer because a dialog may be deleted while the events after a click
  // are processed. A closed dialog that still awaits deletion is skipped, so the same question can
  // be opened twice in one test and the second one is found.
  QPointer<QDialog> dialog(const QString& key) const {
    for (QDialog* found : window->findChildren<QDialog*>(key))
      if (found->isVisible()) return found;
    return nullptr;
  }

  // An assertion that fails here leaves this helper but not the test, which carries on with its
  // next line; the key in the message tells which press went wrong. Requiring an enabled button
  // means that each click also proves the action was available.
  void click(const QString& key) {
    auto* button = find<QAbstractButton>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    ASSERT_TRUE(button->isEnabled()) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  // Searches inside one dialog, so buttons on the board cannot be hit by mistake. Whether the
  // button is visible or enabled is not checked. The dialog may be gone on return, so callers hold
  // it through a QPointer.
  void clickIn(QDialog* where, const QString& key) {
    ASSERT_NE(where, nullptr) << key.toStdString();
    auto* button = where->findChild<QAbstractButton*>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  // Tabs are chosen by their label, because a tab's number depends on which tabs the record has.
  // The label must match exactly, and reaching the end of the loop without a match fails the test.
  void openTab(const QString& title) {
    for (auto* chip : window->findChildren<QAbstractButton*>()) {
      if (chip->objectName().startsWith(QStringLiteral("office-tab-")) && chip->text() == title &&
          chip->isVisibleTo(window.get())) {
        QTest::mouseClick(chip, Qt::LeftButton);
        settle();
        return;
      }
    }
    FAIL() << "no tab " << title.toStdString();
  }

  // Taps the record's card in the list.
  void select(const QString& id) {
    // Two steps: the id gives the record's place among the filtered records, and the list model
    // turns that place into a list row. A record hidden by the current filters has place -1.
    const int row = board->listModel()->rowOfFiltered(filteredIndexOf(id));
    ASSERT_GE(row, 0) << id.toStdString();
    QListView* view = board->listView();
    // The click is aimed in viewport coordinates, so the row has to be scrolled into view and laid
    // out before its rectangle is read.
    view->scrollTo(board->listModel()->index(row));
    settle();
    const QRect item = view->visualRect(board->listModel()->index(row));
    // The card's rectangle is relative to its item, so the item's corner is added. The middle of
    // the card is pressed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.topLeft() + board->listModel()->rectsFor(row).card.center());
    settle();
  }
  // The filtered view holds positions in the full row list, not rows. With filtered places 2 and
  // 0, the record stored first in the list is found at place 1.
  int filteredIndexOf(const QString& id) const {
    const auto& filtered = board->model().view().filtered;
    for (std::size_t at = 0; at < filtered.size(); ++at)
      if (dw::rowId((*board->model().rows())[filtered[at]]) == id) return int(at);
    return -1;
  }

  // A label may carry its full text in a value property, which then wins over the text it shows.
  // An absent label gives a marker string, so the comparison fails with a readable message instead
  // of a null access. Clamped labels are looked up by their own type instead.
  QString text(const QString& key) const {
    auto* label = find<QLabel>(key);
    if (!label) return QStringLiteral("<none>");
    const QVariant value = label->property("value");
    return value.isValid() ? value.toString() : label->text();
  }

  // The newest transient note: its text and whether it is on the success green or failure red.
  struct Note {
    QString text;
    // The colour is read from the note's palette, under the tool tip base role, and compared with
    // the success or failure constant.
    QRgb ground = 0;
  };
  // Children are listed in the order in which they were added, so the last match is the newest
  // note. Without any note the result is an empty text and a zero colour, which matches none of
  // the expected messages.
  Note lastNote() const {
    const auto notes = window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
    if (notes.isEmpty()) return {};
    QLabel* note = notes.last();
    return {note->text(), note->palette().color(QPalette::ToolTipBase).rgba()};
  }
  void clearNotes() {
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) delete note;
  }

  // Names come in the order of the widget tree. Tests compare the whole list, which checks at once
  // which cards exist, that no other name shares the prefix, and in what order the cards were
  // made.
  QStringList objectNamesWithPrefix(const QString& prefix) const {
    QStringList names;
    for (QWidget* widget : window->findChildren<QWidget*>())
      if (widget->objectName().startsWith(prefix) && widget->isVisibleTo(window.get())) names << widget->objectName();
    return names;
  }

  std::shared_ptr<dw::PageMemory> memory = std::make_shared<dw::PageMemory>();
  std::unique_ptr<QWidget> window;
  // Owned by the window, as is the board once it has been added; both pointers are plain
  // references that end with the window.
  QVBoxLayout* layout = nullptr;
  dw::OfficeRecordsDesign* board = nullptr;
  std::shared_ptr<FakeDates> dates;
  std::shared_ptr<dw::DateDialogs> previousDates;
  // Raised before each use, so the first number handed out is 1.
  quint64 generation = 0;
  // Targets in the order they were asked for. The tests compare the whole list, so a second,
  // unwanted navigation is noticed too.
  QStringList navigations;
  int reloads = 0;
  int detailCalls = 0;
};


// --- Loading ---------------------------------------------------------------------------------------

const char* kTwoCases = R"([{"id": 1, "case_title": "قضية الأرض", "next_date": "2026-12-20", "judge": "من الصف"},
                            {"id": 2, "case_title": "قضية الإيجار", "next_date": "2026-12-21"}])";

// The judge's name differs in the row, the stored copy and the live answer, so the field alone
// tells which source is on screen. Both requests are held back: first the loading state shows,
// then the copy, then the live details.
TEST_F(DetailPanelTest, TheStoredCopyShowsFirstThenTheLiveAnswerFadesIn) {
  Answers<Json> live;
  Answers<std::optional<Json>> saved;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString& screen, const Json& row) {
    EXPECT_EQ(screen, QStringLiteral("cases"));
    EXPECT_EQ(dw::rowId(row), QStringLiteral("1"));
    return live.next();
  };
  config.savedDetails = [&saved](const QString&, const Json&) { return saved.next(); };
  show(config);
  ASSERT_EQ(live.count(), 1);
  ASSERT_EQ(saved.count(), 1);
  EXPECT_NE(find("office-detail-loading"), nullptr);

  saved.answer(0, std::optional<Json>(J(R"({"id": 1, "case_title": "قضية الأرض", "judge": "المحفوظ"})")));
  settle();
  EXPECT_EQ(find("office-detail-loading"), nullptr);
  EXPECT_EQ(text("field-value-judge"), u(u"المحفوظ"));

  // Counted after the copy is shown, so the one fade expected below is the live answer's alone.
  const int fades = board->detailPanel()->fades();
  live.answer(0, J(R"({"id": 1, "case_title": "قضية الأرض", "judge": "الحي", "_live_details": true})"));
  settle();
  EXPECT_EQ(text("field-value-judge"), u(u"الحي"));
  EXPECT_EQ(board->detailPanel()->fades(), fades + 1);
  QWidget* content = find(QStringLiteral("office-tab-content-cases-0-null-1"));
  ASSERT_NE(content, nullptr);
  // The fade runs on real time, which settle does not wait for.
  QTest::qWait(260);
  EXPECT_EQ(content->graphicsEffect(), nullptr);  // the effect is gone once faded in
  EXPECT_EQ(live.count(), 1);  // nothing asked twice
}

// The retry must start both requests again, hence two calls on each side. Its second stored copy
// is left unanswered on purpose: the live answer is enough to show the record, without waiting for
// the copy.
TEST_F(DetailPanelTest, AFailedLiveAnswerWithoutACopyOffersARetryThatAsksBothAgain) {
  Answers<Json> live;
  Answers<std::optional<Json>> saved;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  config.savedDetails = [&saved](const QString&, const Json&) { return saved.next(); };
  show(config);
  saved.fail(0, "تالف");  // a stored copy that cannot be read is no copy
  live.fail(0, "لا يوجد اتصال");
  settle();
  QWidget* failed = find("office-detail-failed");
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->findChild<QLabel*>("statePanelTitle")->text(), u(u"تعذّر تحميل التفاصيل"));
  EXPECT_EQ(failed->findChild<QLabel*>("statePanelMessage")->text(),
            u(u"تحقق من الاتصال وصلاحية الحساب ثم أعد المحاولة."));

  click("state-panel-retry");
  EXPECT_EQ(live.count(), 2);
  EXPECT_EQ(saved.count(), 2);
  EXPECT_NE(find("office-detail-loading"), nullptr);
  live.answer(1, J(R"({"id": 1, "case_title": "قضية الأرض"})"));
  settle();
  EXPECT_EQ(text("office-detail-title"), u(u"قضية الأرض"));
}

// The copy is ready at once and on screen before the live request fails. The failure then changes
// nothing that the user sees, in contrast to the test above, where there is nothing else to show.
TEST_F(DetailPanelTest, AFailedLiveAnswerWithACopyKeepsTheCopyWithoutAnError) {
  Answers<Json> live;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  config.savedDetails = [](const QString&, const Json&) {
    return QtFuture::makeReadyFuture(std::optional<Json>(J(R"({"id": 1, "case_title": "من النسخة"})")));
  };
  show(config);
  live.fail(0, "x");
  settle();
  EXPECT_EQ(find("office-detail-failed"), nullptr);
  EXPECT_EQ(text("office-detail-title"), u(u"من النسخة"));
}

// Request 0 belongs to record 1 and request 1 to record 2. When 0 is answered after the switch,
// the panel has to stay in its loading state, or it would show one record's details under
// another's selection.
TEST_F(DetailPanelTest, ALateAnswerForThePreviousRecordIsIgnored) {
  Answers<Json> live;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  show(config);  // record 1 (the nearest date) asks
  select("2");
  ASSERT_EQ(live.count(), 2);
  live.answer(0, J(R"({"id": 1, "case_title": "المتأخرة"})"));
  settle();
  EXPECT_NE(find("office-detail-loading"), nullptr);
  EXPECT_EQ(find<QLabel>("office-detail-title"), nullptr);
  live.answer(1, J(R"({"id": 2, "case_title": "قضية الإيجار الحية"})"));
  settle();
  EXPECT_EQ(text("office-detail-title"), u(u"قضية الإيجار الحية"));

  // Back to the first record: its requests start again, since the record changed in between.
  select("1");
  EXPECT_EQ(live.count(), 3);
}

TEST_F(DetailPanelTest, ARequestedTabWaitsUntilTheDetailsCarrySessions) {
  Answers<Json> live;
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 6, "case_title": "أخرى"}, {"id": 7, "case_title": "المطلوبة"}])"));
  // Names both the record to select and the tab to open. The tab cannot be chosen yet, so the
  // board keeps the wish in its state until the details allow it.
  config.initialFilter = QStringLiteral("record:7@tab:tasks");
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  config.savedDetails = [](const QString&, const Json& row) { return QtFuture::makeReadyFuture(std::optional<Json>(row)); };
  show(config);
  EXPECT_EQ(text("office-detail-title"), u(u"المطلوبة"));
  EXPECT_TRUE(find<QAbstractButton>("office-tab-cases-0")->isChecked());  // the copy has no sessions: waiting
  EXPECT_TRUE(board->model().state().requestedTab);

  // The lists are empty, yet their presence is enough to settle the request: what counts is that
  // the details carry sessions, not that there are some.
  live.answer(0, J(R"({"id": 7, "case_title": "المطلوبة", "sessions": [], "tasks": []})"));
  settle();
  EXPECT_FALSE(board->model().state().requestedTab);
  // The tab's number is read back from the state instead of being fixed here, since it depends on
  // the tabs this record has. Its label then proves that it is the right one.
  auto* chosen = find<QAbstractButton>("office-tab-cases-" + QString::number(board->model().state().tabIndex));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->text(), u(u"الأعمال الإدارية"));
  EXPECT_TRUE(chosen->isChecked());
  EXPECT_NE(find("case-tasks-empty"), nullptr);
}

// The search text matches Alpha and Alphabet, two of three records, and keeps record 1 selected.
// Neither the build count nor the number of detail requests may move; a rebuild on each keystroke
// would disturb whatever the user has open in the panel.
TEST_F(DetailPanelTest, TheListAloneChangingLeavesThePanelAsItIs) {
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 1, "case_title": "Alpha"}, {"id": 2, "case_title": "Beta"},
                                                 {"id": 3, "case_title": "Alphabet"}])"));
  liveDetails(config, Json::object());
  show(config);
  const int builds = board->detailPanel()->builds();
  const int calls = detailCalls;
  // A search that keeps the selected record first changes the list only.
  QTest::keyClicks(board->searchField()->input(), QStringLiteral("Alph"));
  settle();
  EXPECT_EQ(board->model().view().filtered.size(), 2u);
  EXPECT_EQ(board->detailPanel()->builds(), builds);
  EXPECT_EQ(detailCalls, calls);
  // Another tab, or another record, builds it again.
  openTab(u(u"الأطراف"));
  EXPECT_EQ(board->detailPanel()->builds(), builds + 1);
}

// This config has no details source, so the row itself fills the panel. The build count is
// compared right after update, before events run, which proves that the panel's work is put off
// until the list has been dealt with.
TEST_F(DetailPanelTest, ANewAnswerIsShownInThePanelOnThePassAfterTheList) {
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 1, "case_title": "Alpha"}, {"id": 2, "case_title": "Beta"}])"));
  show(config);
  EXPECT_EQ(text("office-detail-title"), "Alpha");
  const int builds = board->detailPanel()->builds();
  config.rows = QtFuture::makeReadyFuture(rowsFrom(R"([{"id": 1, "case_title": "Alpha 2"}, {"id": 2, "case_title": "Beta"}])"));
  config.rowsGeneration = ++generation;
  board->update(config);
  EXPECT_EQ(board->detailPanel()->builds(), builds);  // the list first
  settle();
  EXPECT_EQ(board->detailPanel()->builds(), builds + 1);
  EXPECT_EQ(text("office-detail-title"), "Alpha 2");
}

TEST_F(DetailPanelTest, TheFirstRecordIsBuiltAfterTheListWithTheSelectionMadeMeanwhile) {
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 1, "case_title": "Alpha"}, {"id": 2, "case_title": "Beta"},
                                                 {"id": 3, "case_title": "Gamma"}])"));
  // The board is put up by hand because show would settle and let the first build happen, while
  // this test needs the moment before it.
  board = new dw::OfficeRecordsDesign(std::move(config));
  board->setClock([] { return QDateTime(kToday, QTime(10, 0)); });
  layout->addWidget(board);
  window->show();
  // The list is there; the panel waits for the window to have shown it.
  ASSERT_EQ(board->listModel()->rowCount(), 3);
  EXPECT_EQ(board->detailPanel()->builds(), 0);
  // A step in the list before then: the panel is built once, for the record now selected.
  QTest::keyClick(board->listView(), Qt::Key_Down);
  ASSERT_EQ(board->model().state().selectedIndex, 1);
  settle();
  // One build in all means that the record selected at first was never built only to be thrown
  // away.
  EXPECT_EQ(board->detailPanel()->builds(), 1);
  const std::optional<int> selected = board->model().selectedRowIndex();
  ASSERT_TRUE(selected.has_value());
  // The expected title is taken from the model, so the test does not depend on how records without
  // dates are ordered. The check after it makes sure that it is not the first one.
  EXPECT_EQ(text("office-detail-title"), board->model().titleAt(*selected));
  EXPECT_NE(text("office-detail-title"), "Alpha");
}


// --- Header and actions ----------------------------------------------------------------------------

TEST_F(DetailPanelTest, APreviewOffersItsActionsAndSaysThatNothingWasSaved) {
  // No host actions are given, so the board acts as a preview: buttons are there and change what
  // is shown, while the notes say that nothing was stored. The subtitle joins notice number,
  // client and case number with its year.
  show(configFor(u"reports", rowsFrom(R"([{"id": 3, "notice_type": "إعلان", "notice_number": "55", "is_dane": "0",
                                          "client_name": "منى", "case_number": "12", "case_year": "2024"}])")));
  EXPECT_EQ(text("office-detail-subtitle"), u(u"55 • منى • رقم 12 لسنة 2024"));
  EXPECT_EQ(objectNamesWithPrefix("office-delete"), QStringList{"office-delete"});
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"بانتظار الاستلام"));

  click("report-status-all");  // a received report leaves the pending list
  click("office-mark-received");
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"مكتمل"));
  EXPECT_EQ(lastNote().text, u(u"تم الاستلام — تصميم جاهز للربط، ولم تُحفظ بيانات."));
  EXPECT_EQ(find("office-mark-received"), nullptr);
  click("office-undo-received");
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"بانتظار الاستلام"));

  click("office-edit");
  EXPECT_EQ(navigations, QStringList{"reportEdit"});  // the screen's primary action

  click("office-delete");
  QPointer<QDialog> ask = dialog("office-delete-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-delete-dialog-text")->text(),
            u(u"هل تريد حذف «إعلان»؟ لن يُنفَّذ الحذف في نسخة التصميم."));
  clickIn(ask, "office-delete-confirm");
  EXPECT_EQ(lastNote().text, u(u"الحذف — تصميم جاهز للربط، ولم تُحفظ بيانات."));
}

// By date the case's sessions run 3 (November 1), 1 (December 1), 2 (December 10), so the opened
// record 1 is the second of three. Although the host allows deletion, record 1 has no delete
// button because a later court session exists, while record 2 has one.
TEST_F(DetailPanelTest, OnlyTheLatestCourtSessionOffersDelete) {
  auto config = configFor(u"sessions", rowsFrom(R"([
      {"id": 1, "session_title": "الأولى", "case_id": 9, "session_date": "2026-12-01", "outcome": "تأجيل"},
      {"id": 2, "session_title": "الثانية", "case_id": 9, "session_date": "2026-12-10", "outcome": "تأجيل"},
      {"id": 3, "session_title": "الخبراء", "case_id": 9, "expert_id": 3, "session_date": "2026-11-01", "outcome": "x"}])"));
  config.initialFilter = QStringLiteral("record:1");
  dw::OfficeRecordActions actions;
  actions.deleteRecord = [](const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  actions.openEdit = [](const Json&) {};
  actions.canDelete = true;
  config.actions = actions;
  show(config);
  EXPECT_EQ(text("office-detail-title"), u(u"الأولى"));
  EXPECT_EQ(find("office-delete"), nullptr);
  EXPECT_EQ(find("office-edit"), nullptr);  // needs canEdit true on sessions
  EXPECT_EQ(text("session-sequence-text"), u(u"جلسة 2 من 3"));  // the case's sessions, earlier first
  click("session-next");
  EXPECT_EQ(text("office-detail-title"), u(u"الثانية"));
  EXPECT_NE(find("office-delete"), nullptr);
  EXPECT_FALSE(find<QAbstractButton>("session-next")->isEnabled());
  click("session-previous");
  // From the last session two steps back pass record 1 and reach the expert session, the earliest
  // of the three.
  click("session-previous");
  EXPECT_EQ(text("office-detail-title"), u(u"الخبراء"));
  EXPECT_NE(find("office-delete"), nullptr);  // an expert session may always be deleted
  EXPECT_FALSE(find<QAbstractButton>("session-previous")->isEnabled());
}

// Walks through the ways a deletion can go: cancelled, done, refused by the host, preceded by a
// host warning, and decided by the host's own question. The list of deleted rows shows after each
// whether the host was really called.
TEST_F(DetailPanelTest, DeleteAsksThenReportsTheHostsAnswer) {
  Answers<std::optional<QString>> deletes;
  Answers<std::optional<QString>> warnings;
  QList<Json> deleted;
  bool warn = false;
  auto config = configFor(u"opponents", rowsFrom(R"([{"id": 4, "name": "شركة النور"}])"));
  dw::OfficeRecordActions actions;
  // The callback gives the test control over when the deletion ends, so the state of the button
  // can be checked while the request is under way.
  actions.deleteRecord = [&](const Json& row) {
    deleted << row;
    return deletes.next();
  };
  config.actions = actions;
  show(config);

  click("office-delete");
  QPointer<QDialog> ask = dialog("office-delete-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-delete-dialog-text")->text(), u(u"هل تريد حذف «شركة النور»؟"));
  clickIn(ask, "office-delete-dialog-cancel");
  EXPECT_TRUE(deleted.isEmpty());

  click("office-delete");
  clickIn(dialog("office-delete-dialog"), "office-delete-confirm");
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_FALSE(find<QAbstractButton>("office-delete")->isEnabled());  // one press, one call
  // An empty text means success with nothing special to say, so the panel uses its own message.
  deletes.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم الحذف"));
  EXPECT_EQ(lastNote().ground, dw::kSuccessGround);
  EXPECT_EQ(reloads, 0);  // the host refreshes its own list after a deletion
  EXPECT_TRUE(find<QAbstractButton>("office-delete")->isEnabled());

  click("office-delete");
  clickIn(dialog("office-delete-dialog"), "office-delete-confirm");
  // The message is made of the panel's own opening, a dash and the text of the exception.
  deletes.fail(1, u(u"مرتبط بقضايا"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّر الحذف — مرتبط بقضايا"));
  EXPECT_EQ(lastNote().ground, dw::kFailureGround);

  // The host's warning replaces the question; a warning that fails says so and deletes nothing.
  actions.deleteWarning = [&](const Json&) { return warnings.next(); };
  // The config holds a copy of the actions, so each change has to be stored in it again and handed
  // to the board before it takes effect.
  config.actions = actions;
  board->update(config);
  settle();
  click("office-delete");
  // The question opens after the warning has arrived, not on the click itself, and shows the
  // warning's text in place of the usual sentence.
  warnings.answer(0, std::optional<QString>(u(u"سيُحذف الخصم من قضيتين.")));
  settle();
  EXPECT_EQ(dialog("office-delete-dialog")->findChild<QLabel*>("office-delete-dialog-text")->text(),
            u(u"سيُحذف الخصم من قضيتين."));
  clickIn(dialog("office-delete-dialog"), "office-delete-dialog-cancel");
  click("office-delete");
  warnings.fail(1, u(u"انقطع الاتصال"));
  settle();
  EXPECT_EQ(dialog("office-delete-dialog"), nullptr);
  EXPECT_EQ(lastNote().text, u(u"تعذّر الحذف — انقطع الاتصال"));
  // The two entries are the deletions confirmed earlier, one that succeeded and one that was
  // refused. Neither the cancelled question nor the failed warning added a third.
  EXPECT_EQ(deleted.size(), 2);
  EXPECT_TRUE(find<QAbstractButton>("office-delete")->isEnabled());

  // The host's own confirmation decides.
  actions.deleteWarning = {};
  // The answer no means that the panel neither asks its own question nor deletes, so the count
  // stays at two.
  actions.confirmDelete = [](QWidget*, const Json&) { return QtFuture::makeReadyFuture(false); };
  config.actions = actions;
  board->update(config);
  settle();
  click("office-delete");
  EXPECT_EQ(dialog("office-delete-dialog"), nullptr);
  EXPECT_EQ(deleted.size(), 2);
}

// The question shows the case's title and, on a line of its own, the host's warning. Unlike a
// deletion, a successful archiving asks the host for a reload, and the host's text becomes the
// note; after a failure the reload count stays at 1.
TEST_F(DetailPanelTest, ArchiveAsksWithTheWarningAndReloadsOnSuccess) {
  Answers<std::optional<QString>> archives;
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 8, "case_title": "قضية الميراث"}])"));
  dw::OfficeRecordActions actions;
  actions.archive = [&archives](const Json&) { return archives.next(); };
  actions.archiveWarning = [](const Json&) { return std::optional<QString>(u(u"لها جلسة قادمة.")); };
  config.actions = actions;
  show(config);
  click("office-archive");
  QPointer<QDialog> ask = dialog("office-archive-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-archive-dialog-text")->text(), u(u"«قضية الميراث»\nلها جلسة قادمة."));
  clickIn(ask, "office-archive-confirm");
  ASSERT_EQ(archives.count(), 1);
  archives.answer(0, std::optional<QString>(u(u"نُقلت إلى الأرشيف")));
  settle();
  EXPECT_EQ(lastNote().text, u(u"نُقلت إلى الأرشيف"));
  EXPECT_EQ(reloads, 1);

  click("office-archive");
  clickIn(dialog("office-archive-dialog"), "office-archive-confirm");
  archives.fail(1, u(u"غير مسموح"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّرت الأرشفة — غير مسموح"));
  EXPECT_EQ(lastNote().ground, dw::kFailureGround);
  EXPECT_EQ(reloads, 1);
}

TEST_F(DetailPanelTest, ADoublePressOnReceivedSendsOneCall) {
  Answers<std::optional<QString>> received;
  auto config = configFor(u"reports", rowsFrom(R"([{"id": 3, "notice_type": "إعلان", "is_dane": "0"}])"));
  dw::OfficeRecordActions actions;
  actions.reportReceived = [&received](const Json&) { return received.next(); };
  config.actions = actions;
  show(config);
  auto* button = find<QAbstractButton>("office-mark-received");
  ASSERT_NE(button, nullptr);
  // Both presses are sent without processing events in between and without the click helper, which
  // would settle after the first. The second press therefore lands before any rebuild, the case
  // where two calls could go out.
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  EXPECT_EQ(received.count(), 1);
  EXPECT_FALSE(find<QAbstractButton>("office-mark-received")->isEnabled());
  received.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم تسجيل الاستلام"));
  EXPECT_EQ(reloads, 1);
  // The button is looked up again because the panel may have been rebuilt. It is still offered,
  // since the test's reload counts but brings no changed row.
  EXPECT_TRUE(find<QAbstractButton>("office-mark-received")->isEnabled());
}

// Degree A is completed and hidden by the list's status filter, while B, with no status of its
// own, counts as active. The key facts join two sources: the dates come from the case row, and the
// decision and requirements from the session with the same date, December 1 for the previous one
// and December 20 for the next.
TEST_F(DetailPanelTest, TheCaseHeaderCarriesItsTagsDegreesAndKeyFacts) {
  auto config = configFor(u"cases", rowsFrom(R"([
      {"id": "A", "case_title": "الأولى", "court_degree_type": "first", "status": "مكتملة"},
      {"id": "B", "case_title": "الاستئناف", "court_degree_type": "appeal", "parent_degree_id": "A",
       "case_number": "88", "year": "2025", "court": "استئناف القاهرة", "degree_date": "2025-01-05 10:00",
       "prev_date": "2026-12-01", "next_date": "2026-12-20"}])"));
  config.initialFilter = QStringLiteral("record:B");
  liveDetails(config, J(R"({"sessions": [{"id": 1, "date": "2026-12-01", "decision": "تأجيل للمستندات"},
                                          {"id": 2, "date": "2026-12-20", "requirements": "أصل العقد"}]})"));
  show(config);
  QStringList tags;
  for (auto* tag : window->findChildren<dw::Tag*>("office-detail-tag")) tags << tag->text();
  EXPECT_EQ(tags, (QStringList{u(u"نشطة"), u(u"استئناف")}));
  // The registration time of 10:00 is cut off and the date alone is shown.
  EXPECT_EQ(text("office-detail-subtitle"), u(u"رقم 88 لسنة 2025 • استئناف القاهرة • تاريخ القيد 2025-01-05"));
  EXPECT_TRUE(find<QAbstractButton>("case-degree-B")->isChecked());
  EXPECT_FALSE(find<QAbstractButton>("case-degree-A")->isChecked());
  EXPECT_EQ(find<dw::ClampedLabel>("case-key-fact-previous-value")->text(), "2026-12-01");
  EXPECT_EQ(find<dw::ClampedLabel>("case-key-fact-previous-sub")->text(), u(u"القرار: تأجيل للمستندات"));
  EXPECT_EQ(text("case-key-fact-next-title"), u(u"الجلسة القادمة"));
  EXPECT_EQ(find<dw::ClampedLabel>("case-key-fact-next-sub")->text(), u(u"المطلوب: أصل العقد"));
  EXPECT_TRUE(find("case-key-fact-next")->property("highlighted").toBool());
  EXPECT_EQ(objectNamesWithPrefix("office-edit"), QStringList{"office-edit"});  // no bundle: edit only

  click("case-degree-A");  // the earlier degree, hidden by the status chip, is brought in
  EXPECT_EQ(text("office-detail-title"), u(u"الأولى"));
  EXPECT_TRUE(board->model().state().showEarlier);
  EXPECT_EQ(board->model().state().caseStatus, "all");
}


// --- The case file ---------------------------------------------------------------------------------

TEST_F(DetailPanelTest, PartiesOpenTheirRecordsAndAPartyIsAdded) {
  // The first client has a number and a type, the second has neither, so the test covers a party
  // that can be opened and one that cannot. The empty opponents list still gets its heading, with
  // a count of 0.
  Answers<std::optional<QString>> adds;
  QList<bool> addedClient;
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 5, "case_title": "قضية الشركة"}])"));
  liveDetails(config, J(R"({"clients": [{"id": 12, "name": "النور", "type": "company", "role": "مدعي"},
                                         {"name": "بلا رقم"}], "opponents": []})"));
  dw::OfficeRecordActions actions;
  actions.addParty = [&](QWidget* context, const Json& caseRow, bool client) {
    EXPECT_EQ(context, board);
    EXPECT_EQ(dw::rowId(caseRow), QStringLiteral("5"));
    addedClient << client;
    return adds.next();
  };
  config.actions = actions;
  show(config);
  openTab(u(u"الأطراف"));
  EXPECT_EQ(text("case-parties-clients-title"), u(u"الموكلون (2)"));
  EXPECT_EQ(text("case-parties-opponents-title"), u(u"الخصوم (0)"));
  EXPECT_EQ(text("case-parties-opponents-empty"), u(u"لا يوجد خصوم."));
  EXPECT_EQ(text("case-party-client-12-detail"), u(u"الصفة: مدعي • company"));
  EXPECT_EQ(find("case-add-client"), nullptr);  // canEdit absent
  click("case-party-client-12");
  // The target carries the party's type as well as its number: type company and id 12 give
  // company-12 on the clients screen.
  EXPECT_EQ(navigations, QStringList{"clients#company-12"});
  // Pressed directly, because the click helper insists on an enabled button and a party without a
  // record has nothing to open.
  QTest::mouseClick(find<QAbstractButton>("case-party-client-null"), Qt::LeftButton);  // unlinked: nothing
  settle();
  EXPECT_EQ(navigations.size(), 1);
  EXPECT_EQ(find("case-party-client-null-chevron"), nullptr);

  actions.canEdit = true;
  config.actions = actions;
  board->update(config);
  settle();
  ASSERT_NE(find("case-add-opponent"), nullptr);
  // Taken after the update, which may itself have asked for details, so that the comparisons below
  // count the effect of adding a party alone.
  const int calls = detailCalls;
  click("case-add-opponent");
  // Here an empty answer means that the user backed out, so no note and no reload follow. For
  // deletions and added sessions the same empty answer stands for success; keep the two meanings
  // apart when changing shared handling.
  adds.answer(0, std::optional<QString>());  // cancelled: nothing happens
  settle();
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(detailCalls, calls);
  click("case-add-client");
  adds.answer(1, std::optional<QString>(u(u"أُضيف الموكل")));
  settle();
  EXPECT_EQ(addedClient, (QList<bool>{false, true}));
  EXPECT_EQ(lastNote().text, u(u"أُضيف الموكل"));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(detailCalls, calls + 1);  // the open record's details are asked for again
  click("case-add-client");
  adds.fail(2, u(u"غير متاح"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"غير متاح"));
  EXPECT_EQ(reloads, 1);
}

// An active case without session dates. The tests that use it bring sessions, tasks, reports or
// finance through the live details.
const char* kCourtCase = R"([{"id": 9, "case_title": "قضية الأرض", "case_number": "44", "status": "نشطة"}])";

// Session 20 has the latest date but appeals session 15, so it is placed right after that one: the
// order is 15, 20, 18, and 18 carries number 3. The cards show this backwards, 18 first and 15
// last.
TEST_F(DetailPanelTest, CourtSessionsAreOrderedNumberedAndLaidOutInOneOrTwoColumns) {
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"sessions": [
      {"id": 15, "date": "2026-10-01", "decision": "تأجيل", "status": "منتهية", "outcome": "تأجيل"},
      {"id": 18, "date": "2026-11-01", "decision": "تأجيل", "status": "منتهية", "outcome": "تأجيل"},
      {"id": 20, "date": "2026-12-01", "appeal_of_session_id": 15, "outcome": "رفض", "status": "منتهية"}],
      "expertSessions": []})"));
  show(config);
  openTab(u(u"الجلسات"));
  EXPECT_EQ(objectNamesWithPrefix("case-session-"), (QStringList{"case-session-18", "case-session-20", "case-session-15"}));
  // The dark theme is applied for the snapshot and taken back before the geometry is checked, so
  // the rest runs under the same theme as the other tests.
  dw::applyTheme(window.get(), dw::workspaceDarkTheme());
  corvel::testing::saveSnapshot(window.get(), QStringLiteral("records-detail-sessions-dark"));
  dw::applyTheme(window.get(), dw::workspaceTheme());
  auto* first = find<dw::CaseRecordCard>("case-session-18");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->findChild<QWidget*>("record-number-3"), nullptr);
  EXPECT_NE(find<dw::CaseRecordCard>("case-session-15")->findChild<QWidget*>("record-number-1"), nullptr);
  EXPECT_NE(find("office-add-session"), nullptr);  // active, every session closed

  auto* grid = find("case-record-grid");
  ASSERT_NE(grid, nullptr);
  // Lays the grid out directly at a given width, with the height it asks for, so the exact
  // switching point can be tested without depending on window size and margins. Both rectangles
  // are read after the same pass.
  auto placedAt = [&](int width) {
    grid->layout()->setGeometry(QRect(0, 0, width, grid->layout()->heightForWidth(width)));
    return std::make_pair(first->geometry(), find("case-session-20")->geometry());
  };
  // One pixel decides: at 899 the cards stand one above the other, at 900 they share a line.
  auto [one18, one20] = placedAt(899);
  EXPECT_EQ(one18.x(), one20.x());
  EXPECT_LT(one18.bottom(), one20.top());
  auto [two18, two20] = placedAt(900);
  EXPECT_EQ(two18.y(), two20.y());
  EXPECT_GT(two18.x(), two20.x());  // right to left: the first card on the right
}

TEST_F(DetailPanelTest, AddingASessionSendsTheDialogsMapOrSaysThatNothingWasSaved) {
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"sessions": []})"));
  show(config);
  openTab(u(u"الجلسات"));
  EXPECT_NE(find("case-sessions-empty"), nullptr);
  // Set before the dialog opens, since the picker answers during the click on the date line.
  dates->answer = QDate(2026, 3, 5);
  click("office-add-session");
  QPointer<QDialog> add = dialog("add-session-dialog");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->findChild<QLabel*>("add-session-subtitle")->text(), u(u"قضية الأرض — رقم 44"));
  add->findChild<QLineEdit*>("add-session-title")->insert(QStringLiteral("   "));
  // Emits the signal instead of pressing the widget. The fake picker replies inside this call, so
  // the day is filled in before the save that follows.
  add->findChild<dw::DateLine*>("add-session-date")->clicked();
  clickIn(add, "add-session-save");
  ASSERT_TRUE(add->isVisible());  // a title of blanks is no title
  corvel::testing::saveSnapshot(add, QStringLiteral("records-detail-add-session"));
  EXPECT_EQ(add->findChild<QLabel*>("add-session-error")->text(), u(u"العنوان والتاريخ مطلوبان."));
  // The field shows day, month and year without leading zeros, while the map sent to the host
  // further down writes the same day as 2026-03-05.
  EXPECT_EQ(add->findChild<QLineEdit*>("add-session-date-text")->text(), QStringLiteral("5/3/2026"));
  ASSERT_EQ(dates->asked.size(), 1);
  EXPECT_EQ(dates->asked[0].first, QDate(2025, 1, 1));
  EXPECT_EQ(dates->asked[0].initial, kToday);
  EXPECT_EQ(dates->asked[0].last, QDate(2029, 1, 1));
  add->findChild<QLineEdit*>("add-session-title")->insert(QStringLiteral("نظر الدعوى"));
  clickIn(add, "add-session-save");
  // Either state is accepted: the dialog may be already deleted or merely closed.
  EXPECT_TRUE(!add || !add->isVisible());
  EXPECT_EQ(lastNote().text, u(u"إضافة جلسة لـ «قضية الأرض» — تصميم جاهز للربط، ولم تُحفظ بيانات."));

  // With the host: its map, exactly, then a reload.
  Answers<std::optional<QString>> added;
  QList<Json> maps;
  dw::OfficeRecordActions actions;
  actions.addSession = [&](const Json& caseRow, const Json& map) {
    EXPECT_EQ(dw::rowId(caseRow), QStringLiteral("9"));
    maps << map;
    return added.next();
  };
  config.actions = actions;
  board->update(config);
  settle();
  click("office-add-session");
  add = dialog("add-session-dialog");
  // The blanks around the title, and the one after the requirements below, are there to check that
  // they are trimmed before sending.
  add->findChild<QLineEdit*>("add-session-title")->insert(QStringLiteral(" المرافعة "));
  add->findChild<dw::DateLine*>("add-session-date")->clicked();
  clickIn(add, u(u"add-session-period-مسائي"));
  add->findChild<QPlainTextEdit*>("add-session-requirements")->insertPlainText(QStringLiteral("مذكرة "));
  clickIn(add, "add-session-save");
  ASSERT_EQ(maps.size(), 1);
  // The whole map is compared as text, so an additional key or an absent one fails as well. Notes
  // were never touched and go out as an empty string instead of being left out.
  EXPECT_EQ(maps[0].dump(), J(R"({"session_title": "المرافعة", "session_date": "2026-03-05", "session_time": "مسائي",
                                   "requirements": "مذكرة", "notes": ""})").dump());
  // The button stays off while the host has not answered, so the same session cannot be sent
  // twice.
  EXPECT_FALSE(find<QAbstractButton>("office-add-session")->isEnabled());
  added.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تمت إضافة الجلسة"));
  EXPECT_EQ(lastNote().ground, dw::kSuccessGround);
  EXPECT_EQ(reloads, 1);

  click("office-add-session");
  add = dialog("add-session-dialog");
  add->findChild<QLineEdit*>("add-session-title")->insert(QStringLiteral("أخرى"));
  add->findChild<dw::DateLine*>("add-session-date")->clicked();
  clickIn(add, "add-session-save");
  EXPECT_EQ(maps.last()["session_time"], "");  // no period chosen
  added.fail(1, u(u"التاريخ مشغول"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّر إضافة الجلسة — التاريخ مشغول"));
  EXPECT_EQ(reloads, 1);
}

// Session 5 is dated today and so may be recorded. The row given to the panel is built from
// session and case together: the agenda becomes the session title, the date the session date, and
// the case number 9 comes from the open case.
TEST_F(DetailPanelTest, RecordingWhatHappenedOpensAndClosesTheOutcomePanel) {
  QList<std::pair<Json, Json>> decisions;
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"sessions": [
      {"id": 5, "date": "2026-12-13", "status": "مجدولة", "type": "جلسة محكمة", "agenda": "المرافعة"},
      {"id": 4, "date": "2026-12-01", "status": "مجدولة", "type": "جلسة محكمة"}]})"));
  config.saveDecision = [&decisions](const Json& session, const Json& payload) {
    decisions << std::make_pair(session, payload);
    return QtFuture::makeReadyFuture();
  };
  show(config);
  openTab(u(u"الجلسات"));
  EXPECT_EQ(find("case-session-record-4"), nullptr);  // the first card only
  click("case-session-record-5");
  auto* panel = find<dw::SessionDecisionPanel>("session-decision-5");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(find("case-outcome-5"), nullptr);
  EXPECT_EQ(panel->row()["case_id"], 9);
  EXPECT_EQ(panel->row()["session_title"], "المرافعة");
  EXPECT_EQ(panel->row()["session_date"], "2026-12-13");
  ASSERT_TRUE(panel->save());
  ASSERT_TRUE(panel->onSaved());
  // The panel's callbacks are called directly, so the test covers how they are wired to the host
  // without filling in the form. The saved callback stands for what the panel does after a success
  // and leads to the reload.
  panel->save()(panel->row(), J(R"({"outcome": "تأجيل"})")).waitForFinished();
  panel->onSaved()();
  EXPECT_EQ(decisions.size(), 1);
  EXPECT_EQ(reloads, 1);
  // The same button opens and closes the panel, so a second press has to remove it.
  click("case-session-record-5");
  EXPECT_EQ(find("case-outcome-5"), nullptr);
}

// The two sessions lead to different buttons. Session 8 ended in a detention and can be appealed
// in a dialog; session 6 carries a referral, which opens the first degree through the host's
// appeal callback with the case row, not the session.
TEST_F(DetailPanelTest, ADetentionIsAppealedInItsDialogAndAReferralOpensTheFirstDegree) {
  Answers<QString> outcomes;
  QList<Json> appealed;
  QList<std::pair<Json, Json>> saved;
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 3, "case_title": "تحقيق", "court_degree_type": "investigation",
                                                  "outcome": "إحالة"}])"));
  liveDetails(config, J(R"({"sessions": [
      {"id": 8, "date": "2026-12-01", "type": "جلسة تحقيق", "outcome": "حبس", "outcome_type": "detention",
       "status": "منتهية"},
      {"id": 6, "date": "2026-11-01", "type": "جلسة تحقيق", "decision": "إحالة", "outcome": "x", "status": "منتهية"}]})"));
  dw::OfficeRecordActions actions;
  actions.saveSessionOutcome = [&](const Json& row, const Json& data) {
    saved << std::make_pair(row, data);
    return outcomes.next();
  };
  actions.appeal = [&appealed](const Json& caseRow) {
    appealed << caseRow;
    return QtFuture::makeReadyFuture();
  };
  config.actions = actions;
  show(config);
  openTab(u(u"جلسات التحقيق والتجديد"));
  click("case-session-first-degree-6");
  ASSERT_EQ(appealed.size(), 1);
  EXPECT_EQ(dw::rowId(appealed[0]), QStringLiteral("3"));

  click("case-session-appeal-8");
  QPointer<QDialog> appeal = dialog("detention-appeal-dialog");
  ASSERT_NE(appeal, nullptr);
  auto* panel = appeal->findChild<dw::SessionOutcomePanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->detentionAppeal());
  EXPECT_FALSE(panel->pickImage());
  // The dialog's row is reduced to three keys: the session's id, the case it belongs to, and the
  // nature, taken from the session's type. The exact comparison guards against the rest of the
  // session leaking into it.
  EXPECT_EQ(panel->row().dump(), J(R"({"id": 8, "case_id": 3, "session_nature": "جلسة تحقيق"})").dump());
  // The returned future is kept by the test, since the dialog and its panel may be gone once the
  // host has answered. The answer must both reach this future and close the dialog.
  QFuture<QString> answer = panel->save()(J(R"({"decision": "detention"})"));
  outcomes.answer(0, u(u"سُجّل الاستئناف"));
  settle();
  EXPECT_TRUE(answer.isFinished());
  EXPECT_EQ(answer.result(), u(u"سُجّل الاستئناف"));
  EXPECT_TRUE(!appeal || !appeal->isVisible());
  EXPECT_EQ(lastNote().text, u(u"سُجّل الاستئناف"));
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(reloads, 0);  // no reload here
}

// The parent ids link the three degrees, C to B and B to A, and the journey lists them from the
// first to the last. Opening B shows all three steps, with B marked as the current one.
TEST_F(DetailPanelTest, TheJourneyShowsTheDegreesAndOpensAnEarlierOne) {
  auto config = configFor(u"cases", rowsFrom(R"([
      {"id": "A", "case_title": "الأولى", "court_degree_type": "first", "status": "مكتملة", "case_number": "1"},
      {"id": "B", "case_title": "الاستئناف", "court_degree_type": "appeal", "parent_degree_id": "A", "case_number": "77"},
      {"id": "C", "case_title": "النقض", "court_degree_type": "cassation", "parent_degree_id": "B",
       "next_date": "2026-12-30", "lawyer": "مدني"}])"));
  config.initialFilter = QStringLiteral("record:B");
  show(config);
  EXPECT_EQ(text("office-detail-title"), u(u"الاستئناف"));
  EXPECT_EQ(objectNamesWithPrefix("case-journey-step-"),
            (QStringList{"case-journey-step-A", "case-journey-step-B", "case-journey-step-C"}));
  EXPECT_TRUE(find("case-journey-step-B")->property("current").toBool());
  EXPECT_EQ(find("case-journey-step-A")->toolTip(), u(u"عرض هذه الدرجة"));
  EXPECT_TRUE(text("case-journey-hint").startsWith(u(u"هذه الدرجة هي الفعّالة")));
  EXPECT_EQ(find("case-next-steps"), nullptr);  // active and appealed: nothing to do next

  // Case number 77 contains the digit while the other two records do not, so the target of the
  // next click is outside the filtered list. Opening it has to clear the search and widen the
  // status filter, or the selected record would not be in the list.
  QTest::keyClicks(board->searchField()->input(), QStringLiteral("7"));  // only B matches
  settle();
  ASSERT_EQ(board->model().view().filtered.size(), 1u);
  click("case-journey-step-A");
  EXPECT_EQ(text("office-detail-title"), u(u"الأولى"));
  EXPECT_TRUE(board->model().state().showEarlier);
  EXPECT_EQ(board->model().state().caseStatus, "all");
  EXPECT_EQ(board->searchField()->text(), QString());
  EXPECT_EQ(board->model().state().tabIndex, 0);
}

TEST_F(DetailPanelTest, NextStepsAppealOrReactivateACompletedCase) {
  // The only case is completed, so it is hidden until the status chip for all cases is pressed.
  // Without host callbacks the appeal button explains itself and the reactivation ends in the
  // preview note.
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 2, "case_title": "قضية منتهية", "court_degree_type": "first",
                                                  "status": "مكتملة", "outcome": "حكم"}])"));
  show(config);
  click("case-status-all");
  EXPECT_EQ(text("case-next-steps-heading"), u(u"اكتملت القضية • آخر قرار: حكم"));
  EXPECT_EQ(text("office-case-appeal-text"), u(u"افتح قضية جديدة بدرجة استئناف مرتبطة بهذه القضية."));
  click("office-case-appeal");  // no host appeal: it explains
  QPointer<QDialog> info = dialog("office-appeal-info");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->findChild<QLabel*>("office-appeal-info-text")->text().startsWith(u(u"الطعن = قضية جديدة بدرجة استئناف")));
  clickIn(info, "office-appeal-info-ok");

  click("office-case-reactivate");
  QPointer<QDialog> ask = dialog("office-reactivate-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-reactivate-dialog-text")->text(),
            u(u"هل تريد إرجاع \"قضية منتهية\" إلى الحالة \"نشطة\"؟"));
  clickIn(ask, "office-reactivate-confirm");
  EXPECT_EQ(lastNote().text, u(u"إعادة تنشيط القضية — تصميم جاهز للربط، ولم تُحفظ بيانات."));

  // This request carries no value: finishing is the success, and the panel supplies the message
  // itself.
  Answers<void> reactivations;
  config.reactivate = [&reactivations](const Json&) { return reactivations.next(); };
  board->update(config);
  settle();
  click("office-case-reactivate");
  clickIn(dialog("office-reactivate-dialog"), "office-reactivate-confirm");
  EXPECT_FALSE(find<QAbstractButton>("office-case-reactivate")->isEnabled());
  reactivations.answer(0);
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم إعادة تنشيط القضية بنجاح"));
  EXPECT_EQ(lastNote().ground, dw::kSuccessGround);
  EXPECT_EQ(reloads, 1);
  // A refused second try leaves the reload count at 1, which shows that a failure does not refresh
  // the list.
  click("office-case-reactivate");
  clickIn(dialog("office-reactivate-dialog"), "office-reactivate-confirm");
  reactivations.fail(1, u(u"مرفوض"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّر إعادة تنشيط القضية — مرفوض"));
  EXPECT_EQ(reloads, 1);
}

// The paid total comes as the text 4500.5 and is shown rounded as 4,501. The pending total is not
// in the data and shows a dash, not the difference of the other two. Payment times are cut to the
// date, and a client without a name gets a general label.
TEST_F(DetailPanelTest, TheFinanceTabShowsTotalsPaymentsAndClients) {
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"finance": {"totalBilled": 12000, "totalPaid": "4500.5",
      "payments": [{"amount": 1000, "date": "2024-05-01 10:30:00", "method": "نقدًا"}],
      "clientsBreakdown": [{"paid": 1000, "fees": 3000, "pending": 2000}]}})"));
  show(config);
  openTab(u(u"المالية"));
  EXPECT_EQ(text("case-finance-billed-value"), u(u"12,000 ج"));
  EXPECT_EQ(text("case-finance-paid-value"), u(u"4,501 ج"));
  EXPECT_EQ(text("case-finance-pending-value"), u(u"—"));
  EXPECT_EQ(find("case-finance-last-title"), nullptr);
  EXPECT_EQ(text("case-finance-payments-side"), QStringLiteral("2024-05-01"));
  EXPECT_EQ(text("case-finance-clients-main"), u(u"موكل"));
  EXPECT_EQ(text("case-finance-clients-side"), u(u"مدفوع 1,000 ج من 3,000 ج • متبقي 2,000 ج"));
}

// Runs the same dialog twice: first without a host, where the board itself remembers the work as
// done, then with one, where the answers are collected and sent as a map.
TEST_F(DetailPanelTest, AWorkIsCompletedInTheBoardOrThroughTheHost) {
  auto rows = rowsFrom(kCourtCase);
  auto config = configFor(u"cases", rows);
  liveDetails(config, J(R"({"tasks": [{"id": 41, "administrative_work_name": "استخراج شهادة", "is_dane": "0",
      "case_title": "قضية الأرض", "requirements": "صورة البطاقة"}]})"));
  show(config);
  openTab(u(u"الأعمال الإدارية"));
  click("case-task-status-41");
  QPointer<QDialog> done = dialog("task-status-dialog");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->findChild<QLabel*>("task-status-subtitle")->text(), u(u"قضية الأرض"));  // the cases screen's title rule
  done->findChild<QPlainTextEdit*>("task-status-done")->insertPlainText(QStringLiteral("استُخرجت"));
  clickIn(done, "task-status-save");
  EXPECT_EQ(lastNote().text, u(u"إتمام العمل — تصميم جاهز للربط، ولم تُحفظ بيانات."));
  EXPECT_EQ(find("case-task-status-41"), nullptr);
  EXPECT_EQ(find<dw::CaseRecordCard>("case-task-41")->content().status, u(u"منتهي"));
  // The same rows handed over again: still done on this screen.
  config.rows = QtFuture::makeReadyFuture(rows);
  board->update(config);
  settle();
  EXPECT_EQ(find("case-task-status-41"), nullptr);

  // Another screen forgets it; with the host, its map and its answer.
  board->update(configFor(u"tasks", rowsFrom(R"([{"id": 41, "administrative_work_name": "استخراج شهادة",
      "is_dane": "0", "follow_up_kind": "investigation"}])")));
  settle();
  Answers<std::optional<QString>> statuses;
  QList<Json> maps;
  // Built with a fresh generation. That the button to update the status is there again shows that
  // the mark made on the cases screen no longer applies.
  auto onTasks = configFor(u"tasks", rowsFrom(R"([{"id": 41, "administrative_work_name": "استخراج شهادة",
      "is_dane": "0", "follow_up_kind": "investigation"}])"));
  dw::OfficeRecordActions actions;
  actions.taskStatus = [&](const Json&, const Json& map) {
    maps << map;
    return statuses.next();
  };
  onTasks.actions = actions;
  board->update(onTasks);
  settle();
  dates->answer = QDate(2026, 12, 20);
  click("office-task-update-status");
  done = dialog("task-status-dialog");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->findChild<QLabel*>("task-status-subtitle")->text(), u(u"استخراج شهادة"));
  done->findChild<QPlainTextEdit*>("task-status-done")->insertPlainText(QStringLiteral("حُرر المحضر"));
  clickIn(done, "task-status-save");
  // The follow-up kind makes a decision necessary. The save is tried three times, and each time
  // one more requirement is reported: first the decision, then the next requirements, then the
  // next date. The dialog shows one error at a time, in this order. The cast is needed to reach
  // the error text, since the helper returns a plain dialog.
  EXPECT_EQ(static_cast<dw::TaskStatusDialog*>(done.data())->errorText(), u(u"اختر القرار: حفظ أو متابعة"));
  clickIn(done, "follow-up-decision-follow");
  clickIn(done, "task-status-save");
  EXPECT_EQ(static_cast<dw::TaskStatusDialog*>(done.data())->errorText(), u(u"يرجى كتابة المطلوب للمرحلة القادمة"));
  done->findChild<QPlainTextEdit*>("task-status-next-requirements")->insertPlainText(QStringLiteral("متابعة النيابة"));
  clickIn(done, "task-status-save");
  EXPECT_EQ(static_cast<dw::TaskStatusDialog*>(done.data())->errorText(), u(u"يرجى تحديد موعد المراجعة القادمة"));
  corvel::testing::saveSnapshot(done, QStringLiteral("records-detail-task-status"));
  done->findChild<dw::DateLine*>("task-status-next-date")->clicked();
  // The next date may not lie before today, whereas adding a session allows days from the start of
  // 2025.
  EXPECT_EQ(dates->asked.last().first, kToday);
  EXPECT_EQ(dates->asked.last().last, QDate(2029, 1, 1));
  clickIn(done, "task-status-save");
  ASSERT_EQ(maps.size(), 1);
  // Following up adds the next date, requirements and place to the map. The place was never filled
  // in and is sent as an empty string.
  EXPECT_EQ(maps[0].dump(), J(R"({"is_dane": 1, "done_details": "حُرر المحضر", "investigation_decision": "follow",
      "next_work_date": "2026-12-20", "next_requirements": "متابعة النيابة", "next_execution_place": ""})").dump());
  statuses.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم تحديث حالة العمل"));
  EXPECT_EQ(reloads, 1);
}

TEST_F(DetailPanelTest, TheTaskStatusDialogAsksOnlyWhatTheWorkNeeds) {
  // The dialog is made directly, without a board, to test its own rules. The work has no follow-up
  // kind, so the decision asked for in the test above is not needed here.
  QPointer<dw::TaskStatusDialog> done = new dw::TaskStatusDialog(
      u(u"عمل"), J(R"({"requirements": "صورة", "case_number": "12", "case_year": "2024", "work_date": "2026-12-01 09:00"})"),
      kToday, {}, window.get());
  std::optional<Json> answered;
  // The result is read in the finished signal, while the dialog surely still exists; afterwards
  // the test looks at its own copy.
  QObject::connect(done, &QDialog::finished, [&answered, done] { answered = done->resultMap(); });
  window->show();
  done->open();
  settle();
  QStringList summary;
  for (auto* line : done->findChildren<QLabel*>("task-status-summary-line")) summary << line->text();
  // Each summary line appears for a value the work carries. Number 12 and year 2024 are joined in
  // one line, and the time of 09:00 is dropped.
  EXPECT_EQ(summary, (QStringList{u(u"المطلوب: صورة"), u(u"رقم القضية: 12 لسنة 2024"), u(u"تاريخ العمل: 2026-12-01")}));
  auto* followUp = done->findChild<QCheckBox*>("task-status-follow-up");
  ASSERT_NE(followUp, nullptr);
  followUp->setChecked(true);
  done->findChild<QPlainTextEdit*>("task-status-next-requirements")->insertPlainText(QStringLiteral("لا يُرسل"));
  // The text typed for the next stage stays behind when the box is cleared. The map compared below
  // has two keys, so nothing of a withdrawn follow-up is sent.
  followUp->setChecked(false);
  EXPECT_FALSE(done->findChild<QWidget*>("task-status-next")->isVisible());
  clickIn(done, "task-status-save");
  EXPECT_EQ(done->errorText(), u(u"يرجى كتابة ما تم إنجازه"));
  done->findChild<QPlainTextEdit*>("task-status-done")->insertPlainText(QStringLiteral(" تم "));
  clickIn(done, "task-status-save");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->dump(), J(R"({"is_dane": 1, "done_details": "تم"})").dump());

  // A work that carries an id alone has nothing to sum up, so even the frame for the summary is
  // left out. There is no parent here, so the unique pointer has to delete the dialog.
  auto bare = std::make_unique<dw::TaskStatusDialog>(u(u"عمل"), J(R"({"id": 1})"), kToday, dw::Metrics{}, nullptr);
  EXPECT_EQ(bare->findChild<QWidget*>("task-status-summary"), nullptr);
}

// Report 52 is already marked as done and has no button; 51 is open. Cards run from the latest
// delivery date to the earliest, so 52 of December 5 comes before 51 of December 1.
TEST_F(DetailPanelTest, AReportIsMarkedReceivedFromItsCard) {
  Answers<std::optional<QString>> received;
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"court_officer_reports": [{"id": 51, "notice_type": "إعلان", "delivery_date": "2026-12-01"},
      {"id": 52, "notice_type": "إنذار", "is_dane": "1", "delivery_date": "2026-12-05"}]})"));
  dw::OfficeRecordActions actions;
  actions.reportReceived = [&received](const Json& report) {
    EXPECT_EQ(dw::rowId(report), QStringLiteral("51"));
    return received.next();
  };
  config.actions = actions;
  show(config);
  openTab(u(u"المحضرين"));
  // The prefix ends in the digit 5 so that it matches the two cards but not the names of the
  // receive buttons.
  EXPECT_EQ(objectNamesWithPrefix("case-report-5"), (QStringList{"case-report-52", "case-report-51"}));
  EXPECT_EQ(find("case-report-received-52"), nullptr);
  // After the first failure the button must work again, so the next press is a new request and is
  // answered at position 1.
  click("case-report-received-51");
  received.fail(0, u(u"لا اتصال"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّر تسجيل الاستلام — لا اتصال"));
  click("case-report-received-51");
  received.answer(1, std::optional<QString>(u(u"استُلم المحضر")));
  settle();
  EXPECT_EQ(lastNote().text, u(u"استُلم المحضر"));
  EXPECT_EQ(reloads, 1);
}


TEST_F(DetailPanelTest, RelatedRecordsAreEditedAndDeletedFromTheirCards) {
  // The edit answer is a plain yes or no: yes means that something changed and brings a reload, no
  // means that the user left the editor and nothing follows. A failure shows the host's text by
  // itself.
  Answers<bool> edits;
  Answers<std::optional<QString>> deletes;
  QStringList calls;
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"sessions": [{"id": 2, "date": "2026-11-01", "outcome": "x", "status": "منتهية"},
      {"id": 3, "date": "2026-12-01", "agenda": "المرافعة", "outcome": "y", "status": "منتهية"}],
      "expertSessions": [{"id": 7, "date": "2026-12-20"}]})"));
  dw::OfficeRecordActions actions;
  actions.editRelated = [&](QWidget* context, const QString& kind, const Json& item) {
    EXPECT_EQ(context, board);
    calls << QStringLiteral("edit ") + kind + QLatin1Char(' ') + dw::rowId(item).value_or("?");
    return edits.next();
  };
  actions.deleteRelated = [&](const QString& kind, const Json& item) {
    calls << QStringLiteral("delete ") + kind + QLatin1Char(' ') + dw::rowId(item).value_or("?");
    return deletes.next();
  };
  // Supplied so that recording an outcome is possible at all. The expert session further down then
  // has no record button because of its date, not because the host cannot save.
  actions.saveSessionOutcome = [](const Json&, const Json&) { return QtFuture::makeReadyFuture(QString()); };
  config.actions = actions;
  show(config);
  openTab(u(u"الجلسات"));
  EXPECT_NE(find("related-edit-session-3"), nullptr);
  EXPECT_EQ(find("related-edit-session-2"), nullptr);  // the first card only
  click("related-edit-session-3");
  edits.answer(0, false);
  settle();
  EXPECT_EQ(reloads, 0);
  click("related-edit-session-3");
  edits.answer(1, true);
  settle();
  EXPECT_EQ(reloads, 1);
  click("related-edit-session-3");
  edits.fail(2, u(u"مقفلة"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"مقفلة"));
  EXPECT_EQ(lastNote().ground, dw::kFailureGround);

  click("related-delete-session-3");
  QPointer<QDialog> ask = dialog("related-delete-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("related-delete-dialog-text")->text(), u(u"هل تريد حذف «المرافعة»؟"));
  clickIn(ask, "related-delete-confirm");
  deletes.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم الحذف"));
  EXPECT_EQ(reloads, 2);

  openTab(u(u"جلسات الخبراء"));  // due in a week: nothing to record yet
  EXPECT_EQ(find("case-session-record-expert-7"), nullptr);
  EXPECT_NE(find("related-delete-expert-7"), nullptr);
  // The full list proves that each press made exactly one call with the right kind and id. The
  // expert session's delete button was found but not pressed, so it leaves no entry.
  EXPECT_EQ(calls, (QStringList{"edit session 3", "edit session 3", "edit session 3", "delete session 3"}));
}

// This expert session is dated three days before today, so it can be recorded, unlike the one due
// in a week in the test above.
TEST_F(DetailPanelTest, AnExpertCardRecordsWhatHappenedInTheOutcomePanel) {
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"expertSessions": [{"id": 7, "date": "2026-12-10", "expert_name": "م. علي"}]})"));
  dw::OfficeRecordActions actions;
  QList<Json> savedFor;
  actions.saveSessionOutcome = [&savedFor](const Json& row, const Json&) {
    savedFor << row;
    return QtFuture::makeReadyFuture(QString(u(u"حُفظ")));
  };
  config.actions = actions;
  show(config);
  openTab(u(u"جلسات الخبراء"));
  click("case-session-record-expert-7");
  auto* panel = find<dw::SessionOutcomePanel>("session-outcome-expert-7");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->row()["session_nature"], "جلسة خبراء");
  EXPECT_EQ(panel->row()["expert_id"], 7);
  EXPECT_FALSE(panel->detentionAppeal());
  panel->save()(J(R"({"action": "report"})")).waitForFinished();
  ASSERT_EQ(savedFor.size(), 1);
  // The row sent to the host has the id expert-7, the same prefix as the card's name, while its
  // expert id stays the plain number 7. Code that handles these rows must not take the first for a
  // number.
  EXPECT_EQ(savedFor[0]["id"], "expert-7");
}

TEST_F(DetailPanelTest, AWorksChainShowsItsStagesAndOpensAnother) {
  // The previous ids chain the works 1, 2 and 3, and opening the middle one lists the whole chain
  // in both directions. A step's text has its place and name, plus the date if there is one: work
  // 3 has none and ends after its name.
  auto config = configFor(u"tasks", rowsFrom(R"([
      {"id": 1, "administrative_work_name": "الأولى", "work_date": "2026-12-01", "is_dane": "تم"},
      {"id": 2, "administrative_work_name": "الثانية", "previous_id": 1, "work_date": "2026-12-05", "is_dane": "0"},
      {"id": 3, "administrative_work_name": "الثالثة", "previous_id": 2, "is_dane": "0"}])"));
  config.initialFilter = QStringLiteral("record:2");
  show(config);
  QStringList tags;
  for (auto* tag : window->findChildren<dw::Tag*>("office-detail-tag")) tags << tag->text();
  EXPECT_EQ(tags, (QStringList{u(u"قيد التنفيذ"), u(u"مرحلة إلحاقية")}));
  EXPECT_EQ(text("work-chain-title"), u(u"الأعمال المرتبطة (3)"));
  EXPECT_EQ(text("work-step-1-text"), u(u"1. الأولى • الثلاثاء، 1 ديسمبر 2026"));
  EXPECT_EQ(text("work-step-3-text"), u(u"3. الثالثة"));
  EXPECT_TRUE(find("work-step-2")->property("current").toBool());
  click("work-step-1");  // done, so hidden by the pending chip: the filters open for it
  EXPECT_EQ(text("office-detail-title"), u(u"الأولى"));
  EXPECT_EQ(board->model().state().workFilter, "all");
  EXPECT_NE(find("task-done-details"), nullptr);
  // The done mark is a word here, not 0 or 1. It both counts as done and is shown as the text of
  // what was done.
  EXPECT_EQ(text("task-done-text"), u(u"تم"));
}

// --- The other screens' tabs -----------------------------------------------------------------------

TEST_F(DetailPanelTest, ASessionsDetailsRecordWhatHappenedAndLinkToItsCase) {
  // Session 5 is past and links to its case and opponent; its client id of 0 counts as no client,
  // so that link is left out. Session 6 lies months ahead and shows when recording will become
  // possible.
  auto config = configFor(u"sessions", rowsFrom(R"([
      {"id": 5, "session_title": "المرافعة", "session_date": "2026-12-01", "outcome": null, "case_id": 12,
       "case_title": "قضية الأرض", "client_id": "0", "opponent_id": 3, "requirements": "مذكرة",
       "session_nature": "جلسة محكمة"},
      {"id": 6, "session_title": "القادمة", "session_date": "2027-03-05", "outcome": null}])"));
  config.initialFilter = QStringLiteral("record:5@outcome");
  {  // a first build in a fresh process loads fonts for longer than the reveal waits: do it once before
    auto warm = config;
    warm.initialFilter = QStringLiteral("record:5");
    show(warm);
    // The first board goes completely before the second is shown, so the widget searches below
    // cannot find its fields. The window, layout and memory stay.
    delete board;
    settle();
  }
  show(config);
  EXPECT_EQ(text("field-value-requirements"), u(u"مذكرة"));
  EXPECT_NE(find("session-decision-5"), nullptr);
  ASSERT_NE(find("office-outcome-null-5"), nullptr);
  EXPECT_NE(find("link-cases"), nullptr);
  EXPECT_NE(find("link-opponents"), nullptr);
  EXPECT_EQ(find("link-clients"), nullptr);  // client id "0"
  EXPECT_EQ(find<dw::ClampedLabel>("link-cases-title")->text(), u(u"قضية الأرض"));
  // The deep link's "@outcome" brings the panel into view after a moment.
  auto* page = board->findChild<QScrollArea*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->verticalScrollBar()->value(), 0);
  // Real time has to pass, because the scroll to the outcome panel starts after a delay. The value
  // of 0 just before proves that the movement comes from the deep link and not from the first
  // layout.
  QTest::qWait(700);
  EXPECT_GT(page->verticalScrollBar()->value(), 0);
  click("link-cases");
  EXPECT_EQ(navigations, QStringList{"cases#12"});

  // Scrolled back to the top so that the button's own jump to the panel can be seen separately.
  page->verticalScrollBar()->setValue(0);
  click("office-session-decision");
  QTest::qWait(400);
  EXPECT_GT(page->verticalScrollBar()->value(), 0);

  select("6");
  EXPECT_EQ(find("office-session-decision"), nullptr);  // not due yet
  EXPECT_EQ(text("session-not-due-text"), u(u"تسجيل ما تم في الجلسة بيبقى متاح يوم الجلسة (5/3/2027) وبعده."));
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"لم تُعقد بعد"));
}

// Session 5 still waits for its report and session 7 has it. Postponing needs two things, a report
// still awaited and a host that can postpone, so session 5 starts with the button off and gets it
// after the update.
TEST_F(DetailPanelTest, AnExpertReportIsAwaitedRecordedOrPostponedFor) {
  Answers<QString> postponed;
  QList<QStringList> asked;
  auto config = configFor(u"sessions", rowsFrom(R"([
      {"id": 5, "session_title": "خبير", "session_date": "2026-12-01", "outcome": null, "expert_report_status": "awaiting"},
      {"id": 7, "session_title": "ورد", "session_date": "2026-12-02", "outcome": null, "expert_report_status": "arrived"}])"));
  config.initialFilter = QStringLiteral("record:5");
  show(config);
  ASSERT_NE(find("expert-report-5"), nullptr);
  EXPECT_FALSE(find<QAbstractButton>("expert-report-arrived")->isEnabled());
  EXPECT_NE(find("expert-report-arrived-hint"), nullptr);
  EXPECT_FALSE(find<QAbstractButton>("expert-report-postpone")->isEnabled());  // no host postponement

  dw::OfficeRecordActions actions;
  actions.postponeReport = [&](const Json& session, const QString& date, const QString& title) {
    asked << QStringList{dw::rowId(session).value_or("?"), date, title};
    return postponed.next();
  };
  config.actions = actions;
  board->update(config);
  settle();
  click("expert-report-postpone");
  auto* save = find<QAbstractButton>("expert-report-save");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->isEnabled());  // no date yet
  dates->answer = QDate(2026, 12, 20);
  find<dw::DateLine>("expert-report-date")->clicked();
  settle();
  // This form writes the day as year, month and day, the same form the host receives, unlike the
  // dialog for adding a session.
  EXPECT_EQ(find<QLineEdit>("expert-report-date-text")->text(), QStringLiteral("2026-12-20"));
  find<QLineEdit>("expert-report-title")->insert(QStringLiteral(" المعاينة "));
  click("expert-report-save");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], (QStringList{"5", "2026-12-20", u(u"المعاينة")}));
  EXPECT_FALSE(find<QAbstractButton>("expert-report-save")->isEnabled());  // saving
  corvel::testing::saveSnapshot(window.get(), QStringLiteral("records-detail-expert-report"));
  postponed.fail(0, u(u"تاريخ غير صالح"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تاريخ غير صالح"));
  EXPECT_EQ(lastNote().ground, dw::kFailureGround);
  EXPECT_TRUE(find<QAbstractButton>("expert-report-save")->isEnabled());  // the form stays
  // Pressed again without typing anything, which shows that date and title were kept after the
  // failure and that the save works once more.
  click("expert-report-save");
  postponed.answer(1, u(u"أُجّلت الجلسة"));
  settle();
  EXPECT_EQ(text("expert-report-done"), u(u"أُجّلت الجلسة"));
  EXPECT_EQ(find("expert-report-save"), nullptr);
  EXPECT_EQ(reloads, 1);

  // An arrived report cannot be postponed for; recording it brings the decision panel.
  select("7");
  EXPECT_FALSE(find<QAbstractButton>("expert-report-postpone")->isEnabled());
  EXPECT_NE(find("expert-report-postpone-hint"), nullptr);
  // The arrival is taken up within the panel: the report panel disappears and the usual decision
  // panel takes its place, with no host call involved.
  click("expert-report-arrived");
  EXPECT_EQ(find("expert-report-7"), nullptr);
  EXPECT_NE(find("session-decision-7"), nullptr);
}

// The panel is made directly, with a host that answers at once but with an empty text. That is no
// success: there is no closing message, and the form with its save button remains.
TEST_F(DetailPanelTest, APostponementAnsweredWithNothingLeavesTheForm) {
  window->show();
  auto* panel = new dw::ExpertReportPanel(
      "9", false, {}, [](const QString&, const QString&) { return QtFuture::makeReadyFuture(std::optional<QString>()); },
      kToday, {}, window.get());
  layout->addWidget(panel);
  settle();
  click("expert-report-postpone");
  dates->answer = QDate(2026, 12, 20);
  find<dw::DateLine>("expert-report-date")->clicked();
  settle();
  click("expert-report-save");
  EXPECT_FALSE(panel->doneMessage());
  EXPECT_NE(find("expert-report-save"), nullptr);
  EXPECT_EQ(dates->asked.last().first, QDate(2025, 1, 1));
}

TEST_F(DetailPanelTest, ClientTabsCountTheirRecordsAndOfferTheHostsAdditions) {
  QStringList addedWhat;
  QList<Json> accountRows;
  QList<Json> documentRows;
  auto config = configFor(u"clients", rowsFrom(R"([{"id": 1, "record_type": "individual", "name": "منى",
      "phone": "010", "totalCases": "7", "activeCases": 2}])"));
  // The counts come from different places: cases from the row's own total, given as the text 7,
  // documents from the length of their list, and powers of attorney from an empty list, which is a
  // real 0. For the reports nothing is known, so a dash is shown and not a 0.
  liveDetails(config, J(R"({"documents": [{"id": 1}, {"id": 2}], "poa": []})"));
  dw::OfficeRecordActions actions;
  // The callback is asked what it can add and returns the function to run on a press. An empty
  // function for the address means that no button is made for it.
  actions.addRelated = [&addedWhat](const Json&, const QString& what) -> std::function<void()> {
    if (what == QStringLiteral("address")) return {};
    return [&addedWhat, what] { addedWhat << what; };
  };
  actions.account = [&accountRows](const Json& row) {
    accountRows << row;
    return std::optional<dw::AccountActions>(dw::AccountActions{true});
  };
  actions.documents = [&documentRows](const Json& row) {
    documentRows << row;
    return std::optional<dw::DocumentActions>();
  };
  config.actions = actions;
  show(config);
  // The counters are named after the Arabic tab titles, so the helper builds the name from the
  // title.
  auto count = [this](const char16_t* title) { return find<QLabel>(u(u"client-count-") + u(title)); };
  EXPECT_EQ(count(u"القضايا")->text(), QStringLiteral("7"));
  EXPECT_EQ(count(u"المستندات")->text(), QStringLiteral("2"));
  EXPECT_EQ(count(u"التوكيلات")->text(), QStringLiteral("0"));
  EXPECT_EQ(count(u"المحضرين")->text(), u(u"—"));
  EXPECT_EQ(count(u"المحضرين")->toolTip(), u(u"العدد غير متاح"));
  EXPECT_EQ(count(u"القضايا")->toolTip(), u(u"عدد القضايا"));

  EXPECT_NE(find("client-profile-details"), nullptr);
  EXPECT_EQ(find("client-add-address"), nullptr);
  click("client-add-phone");
  openTab(u(u"القضايا"));
  auto* related = find<dw::ClientRelatedDetails>(u(u"client-related-القضايا"));
  ASSERT_NE(related, nullptr);
  // Calls the list's open callback directly with a record of its own, to test the route to the
  // case without needing a case in the data.
  related->onOpen()(J(R"({"id": 33})"));
  EXPECT_EQ(navigations, QStringList{"cases#33"});
  click(u(u"client-add-القضايا"));
  EXPECT_EQ(addedWhat, (QStringList{"phone", u(u"القضايا")}));
  openTab(u(u"التوكيلات"));
  // The powers of attorney have no callback to open a record, so this list must not offer it.
  EXPECT_FALSE(find<dw::ClientRelatedDetails>(u(u"client-related-التوكيلات"))->onOpen());

  openTab(u(u"المستندات"));
  auto* documents = find<dw::DocumentsPanel>("documents-clients-1");
  ASSERT_NE(documents, nullptr);
  EXPECT_EQ(documents->owner(), dw::DocumentOwner::client);
  // One row means that the host was asked about documents once up to here, when the tab was
  // opened, although the empty answer still gets a panel.
  EXPECT_EQ(documentRows.size(), 1);

  openTab(u(u"الحساب"));  // live details with no relation list: the account card alone
  auto* account = find<dw::AccountCredentialsCard>("account-credentials-card");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->title(), u(u"حساب الموكل"));
  EXPECT_EQ(account->name(), u(u"منى"));
  EXPECT_TRUE(account->actions() && account->actions()->created);
  EXPECT_EQ(find("office-field-cards"), nullptr);
}

// No details source is given, so the row itself fills the tab. The filter opens the account tab
// directly, and the row's statistics appear along with the account card, while live details
// without a relation list left the card alone in the test above.
TEST_F(DetailPanelTest, TheAccountTabOfAListRowShowsItsStatisticsFirst) {
  auto config = configFor(u"clients", rowsFrom(R"([{"id": 1, "record_type": "individual", "name": "منى",
      "totalCases": 3, "lastActivity": "2026-12-01"}])"));
  config.initialFilter = QStringLiteral("record:1@account");
  show(config);
  EXPECT_TRUE(find<QAbstractButton>("office-tab-clients-6")->isChecked());
  EXPECT_EQ(text("field-value-totalCases"), QStringLiteral("3"));
  EXPECT_EQ(text("field-value-lastActivity"), QStringLiteral("2026-12-01"));
  EXPECT_NE(find("account-credentials-card"), nullptr);
}

// The opponent's type marks an institution, so the identity number gets the label of a tax number
// and the company field is left out. The employee has a name and nothing else, which leaves no
// field for the tab and brings up its empty state.
TEST_F(DetailPanelTest, AnOpponentCompanyAndAGenericRecord) {
  show(configFor(u"opponents", rowsFrom(R"([{"id": 4, "name": "النور", "opponent_type": "مؤسسة", "nationalId": "99",
      "company": "مخفية"}])")));
  EXPECT_EQ(find<QFrame>("field-nationalId")->findChildren<QLabel*>().first()->text(), u(u"الرقم الضريبي"));
  EXPECT_EQ(find("field-company"), nullptr);

  board->update(configFor(u"employees", rowsFrom(R"([{"id": 1, "name": "أحمد"}])")));
  settle();
  QWidget* empty = find("office-tab-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->findChild<QLabel*>("statePanelTitle")->text(), u(u"لا توجد بيانات متاحة في هذا التبويب"));
  EXPECT_EQ(empty->findChild<QLabel*>("statePanelMessage")->text(), u(u"لم تصل حقول قابلة للعرض لهذا القسم."));
}

TEST_F(DetailPanelTest, HostTabsAndTheShownTabWhenTabsGoAway) {
  auto config = configFor(u"cases", rowsFrom(kCourtCase));
  liveDetails(config, J(R"({"finance": {"totalBilled": 5}, "judicial_distribution": {"court_name": "شمال"}, "year": 2024})"));
  dw::OfficeRecordActions actions;
  // A host tab has a title, a key and a function that makes its content for the open record. The
  // widget is created without a parent, so it relies on the panel to take it in.
  actions.extraTabs = {{u(u"سجل النشاط"), QStringLiteral("history"), [](const Json& row) -> QWidget* {
                          auto* label = new QLabel(QStringLiteral("activity of ") + dw::rowId(row).value_or("?"));
                          label->setObjectName(QStringLiteral("host-tab-body"));
                          return label;
                        }}};
  config.actions = actions;
  show(config);
  openTab(u(u"التوزيع القضائي"));
  // The year stands beside the circuit data, not inside it, and is shown in this tab under a name
  // of its own, while the court's name comes from the nested object.
  EXPECT_EQ(text("field-value-dist_year"), QStringLiteral("2024"));
  EXPECT_EQ(text("field-value-court_name"), u(u"شمال"));
  openTab(u(u"سجل النشاط"));
  EXPECT_EQ(text("host-tab-body"), QStringLiteral("activity of 9"));
  const int hostTab = board->model().state().tabIndex;
  // New details without finance and circuit: fewer tabs, and the last one shows.
  liveDetails(config, Json::object());
  // The finance and circuit tabs are gone now, so the remembered number points past the end. The
  // state keeps that number, and the panel shows the last tab instead of an empty one.
  board->update(config);
  settle();
  EXPECT_EQ(board->model().state().tabIndex, hostTab);
  // Tabs are numbered from 0, so the last one has the number of visible tabs minus one.
  auto* last = find<QAbstractButton>("office-tab-cases-" + QString::number(objectNamesWithPrefix("office-tab-cases-").size() - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text(), u(u"سجل النشاط"));
  EXPECT_TRUE(last->isChecked());
}

// --- The record card -------------------------------------------------------------------------------

TEST_F(DetailPanelTest, ARecordCardLaysItsFactsOutByWidth) {
  // The card is shown without a board. One fact and the note have no value, and each must show a
  // dash so that its label does not stand alone.
  dw::CaseRecordCardContent content{QColor(0xFF4A82B0), 3, QStringLiteral("عنوان"), QStringLiteral("فرعي"),
                                    QStringLiteral("حالة"), QColor(0xFF2F8F5B),
                                    {{dw::icons::event, QStringLiteral("التاريخ"), std::nullopt},
                                     {dw::icons::person, QStringLiteral("الموكل"), QStringLiteral("منى")}},
                                    {{dw::CardNoteKind::decision, QStringLiteral("القرار"), std::nullopt}}};
  auto* card = new dw::CaseRecordCard(content, {}, nullptr, {});
  layout->addWidget(card);
  window->show();
  settle();
  EXPECT_NE(card->findChild<QWidget*>("record-number-3"), nullptr);
  QStringList values;
  for (auto* value : card->findChildren<QLabel*>("record-fact-value")) values << value->text();
  EXPECT_EQ(values, (QStringList{u(u"—"), u(u"منى")}));
  EXPECT_EQ(card->findChild<QLabel*>("record-note-text")->text(), u(u"—"));
  EXPECT_EQ(card->findChild<QWidget*>("record-note")->property("noteKind").toString(), "CardNoteKind.decision");
  auto* facts = card->findChild<QWidget*>("record-facts");
  auto* grid = static_cast<dw::ColumnGridLayout*>(facts->layout());
  // The grid is asked directly how many columns it would use: 359 pixels give one and 360 give
  // two, which fixes the switching point without resizing the card.
  EXPECT_EQ(grid->columnsAt(359), 1);
  EXPECT_EQ(grid->columnsAt(360), 2);
}

TEST_F(DetailPanelTest, ARecordCardCutsOnlyItsTitleAndStandsWithoutFacts) {
  // Title and subtitle get the same very long text, so any difference between them comes from the
  // card's rules and not from the content. The fixed width below makes sure that it does not fit
  // on two lines.
  const QString longText = QStringLiteral("دعوى مطالبة بريع أرض زراعية مع التعويض عن سنوات الانتفاع ").repeated(12);
  dw::CaseRecordCardContent content{QColor(0xFF4A82B0), 1, longText, longText, QString(), QColor(0xFF2F8F5B), {}, {}};
  auto* card = new dw::CaseRecordCard(content, {}, nullptr, {});
  card->setFixedWidth(420);
  layout->addWidget(card);
  window->show();
  settle();
  auto* title = card->findChild<dw::ClampedLabel*>("record-title");
  ASSERT_NE(title, nullptr);
  const QStringList lines = title->shownLines(title->width());
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("..."))) << lines.last().toStdString();
  auto* subtitle = card->findChild<QLabel*>("record-subtitle");
  EXPECT_EQ(subtitle->text(), longText);
  EXPECT_TRUE(subtitle->wordWrap());
  // The title stops at two lines, so a taller subtitle shows that its whole text is laid out over
  // more lines than that.
  EXPECT_GT(subtitle->height(), title->height());
  auto* facts = card->findChild<QWidget*>("record-facts");
  // The container for the facts is still there when it is empty, so code that looks it up needs no
  // special case for a card without facts; no fact values or notes are made inside the card.
  ASSERT_NE(facts, nullptr);
  EXPECT_TRUE(card->findChildren<QLabel*>("record-fact-value").isEmpty());
  EXPECT_TRUE(card->findChildren<QWidget*>("record-note").isEmpty());
}

}  // namespace detail_panel_test
