// The session edit page and the sessions screen, offscreen against a server on 127.0.0.1.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "corvel/app/di/injection.h"
#include "corvel/features/sessions/presentation/pages/session_edit_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "tests/support/board_rows.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// value() is taken with no check that the text parsed, so pass only literals known to be valid
// JSON.
Json screensJson(const char* text) { return json::parse(std::string_view(text)).value(); }

// Every screen test starts from a signed-in Owner. That role matters later, where the board's add,
// edit and delete rights are all expected to be granted.
class SessionScreensTest : public SyncTest {
 protected:
  // The base fixture comes first, then the registered dependencies, then the session. A subclass
  // that adds its own replies must call this before creating a page.
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    const Json owner{{"id", 17}, {"name", "أحمد"}, {"email", "o@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                     {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("sync-token"), false));
  }
  // The object name belongs to the wrapper around a field, so the line edit is looked up inside
  // it. Neither lookup is checked: a wrong name dereferences null instead of failing an
  // expectation.
  static void type(QWidget* form, const QString& field, const QString& text) {
    form->findChild<QWidget*>(field)->findChild<QLineEdit*>()->setText(text);
  }
  // click() does nothing on a disabled button, so a save that appears to have no effect may mean
  // the button was disabled.
  static void save(QWidget* form) { form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click(); }
};

// --- Session edit page ----------------------------------------------------------------------------

struct TimeCase {
  const char* time;  // the row's session_time; nullptr: none
  // The period shown before anything is chosen, derived from the row's time: "10:30" gives the
  // morning entry, "05:00 PM" the evening one.
  const char* opensWith;
  const char* choose;  // nullptr: left as it opened
  // The session_time expected in the request: the row's original text when the period is
  // untouched, the chosen label once it has been changed.
  const char* sent;
};

class SessionEditTimes : public SessionScreensTest, public ::testing::WithParamInterface<TimeCase> {};

// Opening the page reduces an exact time to one of two periods. This guards against a save that
// only corrects the title also replacing "10:30" with the bare morning label.
TEST_P(SessionEditTimes, ThePeriodSendsTheRowsOwnTimeUntilItIsChanged) {
  server_.onJson("POST", "/api/sessions/edit", 200, Json{{"success", true}});
  Json row = screensJson(R"({"id": 41, "session_title": "جلسة", "session_date": "2026-12-20", "case_id": "12"})");
  // With a null time the key is left out of the row altogether, which is not the same as an empty
  // string.
  if (GetParam().time) row["session_time"] = GetParam().time;
  // The callback holds a reference to this, so it is declared before the page and outlives it. It
  // stays empty until the page reports, which keeps "not finished" apart from "finished without
  // saving".
  std::optional<bool> done;
  SessionEditPage page(row, false, [&](bool saved) { done = saved; });
  page.show();
  EXPECT_EQ(page.period(), QString::fromUtf8(GetParam().opensWith));
  if (GetParam().choose) {
    auto* box = page.findChild<QWidget*>(QStringLiteral("session-edit-period"))->findChild<QComboBox*>();
    box->setCurrentIndex(box->findText(QString::fromUtf8(GetParam().choose)));
    // setCurrentIndex() does not emit activated, which Qt reserves for a choice by the user, so
    // the signal is emitted by hand to imitate one.
    emit box->activated(box->currentIndex());
  }
  type(&page, QStringLiteral("session-edit-title"), QStringLiteral("عنوان مصحح"));
  save(&page);
  // Either outcome ends the wait, so a refused save fails at the next assertion with the page's
  // own message instead of running on until the wait gives up.
  waitUntil([&] { return done.has_value() || page.error(); });
  ASSERT_EQ(done, true) << qPrintable(page.error().value_or(QString()));
  const Json sent = server_.requestsTo("/api/sessions/edit").front().json();
  EXPECT_EQ(sent["session_time"], GetParam().sent);
  EXPECT_EQ(sent["session_title"], "عنوان مصحح");
  // The row holds the number 41, but the request carries the id as text.
  EXPECT_EQ(sent["id"], "41");
}

// The first two cases share a row: untouched it sends "10:30", and after choosing evening it sends
// the evening label. In the last, the page displays morning for a row without a time yet sends an
// empty string, so the displayed default is never saved as if it were chosen.
INSTANTIATE_TEST_SUITE_P(Rows, SessionEditTimes,
                         ::testing::Values(TimeCase{"10:30", "صباحي", nullptr, "10:30"},
                                           TimeCase{"10:30", "صباحي", "مسائي", "مسائي"},
                                           TimeCase{"05:00 PM", "مسائي", nullptr, "05:00 PM"},
                                           TimeCase{"مسائي", "مسائي", "صباحي", "صباحي"},
                                           TimeCase{nullptr, "صباحي", nullptr, ""}));

TEST_F(SessionScreensTest, ALockedDateStaysAndABlankTitleSendsNothing) {
  server_.onJson("POST", "/api/sessions/edit", 200, Json{{"success", true}});
  const Json row = screensJson(R"({"id": "41", "session_title": "جلسة", "session_date": "2026-12-20",
                                   "case_title": "إيجار", "client": "سارة"})");
  std::optional<bool> done;
  // The second argument locks the date. The field is then disabled and its caption says it can't
  // be changed.
  SessionEditPage page(row, true, [&](bool saved) { done = saved; });
  page.show();
  auto* date = page.findChild<dw::DecoratedField*>(QStringLiteral("session-edit-date"));
  ASSERT_TRUE(date);
  EXPECT_FALSE(date->findChild<QLineEdit*>()->isEnabled());
  EXPECT_TRUE(date->caption()->text().contains(QStringLiteral("تاريخ الجلسة (غير قابل للتعديل)")));

  type(&page, QStringLiteral("session-edit-title"), QString());
  save(&page);
  // Lets events already queued run before the checks, so a request posted to the event loop would
  // have a chance to show up.
  QCoreApplication::processEvents();
  EXPECT_EQ(page.findChild<dw::DecoratedField*>(QStringLiteral("session-edit-title"))->errorText(),
            QStringLiteral("عنوان الجلسة مطلوب"));
  EXPECT_FALSE(page.saving());
  EXPECT_TRUE(server_.requests().empty());

  // The same page is used again, which shows that a failed validation does not block a later save.
  type(&page, QStringLiteral("session-edit-title"), QStringLiteral("جلسة المرافعة"));
  save(&page);
  waitUntil([&] { return done.has_value() || page.error(); });
  ASSERT_EQ(done, true);
  // A locked date is still part of the request, with the row's own value.
  EXPECT_EQ(server_.requestsTo("/api/sessions/edit").front().json()["session_date"], "2026-12-20");
}

TEST_F(SessionScreensTest, ARefusalStaysOnThePageAndTheNextSaveClearsIt) {
  // The refusal arrives with HTTP status 200 and success set to false, so the page has to read the
  // body and not just the status.
  server_.onJson("POST", "/api/sessions/edit", 200, screensJson(R"({"success": false, "message": "الجلسة مقفلة"})"));
  std::optional<bool> done;
  SessionEditPage page(screensJson(R"({"id": 41, "session_title": "جلسة", "session_date": "2026-12-20"})"), false,
                       [&](bool saved) { done = saved; });
  page.show();
  save(&page);
  waitUntil([&] { return page.error().has_value(); });
  EXPECT_EQ(page.error(), QStringLiteral("الجلسة مقفلة"));
  EXPECT_FALSE(page.saving());
  EXPECT_FALSE(done.has_value());
  save(&page);
  // Checked straight after the click, with no wait between: the old message must go and saving
  // must begin before the second reply is handled.
  EXPECT_FALSE(page.error().has_value());
  EXPECT_TRUE(page.saving());
  // The second refusal has to arrive before Back is pressed, so that leaving is tested on an idle
  // page.
  waitUntil([&] { return page.error().has_value(); });
  page.findChild<QPushButton*>(QStringLiteral("entry-form-back"))->click();
  // Leaving reports false through the same callback that reports true after a save. The refusals
  // themselves did not call it.
  EXPECT_EQ(done, false);
}

// --- Sessions screen ---------------------------------------------------------------------------------

const char* kCourtSessions = R"({"data": [
  {"id": 1, "session_title": "أولى", "case_id": 4, "session_date": "2024-03-01"},
  {"id": 2, "session_title": "ثانية", "case_id": 4, "session_date": "2024-05-01"},
  {"id": 3, "session_title": "بلا قضية", "session_date": "2024-04-01"},
  {"id": 10, "session_nature": "جلسة تسوية", "case_id": 6, "session_date": "2024-01-01"},
  {"id": 11, "session_nature": "جلسة تسوية", "case_id": 6, "session_date": "2024-02-01"},
  {"id": 12, "session_nature": "جلسة تسوية", "case_id": 7, "session_date": "2024-02-01", "case_status_degree": "منتهية"},
  {"id": 20, "session_nature": "جلسة تحقيق", "case_id": 8, "session_date": "2024-01-05"},
  {"id": 21, "session_nature": "جلسة استئناف حبس", "case_id": 8, "session_date": "2024-01-10", "outcome": "حبس"},
  {"id": 22, "session_nature": "جلسة استئناف حبس", "case_id": 8, "session_date": "2024-01-20"},
  {"id": 30, "session_nature": "جلسة إحالة", "court_degree_type": "investigation", "case_id": 9, "session_date": "2024-01-02"}]})";

// Case 4 has a dated record, an earlier one with an outcome and one with neither date nor a usable
// title. Record 54 has no case at all. Numbering and titles are checked against these differences.
const char* kExpertSessions = R"({"data": [
  {"id": 51, "case_id": 4, "date": "2024-02-10", "title": "معاينة"},
  {"id": 52, "case_id": 4, "date": "2024-01-10", "title": "سابقة", "outcome": "تم"},
  {"id": 53, "case_id": 4, "title": " "},
  {"id": 54, "title": ""}]})";

class SessionsScreenTest : public SessionScreensTest {
 protected:
  void SetUp() override {
    SessionScreensTest::SetUp();
    server_.onJson("GET", "/api/sessions", 200, screensJson(kCourtSessions));
    server_.onJson("GET", "/api/expert-sessions", 200, screensJson(kExpertSessions));
  }
  // The page once both server lists are on the board and its rights are known.
  std::unique_ptr<SessionsPage> shownPage() {
    auto page = std::make_unique<SessionsPage>(std::nullopt);
    page->resize(1200, 800);
    page->show();
    // Ten rows are what remains of the fourteen records above: seven court sessions and three
    // expert ones. A change to either list that alters the number of visible rows must change this
    // count too, or the wait is never satisfied.
    waitUntil([&] { return !page->starting() && boardRows(*page).size() == 10; });
    return page;
  }
  // Ids are compared as text because court rows may hold numbers while expert rows use forms such
  // as "expert-51". An unknown id gives a null Json.
  static Json rowOf(const SessionsPage& page, const char* id) {
    for (const Json& row : boardRows(page))
      if (json::textForm(row["id"]) == QString::fromUtf8(id)) return row;
    return Json();
  }
  // Searches from the top-level window, so a note is found even if it is not a child of the page.
  static QStringList notes(QWidget* view) {
    QStringList shown;
    for (QLabel* label : view->window()->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
      shown << label->text();
    return shown;
  }
  template <typename T>
  static T waited(QFuture<T> future) {
    waitUntil([&] { return future.isFinished(); });
    // result() rethrows an exception stored in the future, so a failed action ends the test here.
    // QFuture<void> has no result(), so such futures are waited for by hand.
    return future.result();
  }
  template <typename T>
  static QString failureOf(QFuture<T> future) {
    waitUntil([&] { return future.isFinished(); });
    try {
      // Rethrows the stored failure without needing a result, so this also works for void futures.
      // The future has already finished, so the call does not block.
      future.waitForFinished();
      // A marker that matches no expected message, so an action that wrongly succeeds fails the
      // comparison.
      return QStringLiteral("<no failure>");
    } catch (const dw::WorkspaceActionException& e) {
      return e.message();
    }
  }
};

TEST_F(SessionsScreenTest, RowsGroupCardsNumberExpertsAndMarkEachCasesLatest) {
  auto page = shownPage();
  QStringList ids;
  QStringList latest;
  for (const Json& row : boardRows(*page)) {
    ids << json::textForm(row["id"]);
    // The key may be missing from a row, so it is tested before being read.
    if (row.contains("is_latest") && row["is_latest"] == true) latest << json::textForm(row["id"]);
  }
  // Of the settlement sessions in case 6, only the later, 11, remains. In case 8, 22 remains and
  // the older 21 does not, while 20 stays because its nature differs. Session 12, whose case is
  // marked as ended, and expert record 52, which has an outcome, are absent.
  EXPECT_EQ(ids, (QStringList{"1", "2", "3", "30", "11", "20", "22", "expert-51", "expert-53", "expert-54"}));
  // One row per case: 2 for case 4, 30 for case 9, 11 for case 6 and 22 for case 8. Session 3 has
  // no case and is not marked.
  EXPECT_EQ(latest, (QStringList{"2", "30", "11", "22"}));
  // Numbers run by date within a case, with undated records first: 53 is 1, 52 is 2 and 51 is 3.
  // Record 52 counts although it is not displayed. The blank title of 53 adds no suffix, and 54,
  // without a case, gets no number.
  EXPECT_EQ(rowOf(*page, "expert-51")["session_title"], "جلسة خبراء 3 — معاينة");
  EXPECT_EQ(rowOf(*page, "expert-53")["session_title"], "جلسة خبراء 1");
  EXPECT_EQ(rowOf(*page, "expert-54")["session_title"], "جلسة خبراء");
  EXPECT_EQ(rowOf(*page, "expert-51")["record_type"], "expert");
  EXPECT_TRUE(rowOf(*page, "expert-51")["outcome"].is_null());
  EXPECT_FALSE(rowOf(*page, "1").contains("record_type"));
  EXPECT_TRUE(rowOf(*page, "3")["case_id"].is_null());

  // Rebuilding for anything but a new list hands the board the same rows.
  const quint64 generation = page->rowsGeneration();
  // Opening and closing a form makes the page rebuild without new data, so the generation must
  // stay the same.
  page->edit(rowOf(*page, "3"));
  ASSERT_TRUE(page->openForm());
  page->openForm()->findChild<QPushButton*>(QStringLiteral("entry-form-back"))->click();
  waitUntil([&] { return !page->openForm(); });
  EXPECT_EQ(page->boardConfig().rowsGeneration, generation);
}

// Session 1 is followed by session 2 in case 4, so its date is locked. Session 2 is the latest
// there and session 3 has no case, so both stay editable.
TEST_F(SessionsScreenTest, EditingLocksTheDateOfAnEarlierSessionAndRefusesWhatItCannotOpen) {
  auto page = shownPage();
  const auto dateEnabled = [&] {
    return page->openForm()->findChild<QWidget*>(QStringLiteral("session-edit-date"))->findChild<QLineEdit*>()->isEnabled();
  };
  page->edit(rowOf(*page, "1"));
  ASSERT_TRUE(page->openForm());
  EXPECT_EQ(page->openForm()->objectName(), QStringLiteral("session-edit-1"));
  EXPECT_FALSE(dateEnabled());
  page->openForm()->findChild<QPushButton*>(QStringLiteral("entry-form-back"))->click();
  // The form does not have to be gone as soon as Back is clicked, so its closing is awaited before
  // another is opened.
  waitUntil([&] { return !page->openForm(); });

  for (const char* id : {"2", "3"}) {
    page->edit(rowOf(*page, id));
    ASSERT_TRUE(page->openForm());
    EXPECT_TRUE(dateEnabled()) << id;
    page->openForm()->findChild<QPushButton*>(QStringLiteral("entry-form-back"))->click();
    waitUntil([&] { return !page->openForm(); });
  }

  // An id starting with tmp_ stands for a session not yet uploaded. No form opens and a note gives
  // the reason.
  page->edit(screensJson(R"({"id": "tmp_1_2", "session_title": "معلقة"})"));
  EXPECT_FALSE(page->openForm());
  EXPECT_TRUE(notes(page.get()).contains(QStringLiteral("الجلسة لم تُرفع إلى الخادم بعد")));
  // Expert id 99 is not in the loaded list, so there is no record to edit and a note says so.
  page->edit(screensJson(R"({"id": "expert-99", "expert_id": "99", "record_type": "expert"})"));
  EXPECT_FALSE(page->openForm());
  EXPECT_TRUE(notes(page.get()).contains(QStringLiteral("جلسة الخبراء غير موجودة")));
}

TEST_F(SessionsScreenTest, BoardActionsReachTheServerAndReloadBothLists) {
  auto page = shownPage();
  server_.onJson("POST", "/api/sessions/update/2", 200, Json{{"success", true}});
  server_.onJson("DELETE", "/api/sessions/delete", 200, Json{{"success", true}});
  server_.onJson("POST", "/api/sessions/20/postpone-report", 200, Json{{"status", true}});
  dw::OfficeRecordsConfig config = page->boardConfig();
  ASSERT_TRUE(config.actions && config.saveDecision);
  EXPECT_TRUE(*config.actions->canAdd && *config.actions->canEdit && *config.actions->canDelete);  // the owner

  const Json decision = screensJson(R"({"session_id": "2", "outcome_type": "postponed", "outcome": "تأجيل",
                                        "next_session_date": "2024-06-01T00:00:00.000"})");
  QFuture<void> saved = config.saveDecision(rowOf(*page, "2"), decision);
  waitUntil([&] { return saved.isFinished(); });
  saved.waitForFinished();
  // Both sides are dumped to text to show that the decision reaches the server unaltered,
  // including the full timestamp in next_session_date.
  EXPECT_EQ(json::dump(server_.requestsTo(QStringLiteral("/api/sessions/update/2")).front().json()), json::dump(decision));

  // The wording depends on the kind of record, and the expert question quotes the numbered title
  // built for the board, not the server's raw one.
  EXPECT_EQ(waited(config.actions->deleteWarning(rowOf(*page, "expert-51"))),
            QStringLiteral("هل تريد حذف جلسة الخبراء «جلسة خبراء 3 — معاينة»؟"));
  EXPECT_EQ(waited(config.actions->deleteWarning(rowOf(*page, "1"))), QStringLiteral("هل تريد حذف الجلسة «أولى»؟"));

  // Taken before the delete and the postponement so that only later list requests count towards
  // the reloads awaited below.
  const size_t listsBefore = server_.requestsTo(QStringLiteral("/api/expert-sessions")).size();
  EXPECT_EQ(waited(config.actions->deleteRecord(rowOf(*page, "1"))), QStringLiteral("تم حذف الجلسة"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/delete")).front().json()["id"], "1");
  EXPECT_EQ(waited(config.actions->postponeReport(rowOf(*page, "20"), QStringLiteral("2024-07-01"), QString())),
            QStringLiteral("تم التأجيل لحين ورود التقرير وإضافة الجلسة الجديدة"));
  // Two more requests allow one reload for each of the two actions. The comparison is "at least",
  // so an extra reload does no harm.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/expert-sessions")).size() >= listsBefore + 2; });

  // An expert outcome without its action is refused before anything is sent.
  const size_t sent = server_.requests().size();
  // The outcome has a decision but no action, so the future must fail with the prompt to choose
  // one, and the request count must not move.
  EXPECT_EQ(failureOf(config.actions->saveSessionOutcome(rowOf(*page, "expert-51"),
                                                          screensJson(R"({"kind": "expert", "decision": "تم"})"))),
            QStringLiteral("اختر نوع الإجراء أولاً"));
  EXPECT_EQ(server_.requests().size(), sent);
}

}  // namespace
}  // namespace corvel::testing
