// The sessions screen inside the whole application: an owner signed in on real account files and
// a server on 127.0.0.1 that keeps the office's court and expert sessions.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/sessions/presentation/pages/expert_session_form_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "tests/app/owner_workspace.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/widget_driving.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Plays the server's store as well as the user's hand. answer() reads and changes court_ and
// experts_, so a list read again after a write shows what was saved, and the tests can tell a real
// reload from a change made on screen alone. On the board an expert session's id gets the prefix
// expert-, which keeps it apart from a court session with the same number.
class SessionsScreenAppTest : public OwnerWorkspaceTest {
 protected:
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    // Yesterday, counted from the current day, so the session is past its date whenever the test
    // runs.
    const QString due = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    court_ = parsed(R"([{"id": 7, "session_title": "جلسة مرافعة", "case_id": 4, "case_title": "نزاع إيجار"}])");
    court_[0]["session_date"] = due.toStdString();
    // Set after the base class's SetUp, so that this is the handler that stays.
    server_.handler = [this](const RecordedRequest& request) { return answer(request); };
  }
  // The office's court and expert sessions as the server keeps them; an added expert session
  // joins the list under the next id.
  std::optional<CannedAnswer> answer(const RecordedRequest& request) {
    const bool get = request.method == QLatin1String("GET");
    if (get && request.path == QLatin1String("/api/sessions")) return CannedAnswer::json(200, Json{{"data", court_}});
    if (get && request.path == QLatin1String("/api/expert-sessions")) return CannedAnswer::json(200, Json{{"data", experts_}});
    // The client's one case is case 4, the case of both sessions, so the form can pick it.
    if (get && request.path == QLatin1String("/api/allClientsWithCases"))
      return CannedAnswer::json(200, parsed(R"({"data": [{"id": 5, "name": "سارة", "type": "فرد",
          "cases": [{"id": 4, "case_title": "نزاع إيجار"}]}]})"));
    if (request.path == QLatin1String("/api/add/expertSessions")) {
      Json added = request.json();
      // Numbers the stored body as a server would: the first one added gets 9 and appears on the
      // board as expert-9.
      added["id"] = nextExpertId_++;
      experts_.push_back(added);
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    if (request.path.startsWith(QLatin1String("/api/sessions/update/"))) {
      // The id is the last part of the path, 7 in /api/sessions/update/7, and is compared as text
      // because the row holds a number. Of the posted fields just the outcome is taken over into
      // the row.
      for (Json& row : court_)
        if (keyOf(row, "id") == request.path.section(u'/', -1)) row["outcome"] = request.json()["outcome"];
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    // Has to come after the two writes above; placed earlier, it would report success for them
    // without keeping anything.
    if (!get) return CannedAnswer::json(200, Json{{"success", true}});
    return std::nullopt;
  }
  SessionsPage* openSessions() {
    WorkspaceScreen* screen = signInOwner();
    screen->root()->frame()->navigator().navigate(QStringLiteral("sessions"));
    SessionsPage* page = nullptr;
    // The page is looked up again on each round because it is created while the event loop runs.
    // Seeing expert-3 shows that the expert sessions have arrived too, not just the page. If the
    // page never appears the result is null, which is why callers check it.
    waitAt(__LINE__, [&] {
      page = app_->findChild<SessionsPage*>();
      return page && !page->starting() && ids(page->board()).contains(QStringLiteral("expert-3"));
    });
    return page;
  }
  // Empty text when no row is selected, so a comparison with an id simply fails.
  static QString selectedId(dw::OfficeRecordsDesign* board) {
    const Json* row = board->model().selectedRow();
    return row ? keyOf(*row, "id") : QString();
  }
  // Clicks the record's card in the list, as a user picks it.
  static void clickRecord(dw::OfficeRecordsDesign* board, const QString& id) {
    dw::RecordListModel* model = board->listModel();
    const dw::RowList rows = board->model().rows();
    for (int row = 0; row < model->rowCount(); ++row) {
      // The position in the list need not be the position among the board's rows; the list item's
      // rowIndex leads from one to the other.
      if (keyOf((*rows)[model->item(row).rowIndex], "id") != id) continue;
      QListView* view = board->listView();
      // Has to come before the click: visualRect is given in viewport coordinates, and the centre
      // of a card scrolled out of view would lie outside the viewport.
      view->scrollTo(model->index(row));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(row)).center());
      return;
    }
    ADD_FAILURE() << "no card for " << id.toStdString();
  }
  // Counts from the start of the server's record, so tests take the number before an action and
  // wait for it to grow.
  size_t reads(const char* path) const { return server_.requestsTo(QString::fromLatin1(path)).size(); }

  Json court_;
  Json experts_ = parsed(R"([{"id": 3, "case_id": 4, "title": "معاينة"}])");
  // Leaves a gap after 3, so the id expert-9 on the board can only have come from the server's
  // numbering.
  int nextExpertId_ = 9;
};

// Calls the board's save callback directly, without the decision panel, to show that the page
// passes the decision on as it got it.
TEST_F(SessionsScreenAppTest, ADuePostponementIsPostedUnchangedAndBothListsReload) {
  SessionsPage* page = openSessions();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ids(page->board()), (QStringList{"7", "expert-3"}));
  const dw::OfficeRecordsConfig config = page->boardConfig();
  ASSERT_TRUE(config.saveDecision && config.reload);
  const Json decision = parsed(R"({"session_id": "7", "outcome_type": "postponed", "outcome": "تأجيل",
      "next_session_date": "2027-01-10T00:00:00.000", "next_session_title": "جلسة مرافعة", "requirements": "مذكرة"})");
  QFuture<void> saved = config.saveDecision(rowOf(page->board(), QStringLiteral("7")), decision);
  // Waiting in the event loop first lets the request be served. The waitForFinished after it then
  // has nothing left to wait for, but rethrows an exception the save may have ended with.
  waitAt(__LINE__, [&] { return saved.isFinished(); });
  saved.waitForFinished();
  ASSERT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/7")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/7")).front().json(), decision);

  // The decision panel asks the board to reload after a save: both lists are read again.
  const size_t court = server_.requestsTo(QStringLiteral("/api/sessions")).size();
  const size_t experts = server_.requestsTo(QStringLiteral("/api/expert-sessions")).size();
  config.reload();
  // Opening the page has already read both lists, so the test looks for counts above those taken
  // just before, not for any read at all.
  waitAt(__LINE__, [&] {
    return server_.requestsTo(QStringLiteral("/api/sessions")).size() > court &&
           server_.requestsTo(QStringLiteral("/api/expert-sessions")).size() > experts;
  });
}

// The board's day pickers, answered at once.
struct AnsweringDays : dw::DateDialogs {
  // Ignores the dates it is offered and calls back before returning, so a click that opens the
  // picker has filled the field by the time the click is over.
  void pickDate(QWidget*, QDate, QDate, QDate, Answer answer) override { answer(QDate(2027, 1, 10)); }
};

TEST_F(SessionsScreenAppTest, APostponementRecordedInTheDecisionPanelIsPostedAsBuiltAndBothListsReload) {
  const std::shared_ptr<dw::DateDialogs> previous = dw::setDateDialogs(std::make_shared<AnsweringDays>());
  // The dialogs are shared by the whole process; the guard puts the earlier ones back even when an
  // ASSERT leaves the test early.
  const auto restore = qScopeGuard([previous] { dw::setDateDialogs(previous); });
  SessionsPage* page = openSessions();
  ASSERT_NE(page, nullptr);
  clickRecord(page->board(), QStringLiteral("7"));
  // The detail is drawn again once right after the pick; the user acts on the panel that stays.
  QPointer<dw::SessionDecisionPanel> panel;
  // The QPointer turns null if the panel is deleted during the 300 ms. The round then counts as
  // failed and the next one looks the panel up again, so the test goes on with a panel that has
  // outlived the redraw.
  waitAt(__LINE__, [&] {
    panel = page->board()->findChild<dw::SessionDecisionPanel*>(QStringLiteral("session-decision-7"));
    if (!panel || !panel->isVisible()) return false;
    QTest::qWait(300);
    return !panel.isNull();
  });
  panel->findChild<QAbstractButton*>(QStringLiteral("session-decision-tajil"))->click();
  auto* decision = panel->findChild<QPlainTextEdit*>(QStringLiteral("decision-field-decision"));
  ASSERT_NE(decision, nullptr);
  decision->setFocus();
  typeText(decision, QStringLiteral("للاطلاع"));
  // AnsweringDays answers within this click, so no wait is needed before the next field.
  QTest::mouseClick(panel->findChild<QLineEdit*>(QStringLiteral("decision-field-nextDate")), Qt::LeftButton);
  auto* requirements = panel->findChild<QPlainTextEdit*>(QStringLiteral("decision-field-requirements"));
  requirements->setFocus();
  typeText(requirements, QStringLiteral("مذكرة"));
  // Read before saving, because the save reloads the board and the panel may not outlast that. The
  // chosen day appears as midnight with milliseconds: 10 January 2027 becomes
  // 2027-01-10T00:00:00.000.
  const Json built = panel->payload();
  EXPECT_EQ(built, parsed(R"({"session_id": "7", "outcome_type": "tajil", "outcome": "تأجيل", "decision": "للاطلاع",
      "next_session_date": "2027-01-10T00:00:00.000", "requirements": "مذكرة"})"));

  // Taken before the click, so that reads set off by the save are counted as new.
  const size_t court = reads("/api/sessions");
  const size_t experts = reads("/api/expert-sessions");
  panel->findChild<QPushButton*>(QStringLiteral("session-decision-save"))->click();
  waitAt(__LINE__, [&] { return !server_.requestsTo(QStringLiteral("/api/sessions/update/7")).empty(); });
  const auto posted = server_.requestsTo(QStringLiteral("/api/sessions/update/7"));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted.front().json(), built);
  // Both lists are read again and the board shows the session with its decision.
  waitAt(__LINE__, [&] {
    // court_ starts without an outcome, and answer() fills it from the posted body, so the text on
    // the board proves the whole way round: post, store, read again, draw.
    return reads("/api/sessions") > court && reads("/api/expert-sessions") > experts &&
           keyOf(rowOf(page->board(), QStringLiteral("7")), "outcome") == QStringLiteral("تأجيل");
  });
}

TEST_F(SessionsScreenAppTest, AnExpertSessionAddedThroughItsFormIsSelectedOnTheBoard) {
  ScopedFakeDialogs dialogs;
  // The answers are set before the form opens; the date and time fields receive them instead of
  // showing a dialog.
  dialogs->dateAnswer = QDate(2027, 2, 1);
  dialogs->timeAnswer = QTime(11, 0);
  SessionsPage* page = openSessions();
  ASSERT_NE(page, nullptr);
  // The board has no add button on this screen; its add callback is how the form is asked for.
  const dw::OfficeRecordsConfig config = page->boardConfig();
  ASSERT_TRUE(config.actions && config.actions->add);
  config.actions->add(QStringLiteral("sessions"));
  auto* form = qobject_cast<ExpertSessionFormPage*>(page->openForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), QStringLiteral("expert-form-null"));
  EXPECT_FALSE(page->board()->isVisible());
  waitAt(__LINE__, [&] { return !form->loading(); });

  // Carries out pending deleteLater calls now, so that findChild below can't return a widget the
  // loading form has already replaced.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* picker = form->findChild<ClientCasePicker*>();
  ASSERT_NE(picker, nullptr);
  picker->searchField()->setFocus();
  typeText(picker->searchField(), QStringLiteral("سارة"));
  // The keys go to the completer's popup, not to the search field: Down marks the first suggestion
  // and Return takes it.
  QTest::keyClick(picker->completer()->popup(), Qt::Key_Down);
  QTest::keyClick(picker->completer()->popup(), Qt::Key_Return);
  ASSERT_NE(picker->caseField(), nullptr);
  picker->caseField()->setFocus();
  QTest::keyClick(picker->caseField(), Qt::Key_Down);
  EXPECT_EQ(form->chosenCaseId(), QStringLiteral("4"));
  // The object name belongs to the surrounding field; the editor that takes the text is a child
  // inside it.
  for (const char* field : {"expert-mission", "expert-requirements"}) {
    auto* edit = form->findChild<QWidget*>(QString::fromLatin1(field))->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    typeText(edit, QStringLiteral("معاينة العين"));
  }
  form->findChild<EntryDateField*>(QStringLiteral("expert-date"))->calendarButton()->click();
  QTest::mouseClick(form->findChild<EntryTimeField*>(QStringLiteral("expert-time"))->lineEdit(), Qt::LeftButton);
  // The time may arrive after the click has returned, and saving before that would send the form
  // without it.
  waitAt(__LINE__, [&] { return !form->input(ExpertSessionFormPage::time)->text().isEmpty(); });
  form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click();

  waitAt(__LINE__, [&] { return page->openForm() == nullptr; });
  const auto added = server_.requestsTo(QStringLiteral("/api/add/expertSessions"));
  ASSERT_EQ(added.size(), 1u);
  const Json body = added.front().json();
  // The case id is sent as text, although the server listed it as a number.
  EXPECT_EQ(body["case_id"], "4");
  // Nothing in this test enters a title; the form supplies it.
  EXPECT_EQ(body["title"], "إحالة للخبراء");
  EXPECT_EQ(body["date"], "2027-02-01");
  EXPECT_EQ(body["time"], "11:00");
  EXPECT_EQ(body["Mission"], "معاينة العين");
  // Back on the board, reloaded, with the new expert session chosen rather than the first row.
  waitAt(__LINE__, [&] { return page->board()->isVisible() && selectedId(page->board()) == QStringLiteral("expert-9"); });
  EXPECT_EQ(ids(page->board()), (QStringList{"7", "expert-3", "expert-9"}));
}

}  // namespace
}  // namespace corvel::testing
