// The worksheet screen driven offscreen against fake host callbacks whose answers the tests give:
// loading and its failures, ticking and assigning, saving, the kind filter, the layout's
// breakpoints, the other-works dialog and the view of the saved draft.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "desktop_workspace/src/worksheet_preview/break_row.h"
#include "desktop_workspace/src/worksheet_preview/other_works_dialog.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_preview.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

namespace dw = desktop_workspace;
using dw::Json;
using dw::TaskKind;
using corvel::testing::settleLayouts;
using corvel::testing::typeText;

namespace {

// The now callback reports this same day, so results do not depend on the machine's clock.
// Expected dates are written as offsets from it, such as kToday.addDays(-1) for yesterday.
const QDate kToday(2026, 12, 15);

// One host request that stays open until the test answers it. QPromise cannot be copied, so it
// sits behind a shared_ptr; a Pending can then move when its vector grows while the future already
// handed out keeps its link to the promise.
template <typename T>
struct Pending {
  std::shared_ptr<QPromise<T>> promise = std::make_shared<QPromise<T>>();
  // Starting the promise here marks the future as running from the moment the view receives it, so
  // the view sees a request in progress and not one already finished.
  Pending() { promise->start(); }
  QFuture<T> future() const { return promise->future(); }
  // The exception has to be stored before finish(), because a finished promise takes no further
  // outcome. The view meets it as a WorkspaceActionException carrying this message.
  void fail(const QString& message) {
    promise->setException(std::make_exception_ptr(dw::WorkspaceActionException(message)));
    promise->finish();
  }
};

// finish() comes last because it may run a continuation that asks the host again. That request is
// appended to the same vector, which can move its elements and leave `pending` dangling, so
// nothing reads it afterwards.
template <typename T>
void answer(Pending<T>& pending, T value) {
  pending.promise->addResult(std::move(value));
  pending.promise->finish();
}
// A request without a value has no result to add; finishing it is the whole success. Saves are
// answered through this overload.
inline void answer(Pending<void>& pending) { pending.promise->finish(); }

// The title is built from the id, so work("2", ...) is titled "عمل 2", and the expectations on
// notes and on dialog rows rely on that. Without a worker the entry counts as unassigned. Widget
// names and draft maps use the kind and the id together, as in "session-1".
dw::AgendaEntry work(const QString& id, TaskKind kind, std::optional<QString> worker = std::nullopt,
                     std::optional<QString> requirements = std::nullopt) {
  dw::AgendaEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = QStringLiteral("عمل ") + id;
  entry.workerId = std::move(worker);
  entry.requirements = std::move(requirements);
  return entry;
}

// Sets the entries alone; the other parts of the snapshot keep their defaults.
dw::DaySnapshot dayOf(std::vector<dw::AgendaEntry> entries) {
  dw::DaySnapshot day;
  day.entries = std::move(entries);
  return day;
}

// The two assistants spell user_type differently, one with an underscore and capitals and one in
// lower case with a space. The tests choose both by name, so both spellings have to produce a
// choice in the worker box.
QList<Json> lawyers() {
  return {Json::parse(R"({"id":3,"name":"سامي","user_type":"Assistant_Lawyer"})"),
          Json::parse(R"({"id":4,"name":"منى","user_type":"assistant lawyer"})"),
          Json::parse(R"({"id":5,"name":"المدير","user_type":"admin_lawyer"})")};
}

// Answers the date picker in place of a person.
class HeldDates : public dw::DateDialogs {
 public:
  // Kept from one pick to the next and empty at first, so a test sets it before pressing the
  // button that opens the picker.
  std::optional<QDate> next;
  QDate first, initial, last;
  // Answers inside the call, so the new date has already reached the view when the button's
  // click() returns. The three dates are kept for tests that check the range offered.
  void pickDate(QWidget*, QDate f, QDate i, QDate l, Answer answer) override {
    first = f;
    initial = i;
    last = l;
    answer(next);
  }
};

// Fixture for the screen and its fake host. Each host request appends a Pending and returns its
// future, so loads and saves stay open until a test answers them, usually through back() for the
// newest. The view works directly on draft_, which tests fill beforehand and read afterwards.
class WorksheetPreviewTest : public ::testing::Test {
 protected:
  // Zero margins make the view exactly as wide as the window, which the breakpoint widths depend
  // on. The right-to-left direction decides which of two neighbouring rows stands first. The
  // former date dialogs are kept so that TearDown can put them back.
  void SetUp() override {
    previousDates_ = dw::setDateDialogs(dates_);
    window_.setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(&window_, dw::workspaceTheme());
    new QVBoxLayout(&window_);
    window_.layout()->setContentsMargins(0, 0, 0, 0);
    window_.resize(1000, 900);
    window_.show();
  }
  // The view goes first, while the draft and the callbacks' captured fixture still exist. Left to
  // window_, it would outlive them: members are destroyed in reverse order and window_ is declared
  // before draft_ and the request lists.
  void TearDown() override {
    delete view_;
    dw::setDateDialogs(previousDates_);
  }

  // Builds a new view and leaves its requests unanswered, so a test can look at the loading state
  // or choose the order of the answers. prepared() goes further and answers them. Preparing mode
  // loads the day; viewing mode reads the draft without asking for it.
  dw::WorksheetPreview* open(bool preparing, QDate date = kToday, bool embedded = true) {
    dw::WorksheetPreviewConfig c;
    c.embedded = embedded;
    c.date = date;
    // A pointer and not a copy: a save or a recorded result shows up in draft_, and a test can
    // change draft_ under an open view.
    c.draft = &draft_;
    c.preparing = preparing;
    c.switchToPreparing = [this] { ++prepares_; };
    c.switchToViewing = [this] { ++views_; };
    // The id and the Pending are appended together, so rowAsks_[i] names the request held in
    // rowsPending_[i].
    c.screenRows = [this](const QString& id) {
      rowAsks_ << id;
      rowsPending_.emplace_back();
      return rowsPending_.back().future();
    };
    // dayAsks_ and days_ grow in step, so a test can count the loads, see which date each asked
    // for and answer them in a chosen order.
    c.worksheetDay = [this](const QDate& d) {
      dayAsks_ << d;
      days_.emplace_back();
      return days_.back().future();
    };
    // The kind is not recorded, so answers given here have to carry entries of the kind the test
    // picked.
    c.worksheetAllOf = [this](TaskKind) {
      allOf_.emplace_back();
      return allOf_.back().future();
    };
    // The items are kept as one compact JSON string, so comparing it checks key order, number
    // against string and explicit nulls as well as the values.
    c.saveWorksheet = [this](const QDate& d, const QList<Json>& items) {
      savedDates_ << d;
      Json list = Json::array();
      for (const Json& item : items) list.push_back(item);
      savedItems_ << QString::fromStdString(list.dump());
      saves_.emplace_back();
      return saves_.back().future();
    };
    c.now = [] { return QDateTime(kToday, QTime(9, 30)); };
    // A test may open more than one view. Deleting the earlier one first keeps it out of the
    // window's layout; its requests remain in the lists, which is why back() is used for the
    // newest.
    delete view_;
    view_ = new dw::WorksheetPreview(std::move(c));
    window_.layout()->addWidget(view_);
    settleLayouts();
    return view_;
  }

  // Opens in preparing mode and answers the day and the employees.
  dw::WorksheetPreview* prepared(std::vector<dw::AgendaEntry> entries, QList<Json> employees = lawyers()) {
    open(true);
    answer(days_.back(), dayOf(std::move(entries)));
    answer(rowsPending_.back(), std::move(employees));
    if (rowsPending_.size() == 1 && rowAsks_.size() == 2) answer(rowsPending_.back(), QList<Json>{});
    settleLayouts();
    return view_;
  }

  template <typename T = QWidget>
  T* find(const QString& name) const {
    return view_->findChild<T*>(name);
  }
  // Visibility is measured relative to the view, so it does not depend on the window being exposed
  // on a screen. Hidden widgets of the same name are skipped, and null means that none is showing,
  // which many tests check for.
  template <typename T = QWidget>
  T* shown(const QString& name) const {
    for (T* w : view_->findChildren<T*>(name))
      if (w->isVisibleTo(view_)) return w;
    return nullptr;
  }
  // Searches the whole window, not just the view. If several notes exist the last one found wins,
  // and with no note the text is empty.
  QString note() const {
    QString text;
    for (QLabel* label : window_.findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) text = label->text();
    return text;
  }
  QString tagText(const QString& name) const {
    auto* tag = shown<dw::Tag>(name);
    return tag ? tag->text() : QString();
  }
  // Clicks only when the box differs from the wanted state, so asking for the present state
  // changes nothing. A failed ASSERT here leaves this helper but not the calling test.
  void tick(const QString& key, bool on) {
    QCheckBox* box = shown<QCheckBox>(QStringLiteral("tick-") + key);
    ASSERT_TRUE(box) << key.toStdString();
    if (box->isChecked() != on) box->click();
    settleLayouts();
  }
  // The box's name carries the load number, so a box left from an earlier load is not matched:
  // after the first load the key session-2 gives "worker-1-session-2". An unknown name gives index
  // -1 and stops at the ASSERT_GE.
  void choose(const QString& key, const QString& name) {
    auto* box = shown<QComboBox>(QStringLiteral("worker-%1-%2").arg(view_->sheet().loadNumber()).arg(key));
    ASSERT_TRUE(box) << key.toStdString();
    const int index = box->findText(name);
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    emit box->activated(index);
    settleLayouts();
  }
  // Looks up the editor of the current load, as choose() does, and returns null when the row is
  // hidden or gone.
  QPlainTextEdit* requirementsOf(const QString& key) const {
    return shown<QPlainTextEdit>(QStringLiteral("requirements-%1-%2").arg(view_->sheet().loadNumber()).arg(key));
  }
  void press(const QString& name) {
    auto* b = shown<QAbstractButton>(name);
    ASSERT_TRUE(b) << name.toStdString();
    b->click();
    settleLayouts();
  }
  // Only the width varies between cases; the height stays at the 900 used in SetUp.
  void resizeTo(int width) {
    window_.resize(width, 900);
    settleLayouts();
  }

  QWidget window_;
  // A QPointer turns null when the view is destroyed, so the deletes in open() and TearDown never
  // meet a view that is already gone.
  QPointer<dw::WorksheetPreview> view_;
  dw::WorksheetDraft draft_;
  std::shared_ptr<HeldDates> dates_ = std::make_shared<HeldDates>();
  std::shared_ptr<dw::DateDialogs> previousDates_;
  // All requests stay in the order asked, which lets a test answer an older one after a newer one.
  std::vector<Pending<dw::DaySnapshot>> days_;
  std::vector<Pending<QList<Json>>> rowsPending_;
  std::vector<Pending<std::vector<dw::AgendaEntry>>> allOf_;
  std::vector<Pending<void>> saves_;
  QList<QDate> dayAsks_;
  QStringList rowAsks_;
  QList<QDate> savedDates_;
  QStringList savedItems_;
  // The two switch callbacks just count. The view is not reopened in the other mode, so a test can
  // press the same button again and read the total.
  int prepares_ = 0;
  int views_ = 0;
};

// Follows an empty day from loading to display. The view is opened on yesterday, and the date
// actually asked for shows that preparing never starts before today.
TEST_F(WorksheetPreviewTest, AnEmptyDayOffersOnlyTheTwoPickableSections) {
  open(true, kToday.addDays(-1));
  EXPECT_EQ(dayAsks_, QList<QDate>{kToday}) << "yesterday is prepared as today";
  EXPECT_TRUE(shown(QStringLiteral("worksheet-loading")));
  EXPECT_FALSE(shown(QStringLiteral("worksheet-save")));
  answer(days_.back(), dayOf({}));
  // An empty first answer makes the view ask a second time, under the id "employees". That request
  // is already appended when this call returns, so back() on the next line means the second
  // request and not this one.
  answer(rowsPending_.back(), QList<Json>{});
  answer(rowsPending_.back(), lawyers());
  settleLayouts();
  EXPECT_EQ(rowAsks_, (QStringList{"worksheetEmployees", "employees"}));
  EXPECT_FALSE(shown(QStringLiteral("worksheet-loading")));
  EXPECT_FALSE(shown(QStringLiteral("worksheet-filter"))) << "no entry: the badge alone";
  EXPECT_TRUE(shown(QStringLiteral("worksheet-day-badge")));
  EXPECT_EQ(tagText(QStringLiteral("worksheet-count")), QStringLiteral("0 عنصر محدد"));
  for (const char* kind : {"session", "expertSession", "reminder"})
    EXPECT_FALSE(shown(QStringLiteral("worksheet-section-") + kind)) << kind;
  for (const char* kind : {"administrative", "report"}) {
    QWidget* section = shown(QStringLiteral("worksheet-section-") + kind);
    ASSERT_TRUE(section) << kind;
    EXPECT_TRUE(section->findChild<QPushButton*>(QStringLiteral("pick-other-") + kind));
    bool emptyLine = false;
    // The empty-day line has no object name, so it is looked for by its text among the section's
    // labels.
    for (QLabel* label : section->findChildren<QLabel*>())
      emptyLine = emptyLine || label->text() == QStringLiteral("لا توجد أعمال لهذا اليوم، اختر عملًا آخر لإضافته.");
    EXPECT_TRUE(emptyLine) << kind;
  }
  ASSERT_TRUE(shown<QPushButton>(QStringLiteral("worksheet-save")));
  EXPECT_FALSE(shown<QPushButton>(QStringLiteral("worksheet-save"))->isEnabled());
  EXPECT_FALSE(shown(QStringLiteral("worksheet-unassigned")));
}

// The host's reason is left out of a load failure: the panel has its own heading and a plain
// invitation to retry. A failed save, by contrast, does quote the host.
TEST_F(WorksheetPreviewTest, AFailedLoadShowsTheErrorAndRetriesWithoutTheHostsMessage) {
  open(true);
  days_.back().fail(QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره"));
  settleLayouts();
  auto* panel = shown<dw::StatePanel>(QStringLiteral("worksheet-error"));
  ASSERT_TRUE(panel);
  QStringList texts;
  for (QLabel* label : panel->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("تعذّر تحميل الأعمال")));
  EXPECT_TRUE(texts.contains(QStringLiteral("أعد المحاولة.")));
  EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("لصاحب المكتب")));
  QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
  settleLayouts();
  // The retry sends a second day request instead of reusing the failed one, so the good answer
  // below goes to a new Pending.
  EXPECT_EQ(dayAsks_.size(), 2);
  EXPECT_TRUE(shown(QStringLiteral("worksheet-loading")));
  answer(days_.back(), dayOf({work("1", TaskKind::session)}));
  answer(rowsPending_.back(), lawyers());
  settleLayouts();
  EXPECT_TRUE(shown(QStringLiteral("worksheet-row-session-1")));
}

// Three loads take part: the first opening, the change to two days ahead and the change to three
// days ahead. The last two are answered in reverse, so the test fails if an answer is taken merely
// because it came last.
TEST_F(WorksheetPreviewTest, AChangeOfDateReloadsDropsTheSheetAndOutrunsTheEarlierAnswer) {
  prepared({work("1", TaskKind::session), work("2", TaskKind::administrative)});
  // Unticking one work and typing into the other leaves edits behind, so there is something for
  // the change of date to drop.
  tick(QStringLiteral("session-1"), false);
  typeText(requirementsOf(QStringLiteral("administrative-2")), QStringLiteral("إيداع"));
  dates_->next = kToday.addDays(2);
  auto* change = shown<QToolButton>(QStringLiteral("worksheet-change-date"));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->toolTip(), QStringLiteral("تغيير التاريخ"));
  change->click();
  settleLayouts();
  EXPECT_EQ(dates_->first, kToday);
  EXPECT_EQ(dates_->last, QDate(2100, 1, 1));
  // A second change while that load is out: only the newest may land.
  dates_->next = kToday.addDays(3);
  // The button is looked up again because the first change may have rebuilt the header.
  shown<QToolButton>(QStringLiteral("worksheet-change-date"))->click();
  settleLayouts();
  ASSERT_EQ(days_.size(), 3u);
  answer(days_[2], dayOf({work("9", TaskKind::session)}));
  answer(rowsPending_.back(), lawyers());
  // The answer for two days ahead arrives when the newer day has already landed. Its report 7 must
  // not appear beside or instead of session 9.
  answer(days_[1], dayOf({work("7", TaskKind::report)}));
  settleLayouts();
  EXPECT_EQ(view_->date(), kToday.addDays(3));
  EXPECT_TRUE(shown(QStringLiteral("worksheet-row-session-9")));
  EXPECT_FALSE(shown(QStringLiteral("worksheet-row-report-7")));
  EXPECT_FALSE(shown(QStringLiteral("worksheet-row-administrative-2")));
  EXPECT_TRUE(view_->sheet().isTicked(QStringLiteral("session-9")));
  // nullopt means that no text is held for the key at all, which is stronger than an empty text.
  EXPECT_EQ(view_->sheet().requirement(QStringLiteral("administrative-2")), std::nullopt);
}

// Traces a whole save: assign, type, send, confirm, then view. The draft starts with an old
// recorded key because a new sheet has to clear the results noted against the previous one.
TEST_F(WorksheetPreviewTest, ASavedSheetShowsTheDialogThenTheDraft) {
  draft_.recordedKeys = {QStringLiteral("old")};
  // No entry has a worker, so every assignable work starts ticked. The ids are one numeric and one
  // not, to show both forms in the saved JSON, and the reminder takes no assignee.
  prepared({work("17", TaskKind::session), work("tmp_1_2", TaskKind::report, std::nullopt, QStringLiteral("قديم")),
            work("4", TaskKind::reminder)});
  auto* save = shown<QPushButton>(QStringLiteral("worksheet-save"));
  ASSERT_TRUE(save);
  EXPECT_FALSE(save->isEnabled());
  QLabel* missing = shown<QLabel>(QStringLiteral("worksheet-unassigned"));
  ASSERT_TRUE(missing);
  // One session and one report are counted; the reminder is not, since it needs nobody assigned.
  EXPECT_EQ(missing->text(),
            QStringLiteral("اختار المكلّف لكل الأعمال المحددة عشان تقدر تنشئ الورقة — ناقص: الجلسات (1)، المحضرين (1)"));
  choose(QStringLiteral("session-17"), QStringLiteral("سامي"));
  choose(QStringLiteral("report-tmp_1_2"), QStringLiteral("منى"));
  EXPECT_TRUE(shown(QStringLiteral("assignee-chip-session-17")));
  QPlainTextEdit* notes = requirementsOf(QStringLiteral("report-tmp_1_2"));
  ASSERT_TRUE(notes);
  notes->clear();
  typeText(notes, QStringLiteral("إعلان"));
  // The same pointer proves that the editor survived the typing. A rebuild on each keystroke would
  // replace it and lose the cursor.
  EXPECT_EQ(requirementsOf(QStringLiteral("report-tmp_1_2")), notes) << "typing rebuilds nothing";
  EXPECT_FALSE(shown(QStringLiteral("worksheet-unassigned")));
  save = shown<QPushButton>(QStringLiteral("worksheet-save"));
  ASSERT_TRUE(save->isEnabled());
  save->click();
  settleLayouts();
  EXPECT_TRUE(view_->saving());
  EXPECT_FALSE(shown<QPushButton>(QStringLiteral("worksheet-save"))->isEnabled());
  EXPECT_TRUE(shown(QStringLiteral("worksheet-save-progress")));
  // click() does nothing on a disabled button, so the signal is emitted directly. This reaches the
  // save handler itself, which has to refuse while a save is running; one saved list is expected
  // below.
  emit shown<QPushButton>(QStringLiteral("worksheet-save"))->clicked();  // a second press sends nothing
  ASSERT_EQ(savedItems_.size(), 1);
  EXPECT_EQ(savedDates_, QList<QDate>{kToday});
  // "17" is sent as a number and "tmp_1_2" stays a string. The session sends its text under
  // requirements, null when there is none, while the report uses the type court_officer_report and
  // the key notes. The reminder is not sent.
  EXPECT_EQ(savedItems_[0],
            QStringLiteral(R"([{"item_type":"session","item_id":17,"worker_id":3,"requirements":null},)"
                           R"({"item_type":"court_officer_report","item_id":"tmp_1_2","worker_id":4,"notes":"إعلان"}])"));
  answer(saves_.back());
  settleLayouts();
  auto* dialog = window_.findChild<QMessageBox*>(QStringLiteral("worksheet-saved"));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("تم الحفظ"));
  EXPECT_EQ(dialog->text(), QStringLiteral("تم حفظ ورقة الشغل وتحديث البيانات بنجاح"));
  EXPECT_EQ(draft_.date, kToday);
  // All three entries reach the draft, including the reminder that was left out of the request.
  EXPECT_EQ(draft_.entries.size(), 3u);
  EXPECT_EQ(draft_.assigneeNames.value(QStringLiteral("session-17")), QStringLiteral("سامي"));
  EXPECT_TRUE(draft_.recordedKeys.isEmpty());
  EXPECT_EQ(views_, 0) << "the view follows the dialog";
  dialog->findChild<QPushButton*>(QStringLiteral("worksheet-saved-ok"))->click();
  settleLayouts();
  EXPECT_EQ(views_, 1);
}

// After a failure the sheet must be ready to send again: tick, worker and typed text are as
// before, the button is enabled and the draft has no date. Session 2 is ticked by hand because
// session 1 already has a worker, and then only assigned works start ticked.
TEST_F(WorksheetPreviewTest, AFailedSaveSaysWhyAndKeepsTheSheet) {
  prepared({work("1", TaskKind::session, "3", QStringLiteral("مذكرة")), work("2", TaskKind::session)});
  tick(QStringLiteral("session-2"), true);
  choose(QStringLiteral("session-2"), QStringLiteral("منى"));
  typeText(requirementsOf(QStringLiteral("session-2")), QStringLiteral("حضور"));
  press(QStringLiteral("worksheet-save"));
  saves_.back().fail(QStringLiteral("انتهت الجلسة"));
  settleLayouts();
  EXPECT_EQ(note(), QStringLiteral("فشل في حفظ ورقة الشغل: انتهت الجلسة"));
  EXPECT_FALSE(window_.findChild<QMessageBox*>(QStringLiteral("worksheet-saved")));
  EXPECT_FALSE(draft_.date.has_value());
  EXPECT_EQ(views_, 0);
  EXPECT_TRUE(shown<QPushButton>(QStringLiteral("worksheet-save"))->isEnabled());
  EXPECT_TRUE(shown<QCheckBox>(QStringLiteral("tick-session-2"))->isChecked());
  // The 1 in the name is the load number. It has not moved, so the failed save did not load the
  // day again.
  EXPECT_EQ(shown<QComboBox>(QStringLiteral("worker-1-session-2"))->currentText(), QStringLiteral("منى"));
  EXPECT_EQ(requirementsOf(QStringLiteral("session-2"))->toPlainText(), QStringLiteral("حضور"));
  EXPECT_EQ(requirementsOf(QStringLiteral("session-1"))->toPlainText(), QStringLiteral("مذكرة"));
}

// The filter changes what is seen, not what is selected. Reports and sessions are hidden in turn
// while the count, the missing-worker line and the saved list go on including them.
TEST_F(WorksheetPreviewTest, HiddenKindsStillCountAndAreSaved) {
  prepared({work("1", TaskKind::session), work("2", TaskKind::report, "3"), work("3", TaskKind::session, "4")});
  // Assigned day: only the assigned two are ticked.
  EXPECT_EQ(tagText(QStringLiteral("worksheet-count")), QStringLiteral("2 عنصر محدد"));
  tick(QStringLiteral("session-1"), true);
  press(QStringLiteral("filter-session"));
  settleLayouts();
  EXPECT_FALSE(shown(QStringLiteral("worksheet-section-session")));
  EXPECT_TRUE(shown(QStringLiteral("worksheet-section-report")));
  EXPECT_EQ(tagText(QStringLiteral("worksheet-count")), QStringLiteral("3 عنصر محدد"));
  ASSERT_TRUE(shown<QLabel>(QStringLiteral("worksheet-unassigned")));
  // The hidden session 1 is still the one named as missing a worker, so the user learns why saving
  // is blocked.
  EXPECT_TRUE(shown<QLabel>(QStringLiteral("worksheet-unassigned"))->text().endsWith(QStringLiteral("الجلسات (1)")));
  EXPECT_FALSE(shown<QPushButton>(QStringLiteral("filter-session"))->property("shown").toBool());
  // The session rows have to be visible again before choose(), which finds visible boxes only.
  press(QStringLiteral("worksheet-show-all"));
  settleLayouts();
  choose(QStringLiteral("session-1"), QStringLiteral("سامي"));
  press(QStringLiteral("filter-session"));
  press(QStringLiteral("filter-report"));
  settleLayouts();
  EXPECT_FALSE(shown(QStringLiteral("worksheet-row-report-2")));
  EXPECT_TRUE(shown(QStringLiteral("worksheet-section-administrative"))) << "an empty pickable kind has no chip";
  press(QStringLiteral("worksheet-save"));
  ASSERT_EQ(savedItems_.size(), 1);
  // The two sessions and the report are all sent although both kinds are filtered out, giving
  // three item_type keys.
  EXPECT_EQ(savedItems_[0].count(QStringLiteral("item_type")), 3);
}

// Each pair of widths stands on either side of one limit: 900 and 899 for the columns, 560 and 559
// for the day header. The panel goes the other way at 900, because two columns leave each row
// about half the width, while a single column at 899 has room for it side by side.
TEST_F(WorksheetPreviewTest, LayoutFollowsTheBreakpoints) {
  prepared({work("1", TaskKind::session), work("2", TaskKind::session)});
  struct Case {
    int width;
    int columns;
    bool headerBeside;
    bool panelBeside;
  };
  // The window is the view's width: the embedded screen adds no margin.
  for (const Case& c : {Case{900, 2, true, false}, Case{899, 1, true, true}, Case{560, 1, true, false},
                        Case{559, 1, false, false}}) {
    resizeTo(c.width);
    auto* grid = static_cast<dw::ColumnGridLayout*>(shown(QStringLiteral("worksheet-columns"))->layout());
    EXPECT_EQ(grid->columns(), c.columns) << c.width;
    EXPECT_EQ(shown<dw::BreakRow>(QStringLiteral("worksheet-day-header"))->sideBySide(), c.headerBeside) << c.width;
    // The assignment panel measures its own width, inside the row's padding and icon column.
    EXPECT_EQ(shown<dw::BreakRow>(QStringLiteral("assignment-session-1"))->sideBySide(), c.panelBeside) << c.width;
  }
  resizeTo(900);
  QWidget* first = shown(QStringLiteral("worksheet-row-session-1"));
  QWidget* second = shown(QStringLiteral("worksheet-row-session-2"));
  // Two columns share what is left after a gap of 14, so a container 880 wide would give rows of
  // (880 - 14) / 2 = 433.
  EXPECT_EQ(first->width(), (shown(QStringLiteral("worksheet-columns"))->width() - 14) / 2);
  EXPECT_EQ(first->y(), second->y());
  EXPECT_GT(first->x(), second->x()) << "reading order runs from the right";
}

// Tests the row by itself, without the fixture. The limit is the breakpoint times the scale and is
// inclusive: 620 at scale 1.25 gives 775, so 774 stacks and 775 stands side by side.
TEST(WorksheetBreakRow, StandsSideBySideFromItsBreakpointInDesignUnits) {
  struct Case {
    double breakpoint;
    double scale;
    int width;
    bool beside;
  };
  for (const Case& c : {Case{620, 1, 620, true}, Case{620, 1, 619, false}, Case{560, 1, 560, true},
                        Case{560, 1, 559, false}, Case{620, 1.25, 774, false}, Case{620, 1.25, 775, true}}) {
    dw::Metrics metrics;
    metrics.scale = c.scale;
    dw::BreakRow row(new QWidget, new QWidget, c.breakpoint, 1, 2, metrics);
    row.resize(c.width, 100);
    row.show();
    settleLayouts();
    EXPECT_EQ(row.sideBySide(), c.beside) << c.breakpoint << " " << c.width;
  }
}

// The host does return two employees, but neither can be assigned, so the view builds no worker
// box. The session remains ticked and unassigned, hence the line about missing workers stays.
TEST_F(WorksheetPreviewTest, WithoutAssignableEmployeesOnlyTheRequirementsShow) {
  prepared({work("1", TaskKind::session)}, {Json::parse(R"({"id":5,"name":"المدير","role":"Owner"})"),
                                           Json::parse(R"({"id":-1,"name":"منتظر"})")});
  // Searches hidden widgets too, so it proves that no box exists and not just that none is
  // showing.
  EXPECT_FALSE(view_->findChild<QComboBox*>());
  EXPECT_TRUE(requirementsOf(QStringLiteral("session-1")));
  EXPECT_TRUE(shown(QStringLiteral("worksheet-unassigned")));
}

// Worker 3 is in the employee list and 99 is not. An unknown worker still has to be visible to the
// user, so the chip falls back to the id.
TEST_F(WorksheetPreviewTest, TheAssigneeChipNamesTheWorkerOrShowsTheId) {
  prepared({work("1", TaskKind::session, "3"), work("2", TaskKind::session, "99")});
  auto chipText = [this](const QString& key) {
    QStringList texts;
    // The texts of all labels in the chip are joined, so extra wording beside the name would fail
    // the comparison.
    for (QLabel* label : shown(QStringLiteral("assignee-chip-") + key)->findChildren<QLabel*>()) texts << label->text();
    return texts.join(QString());
  };
  EXPECT_EQ(chipText(QStringLiteral("session-1")), QStringLiteral("سامي"));
  EXPECT_EQ(chipText(QStringLiteral("session-2")), QStringLiteral("99"));
  // A worker outside the choices leaves the field empty but counts as assigned.
  EXPECT_EQ(shown<QComboBox>(QStringLiteral("worker-1-session-2"))->currentIndex(), -1);
  EXPECT_FALSE(shown(QStringLiteral("worksheet-unassigned")));
}

// ---- Other works ----

dw::AgendaEntry dated(const QString& id, TaskKind kind, const QString& client, std::optional<QString> requirements = std::nullopt) {
  // All entries share one date, so rows differ by title and client. The dialog shows them as
  // title, line break, client and date, for example "عمل 5\nشركة النيل • 2026-11-02", without the
  // hour.
  dw::AgendaEntry entry = work(id, kind, std::nullopt, std::move(requirements));
  entry.client = client;
  entry.date = QDateTime(QDate(2026, 11, 2), QTime(10, 0));
  return entry;
}

// Helpers for the dialog. They read and tick through the model of currently visible rows, so row
// numbers count what the search leaves and not what the host returned.
class OtherWorksTest : public WorksheetPreviewTest {
 protected:
  // Finds the dialog by type under the view, so a former dialog must be destroyed before the next
  // pick or it could be returned instead. EXPECT is used because ASSERT needs a function that
  // returns void.
  dw::OtherWorksDialog* pick(const char* kind) {
    auto* button = shown<QPushButton>(QStringLiteral("pick-other-") + kind);
    EXPECT_TRUE(button);
    button->click();
    settleLayouts();
    return view_->findChild<dw::OtherWorksDialog*>();
  }
  QStringList listed(dw::OtherWorksDialog* dialog) const {
    QStringList rows;
    for (int i = 0; i < dialog->visible()->rowCount(); ++i) rows << dialog->visible()->index(i, 0).data().toString();
    return rows;
  }
  // Ticks through the model's check role with no mouse involved, so the row need not be scrolled
  // into view.
  void check(dw::OtherWorksDialog* dialog, int row) {
    dialog->visible()->setData(dialog->visible()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
  }
  QPushButton* addButton(dw::OtherWorksDialog* dialog) const {
    return dialog->findChild<QPushButton*>(QStringLiteral("other-works-add"));
  }
  // The dialog stacks its states as pages, and the object name of the current one tells whether it
  // is loading, failed, empty or listing.
  QWidget* page(dw::OtherWorksDialog* dialog) const {
    return dialog->findChild<QStackedWidget*>()->currentWidget();
  }
};

TEST_F(OtherWorksTest, OnlyAdministrativeAndReportSectionsOfferOtherWorks) {
  prepared({work("1", TaskKind::session), work("2", TaskKind::expertSession), work("3", TaskKind::reminder)});
  for (const char* kind : {"session", "expertSession", "reminder"}) {
    ASSERT_TRUE(shown(QStringLiteral("worksheet-section-") + kind)) << kind;
    EXPECT_FALSE(shown(QStringLiteral("worksheet-section-") + kind)->findChild<QPushButton*>()) << kind;
  }
  dw::OtherWorksDialog* dialog = pick("report");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("other-works-title"))->text(), QStringLiteral("اختر المحضرين"));
  EXPECT_EQ(dialog->size(), QSize(520, 420));
}

// Both works the host offers are already on the sheet. Once they are removed nothing is left, so
// the empty page shows and not a list with no rows.
TEST_F(OtherWorksTest, WorksAlreadyOnTheSheetAreNotOffered) {
  prepared({work("1", TaskKind::administrative), work("2", TaskKind::administrative)});
  dw::OtherWorksDialog* dialog = pick("administrative");
  EXPECT_EQ(page(dialog)->objectName(), QStringLiteral("other-works-loading"));
  answer(allOf_.back(), std::vector<dw::AgendaEntry>{work("1", TaskKind::administrative), work("2", TaskKind::administrative)});
  settleLayouts();
  EXPECT_EQ(page(dialog)->objectName(), QStringLiteral("other-works-empty"));
  EXPECT_EQ(addButton(dialog)->text(), QStringLiteral("إضافة (0)"));
  EXPECT_FALSE(addButton(dialog)->isEnabled());
}

// Work 1 is on the sheet and is dropped from the offer, which leaves 5 and 6 as rows 0 and 1. The
// choice belongs to the works and not to the rows on view: the search leaves one row, yet the
// button still counts two.
TEST_F(OtherWorksTest, ChosenWorksSurviveASearchAndJoinTheSheetTicked) {
  prepared({work("1", TaskKind::administrative, "3")});
  dw::OtherWorksDialog* dialog = pick("administrative");
  answer(allOf_.back(), std::vector<dw::AgendaEntry>{dated("1", TaskKind::administrative, "قديم"),
                                                    dated("5", TaskKind::administrative, "شركة النيل", QStringLiteral("إيداع")),
                                                    dated("6", TaskKind::administrative, "محمود")});
  settleLayouts();
  EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("عمل 5\nشركة النيل • 2026-11-02"), QStringLiteral("عمل 6\nمحمود • 2026-11-02")}));
  check(dialog, 0);
  check(dialog, 1);
  typeText(dialog->findChild<QLineEdit*>(), QStringLiteral("النيل"));
  EXPECT_EQ(listed(dialog).size(), 1);
  EXPECT_EQ(addButton(dialog)->text(), QStringLiteral("إضافة (2)"));
  addButton(dialog)->click();
  settleLayouts();
  EXPECT_TRUE(shown(QStringLiteral("worksheet-row-administrative-5")));
  // Work 6 was hidden by the search when the add button was pressed, and it still joins the sheet.
  EXPECT_TRUE(shown<QCheckBox>(QStringLiteral("tick-administrative-6"))->isChecked());
  EXPECT_EQ(requirementsOf(QStringLiteral("administrative-5"))->toPlainText(), QStringLiteral("إيداع"));
  EXPECT_EQ(requirementsOf(QStringLiteral("administrative-6"))->toPlainText(), QString());
  // Added works arrive without a worker. The load number in the name is still 1, so adding them
  // does not load the day again.
  EXPECT_EQ(shown<QComboBox>(QStringLiteral("worker-1-administrative-5"))->currentIndex(), -1);
  // Works 5 and 6 make the two; work 1 came with worker 3.
  EXPECT_TRUE(shown<QLabel>(QStringLiteral("worksheet-unassigned"))->text().endsWith(QStringLiteral("الأعمال الإدارية (2)")));
}

// Runs once for each way out. A work is ticked first, so leaving has a choice to discard.
TEST_F(OtherWorksTest, CancellingOrPressingOutsideChangesNothing) {
  prepared({});
  for (bool outside : {false, true}) {
    dw::OtherWorksDialog* dialog = pick("report");
    answer(allOf_.back(), std::vector<dw::AgendaEntry>{dated("5", TaskKind::report, "أ")});
    settleLayouts();
    check(dialog, 0);
    // A QPointer turns null once the dialog is destroyed, which separates a deleted dialog from
    // one that is merely hidden.
    QPointer<dw::OtherWorksDialog> alive(dialog);
    if (outside)
      QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(-20, -20));
    else
      dialog->findChild<QPushButton*>(QStringLiteral("other-works-cancel"))->click();
    settleLayouts();
    // A deletion by deleteLater() can still be waiting in the event queue here, so it is carried
    // out now. The next round of the loop also needs the old dialog gone for pick() to find the
    // new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << outside;
    EXPECT_FALSE(shown(QStringLiteral("worksheet-row-report-5"))) << outside;
    EXPECT_EQ(view_->sheet().tickedCount(), 0);
  }
}

// The search is typed while the failed page is showing. It has to outlast the retry and apply to
// the fresh answer: of the two works returned, only the one whose client matches is listed.
TEST_F(OtherWorksTest, ARetryAfterAFailureLoadsAgainUnderTheSearch) {
  prepared({});
  dw::OtherWorksDialog* dialog = pick("report");
  allOf_.back().fail(QStringLiteral("تجهيز ورقة الشغل لصاحب المكتب ومديره"));
  settleLayouts();
  EXPECT_EQ(page(dialog)->objectName(), QStringLiteral("other-works-failed"));
  typeText(dialog->findChild<QLineEdit*>(), QStringLiteral("محمود"));
  dialog->findChild<dw::StatePanel*>(QStringLiteral("other-works-failed"))->retryButton()->click();
  settleLayouts();
  EXPECT_EQ(page(dialog)->objectName(), QStringLiteral("other-works-loading"));
  answer(allOf_.back(), std::vector<dw::AgendaEntry>{dated("5", TaskKind::report, "أحمد"), dated("6", TaskKind::report, "محمود")});
  settleLayouts();
  EXPECT_EQ(page(dialog)->objectName(), QStringLiteral("other-works-list"));
  EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("عمل 6\nمحمود • 2026-11-02")});
}

// ---- The saved draft ----

class DraftViewTest : public WorksheetPreviewTest {
 protected:
  // Writes the draft directly instead of going through a save. Names are keyed by kind and id, as
  // in "session-1". Call it before open(), so that the view is built on this draft.
  void saveDraft(std::vector<dw::AgendaEntry> entries, QHash<QString, QString> names) {
    draft_.date = kToday;
    draft_.entries = std::move(entries);
    draft_.assigneeNames = std::move(names);
  }
  // The card must be showing. Only its visible labels are collected, so a text in a closed part of
  // the card does not count as shown.
  QStringList labelsOf(const QString& key) const {
    QStringList texts;
    for (QLabel* label : shown(QStringLiteral("card-") + key)->findChildren<QLabel*>())
      if (label->isVisibleTo(view_)) texts << label->text();
    return texts;
  }
};

// Entries are present in both rounds, so the date alone decides: with no date, or with tomorrow's,
// no card appears. Each round opens a new view and presses the button once, which makes two.
TEST_F(DraftViewTest, WithoutADraftForTheDayItOffersToPrepare) {
  for (std::optional<QDate> saved : {std::optional<QDate>(), std::optional<QDate>(kToday.addDays(1))}) {
    draft_.date = saved;
    draft_.entries = {work("1", TaskKind::session)};
    open(false);
    EXPECT_TRUE(dayAsks_.isEmpty()) << "viewing loads nothing";
    ASSERT_TRUE(shown(QStringLiteral("worksheet-no-draft")));
    EXPECT_FALSE(shown(QStringLiteral("card-session-1")));
    press(QStringLiteral("worksheet-prepare-preview"));
  }
  EXPECT_EQ(prepares_, 2);
}

// Covers three cases: a real name, a name made of spaces and no name at all. The last two both
// count as unassigned.
TEST_F(DraftViewTest, TheShareCheckFlagsCardsWithoutAnAssignee) {
  saveDraft({work("1", TaskKind::session), work("2", TaskKind::report), work("3", TaskKind::report)},
            {{QStringLiteral("session-1"), QStringLiteral("سامي")}, {QStringLiteral("report-2"), QStringLiteral("  ")}});
  open(false);
  EXPECT_TRUE(labelsOf(QStringLiteral("session-1")).contains(QStringLiteral("المكلّف بالتنفيذ: سامي")));
  // Cards are not marked when the view opens; the flags come with the attempt to share.
  EXPECT_FALSE(shown(QStringLiteral("unassigned-report-2")));
  press(QStringLiteral("worksheet-share-whatsapp"));
  settleLayouts();
  // Two cards lack a name, and the note gives the first in order, work 2.
  EXPECT_EQ(note(), QStringLiteral("كلّف بالعمل: عمل 2"));
  EXPECT_TRUE(shown(QStringLiteral("unassigned-report-2")));
  EXPECT_TRUE(shown(QStringLiteral("unassigned-report-3")));
  EXPECT_FALSE(shown(QStringLiteral("unassigned-session-1")));
  press(QStringLiteral("assign-report-3"));
  EXPECT_EQ(prepares_, 1);
  // Everyone named: no flag stays, and nothing is shared yet.
  draft_.assigneeNames.insert(QStringLiteral("report-2"), QStringLiteral("منى"));
  // The draft is changed under the open view. The second press has to read it afresh, and the view
  // must then take down the flags it raised before.
  draft_.assigneeNames.insert(QStringLiteral("report-3"), QStringLiteral("منى"));
  press(QStringLiteral("worksheet-share-whatsapp"));
  settleLayouts();
  EXPECT_EQ(note(), QStringLiteral("ستتمكن من مشاركة ورقة الشغل عبر واتساب كملف PDF عند الربط بالخادم."));
  EXPECT_FALSE(shown(QStringLiteral("unassigned-report-2")));
}

TEST_F(DraftViewTest, ShareWithoutADraftAsksForAssignmentsFirst) {
  open(false);
  press(QStringLiteral("worksheet-share-whatsapp"));
  EXPECT_EQ(note(), QStringLiteral("يرجى تكليف بالأعمال أولًا"));
}

// Twelve assigned sessions make the page taller than the window, and the one unassigned report
// comes after them. First the report is filtered out, so there is no visible card to scroll to;
// then it is shown and the view has to move.
TEST_F(DraftViewTest, AHiddenFirstFlaggedCardIsNamedButNotScrolledTo) {
  std::vector<dw::AgendaEntry> many;
  for (int i = 1; i <= 12; ++i) many.push_back(work(QString::number(i), TaskKind::session));
  many.push_back(work("99", TaskKind::report));
  QHash<QString, QString> names;
  for (int i = 1; i <= 12; ++i) names.insert(QStringLiteral("session-%1").arg(i), QStringLiteral("سامي"));
  saveDraft(many, names);
  // Opened as a screen of its own and not embedded, since the test needs the view's own scroll
  // area.
  open(false, kToday, false);
  auto* bar = view_->findChild<QScrollArea*>(QStringLiteral("worksheet-scroll"))->verticalScrollBar();
  // Without room to scroll the bar would stay at 0 whatever happened, and the check below would
  // prove nothing.
  ASSERT_GT(bar->maximum(), 0);
  press(QStringLiteral("filter-report"));
  settleLayouts();
  press(QStringLiteral("worksheet-share-whatsapp"));
  settleLayouts();
  // Scrolling may take a moment to begin or finish, so the bar is read only after a wait. Reading
  // it at once could miss a movement.
  QTest::qWait(350);
  EXPECT_EQ(note(), QStringLiteral("كلّف بالعمل: عمل 99"));
  EXPECT_EQ(bar->value(), 0);
  // Shown again, the flagged card is brought near the top.
  press(QStringLiteral("worksheet-show-all"));
  settleLayouts();
  press(QStringLiteral("worksheet-share-whatsapp"));
  QTest::qWait(400);
  EXPECT_GT(bar->value(), 0);
}

// Goes through the result form twice, first confirmed untouched and then filled in, and finishes
// by cancelling an edit. Each confirm is checked both in the draft and on the card.
TEST_F(DraftViewTest, RecordingAResultFillsTheDraft) {
  saveDraft({work("1", TaskKind::session), work("2", TaskKind::session)},
            {{QStringLiteral("session-1"), QStringLiteral("سامي")}, {QStringLiteral("session-2"), QStringLiteral("منى")}});
  // The entries have no requirements of their own, so the text expected on the card can only come
  // from this map.
  draft_.requirementTexts.insert(QStringLiteral("session-1"), QStringLiteral("مذكرة"));
  open(false);
  EXPECT_TRUE(shown(QStringLiteral("worksheet-draft-tag")));
  EXPECT_TRUE(labelsOf(QStringLiteral("session-1")).contains(QStringLiteral("مذكرة")));
  press(QStringLiteral("notify-session-1"));
  settleLayouts();
  EXPECT_EQ(shown<QPushButton>(QStringLiteral("notify-session-1"))->text(), QStringLiteral("تم الإشعار (معاينة)"));
  EXPECT_FALSE(shown<QPushButton>(QStringLiteral("notify-session-1"))->isEnabled());

  // Untouched confirm: attended, no outcome, no next date.
  press(QStringLiteral("open-result-session-1"));
  settleLayouts();
  EXPECT_TRUE(shown<QCheckBox>(QStringLiteral("attended-session-1"))->isChecked());
  press(QStringLiteral("confirm-result-session-1"));
  settleLayouts();
  EXPECT_TRUE(draft_.recordedKeys.contains(QStringLiteral("session-1")));
  EXPECT_EQ(draft_.attended.value(QStringLiteral("session-1")), true);
  EXPECT_EQ(draft_.resultTexts.value(QStringLiteral("session-1")), QString());
  // The key is present with an empty date, which records that the result was given without a next
  // date. A missing key would mean that nothing had been recorded.
  EXPECT_TRUE(draft_.nextDates.contains(QStringLiteral("session-1")));
  EXPECT_FALSE(draft_.nextDates.value(QStringLiteral("session-1")).has_value());
  EXPECT_TRUE(labelsOf(QStringLiteral("session-1")).contains(QStringLiteral("تم الحضور والتنفيذ")));
  // With no outcome the card leaves out the heading as well, instead of showing it over an empty
  // text.
  EXPECT_FALSE(labelsOf(QStringLiteral("session-1")).contains(QStringLiteral("القرار أو النتيجة")));
  EXPECT_FALSE(shown(QStringLiteral("result-next-session-1")));
  EXPECT_TRUE(shown(QStringLiteral("done-session-1")));

  // Not attended, with an outcome and a next date.
  press(QStringLiteral("open-result-session-2"));
  settleLayouts();
  shown<QCheckBox>(QStringLiteral("attended-session-2"))->click();
  typeText(shown<QPlainTextEdit>(QStringLiteral("outcome-session-2")), QStringLiteral("تأجيل"));
  dates_->next = QDate(2027, 1, 4);
  // HeldDates answers during this press, so the form already holds 4 January 2027 afterwards.
  press(QStringLiteral("next-date-session-2"));
  settleLayouts();
  // The next date may lie in the past, back to 2000, unlike the worksheet's own date, whose range
  // starts at today.
  EXPECT_EQ(dates_->first, QDate(2000, 1, 1));
  // The typed outcome was not yet confirmed when the date was picked, so it has to survive any
  // redrawing of the form.
  EXPECT_EQ(shown<QPlainTextEdit>(QStringLiteral("outcome-session-2"))->toPlainText(), QStringLiteral("تأجيل"));
  press(QStringLiteral("confirm-result-session-2"));
  settleLayouts();
  EXPECT_EQ(draft_.attended.value(QStringLiteral("session-2")), false);
  const QStringList second = labelsOf(QStringLiteral("session-2"));
  EXPECT_TRUE(second.contains(QStringLiteral("لم يتم الحضور")));
  EXPECT_TRUE(shown(QStringLiteral("result-absent-icon")));
  EXPECT_TRUE(second.contains(QStringLiteral("تأجيل")));
  EXPECT_TRUE(second.contains(QStringLiteral("الموعد الجاي: الاثنين، 4 يناير 2027")));

  // Editing reopens the form on the recorded values; cancelling leaves the draft as it was.
  press(QStringLiteral("edit-result-session-2"));
  settleLayouts();
  EXPECT_FALSE(shown<QCheckBox>(QStringLiteral("attended-session-2"))->isChecked());
  EXPECT_EQ(shown<QPlainTextEdit>(QStringLiteral("outcome-session-2"))->toPlainText(), QStringLiteral("تأجيل"));
  press(QStringLiteral("cancel-result-session-2"));
  settleLayouts();
  // Cancelling leads back to the button that opens the form, even though a result is recorded. The
  // draft still holds that result.
  EXPECT_TRUE(shown(QStringLiteral("open-result-session-2")));
  EXPECT_EQ(draft_.resultTexts.value(QStringLiteral("session-2")), QStringLiteral("تأجيل"));
}

}  // namespace
