// The cases screen inside the whole application, driven like a user: an owner signed in on real
// account files, a server on 127.0.0.1 that keeps the office's cases, and a connection the test
// cuts and restores.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "corvel/app/app.h"
#include "corvel/app/startup.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/cases/presentation/widgets/case_delete_dialog.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "corvel/core/models/user_model.h"
#include "corvel/features/cases/presentation/pages/case_wizard_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "desktop_workspace/src/case_wizard/case_creation_design.h"
#include "desktop_workspace/src/case_wizard/party_picker.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/documents_panel/add_document_dialog.h"
#include "desktop_workspace/src/documents_panel/documents_panel.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/app/owner_workspace.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/widget_driving.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// A key of a row as text; empty when absent.
QString field(const Json& row, const char* key) {
  // Ids are compared as text throughout: the number 4 in a row becomes "4" and can be matched with
  // a query value, a path segment or a string id in a request body.
  const Json* value = json::find(row, key);
  return value ? json::textForm(*value) : QString();
}

// Waits like waitUntil and names the line that waited too long.
template <typename Ready>
void waitAt(int line, Ready&& ready) {
  // The exception goes on after the failure is recorded, so the test stops here instead of using a
  // widget or value that did not arrive.
  try {
    waitUntil(std::forward<Ready>(ready));
  } catch (...) {
    ADD_FAILURE() << "waited in vain at line " << line;
    throw;
  }
}

template <typename T>
T awaited(QFuture<T> future) {
  // result() on an unfinished future blocks the thread, and with it the event loop that may have
  // to finish the work. That is why the end is polled first. An exception stored in the future is
  // rethrown by result().
  waitAt(__LINE__, [&] { return future.isFinished(); });
  return future.result();
}

// The office's cases as the server keeps them: listed, created, edited, archived and deleted.
class CaseOffice {
 public:
  explicit CaseOffice(TestServer& server) {
    // The handler captures this, so the object must stay at its address and live for as long as
    // requests can arrive.
    server.handler = [this](const RecordedRequest& request) { return answer(request); };
  }
  // Tests change this state directly, and the next request is answered from the changed value. A
  // page that already holds its rows shows the change after it reads again.
  Json cases = parse(R"([{"id": 4, "case_title": "نزاع إيجار", "court_degree_type": "أول درجة"},
                         {"id": 5, "case_title": "ريع أرض", "court_degree_type": "استئناف"},
                         {"id": 6, "case_title": "تعويض"}])");
  // Goes into the details answer of whichever case is asked for. Changing it between two reads
  // lets a test tell a saved copy from a fresh answer.
  QString liveSubject = QStringLiteral("من الخادم");
  QHash<QString, Json> sessionsOf;  // by case id
  // The first created case gets 100 and the second 101. Tests wait for titles such as "100:قضية
  // جديدة", so an additional create in a test would shift the ids they expect.
  int nextId = 100;
  int nextDocumentId = 500;  // apart from the cases' ids, so an upload never moves a case's id
  // One list for the whole office: the details of each case carry the same documents.
  Json documents = Json::array();

 private:
  // The first matching branch answers. The branch that accepts other non-GET requests has to stay
  // last, or it would swallow the edits, archives and deletes that change the list. A GET that no
  // branch knows yields nullopt and is left to the server.
  std::optional<CannedAnswer> answer(const RecordedRequest& request) {
    const QString path = request.path;
    if (request.method == QLatin1String("GET") && path == QLatin1String("/api/cases"))
      return CannedAnswer::json(200, Json{{"data", cases}});
    if (path == QLatin1String("/api/cases/details")) {
      const QString id = request.query.queryItemValue(QStringLiteral("id"));
      Json data = Json::object();
      // Only the row and its sessions depend on the id. The subject, court type, lawyer, parties
      // and documents are the same for each case. The assignments after the loop come second on
      // purpose, because copying the row replaces the whole "case" object.
      for (const Json& row : cases)
        if (field(row, "id") == id) data["case"] = row;
      data["case"]["subject"] = liveSubject.toStdString();
      data["case"]["court_type"] = "مدني";
      data["case"]["lawyer"] = "مدني";
      data["clients"] = parse(R"([{"id": 7, "name": "سارة", "type": "فرد", "role": "مدعية"}])");
      data["documents"] = documents;
      // The key is left out when no test set sessions for this case, rather than sent as an empty
      // list.
      if (sessionsOf.contains(id)) data["sessions"] = sessionsOf.value(id);
      data["opponents"] = parse(R"([{"id": 3, "name": "كريم", "role": "مدعى عليه"}])");
      return CannedAnswer::json(200, Json{{"data", data}}, 150);
    }
    if (path == QLatin1String("/api/add/clint_to_case/list"))
      return CannedAnswer::json(200, parse(R"({"data": {"clients": [{"id": 7, "name": "سارة", "type": "فرد"},
          {"id": 40, "name": "النور", "type": "شركة"}]}})"));
    if (request.method == QLatin1String("GET") && path == QLatin1String("/api/opponents"))
      return CannedAnswer::json(200, parse(R"({"data": [{"id": 3, "name": "كريم"}]})"));
    if (path == QLatin1String("/api/cases/degrees"))
      return CannedAnswer::json(200, parse(R"({"data": {"degrees": [{"court_degree_type": "أول درجة"},
          {"court_degree_type": "استئناف"}, {"court_degree_type": "نقض"}]}})"));
    // Shares its path with the list, so the method decides. The new row keeps only the id and
    // title, and a body without a title gives an empty one. The row is added to the list before
    // the answer, so a following list request already contains it.
    if (request.method == QLatin1String("POST") && path == QLatin1String("/api/cases")) {
      const Json body = request.json();
      const int id = nextId++;
      const Json row{{"id", id}, {"case_title", body.value("title", Json(""))}};
      cases.push_back(row);
      return CannedAnswer::json(200, Json{{"success", true}, {"data", {{"id", id}}}, {"cases", Json::array({row})}});
    }
    if (request.method == QLatin1String("POST") && path == QLatin1String("/api/add/case_doc")) {
      Json added = Json::object();
      added["id"] = nextDocumentId++;
      // The stored name is fixed and ignores the uploaded one. A test that sees مرفوع therefore
      // knows that the document came back from the server and is not a local copy.
      added["name"] = "مرفوع";
      added["type"] = "pdf";
      documents.push_back(added);
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    if (path == QLatin1String("/api/cases/edit")) {
      const Json body = request.json();
      // Only the title changes, and an unknown id leaves the list as it was while the answer still
      // reports success.
      for (Json& row : cases)
        if (field(row, "id") == field(body, "id")) row["case_title"] = body["title"];
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    // Acknowledged but not applied: sessionsOf stays as the test set it, so later details repeat
    // the old session. Tests check the recorded request instead.
    if (request.method == QLatin1String("POST") && path.startsWith(QLatin1String("/api/sessions/update/")))
      return CannedAnswer::json(200, Json{{"success", true}});
    if (path.startsWith(QLatin1String("/api/archive/cases/"))) {
      // The id is the last segment, so "/api/archive/cases/6" drops case 6.
      drop(path.section(u'/', -1));
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    if (path == QLatin1String("/api/cases/delete")) {
      drop(json::textForm(request.json()["id"]));
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    // Other writes, such as the postponed report and the employee's delete request, just succeed.
    // Tests look for them among the recorded requests.
    if (request.method != QLatin1String("GET")) return CannedAnswer::json(200, Json{{"success", true}});
    return std::nullopt;
  }
  void drop(const QString& id) {
    // Builds a new array rather than erasing while iterating. An unknown id leaves the same rows,
    // and duplicates of an id would all go.
    Json kept = Json::array();
    for (const Json& row : cases)
      if (field(row, "id") != id) kept.push_back(row);
    cases = kept;
  }
};

// A civil first-degree case that passes every check.
desktop_workspace::CaseWizardData newCase() {
  // Handed straight to the wizard's onSubmit by tests about what happens after saving, so they
  // need not walk through the steps.
  desktop_workspace::CaseWizardData data;
  data.caseType = QStringLiteral("مدني");
  data.degree = QStringLiteral("first");
  data.fields = {{"subject", "قضية جديدة"}, {"caseNumber", "9"}, {"year", "2026"}, {"courtName", "الجيزة"},
                 {"courtNumber", "2"}};
  data.clients = {parse(R"({"id": 7, "name": "سارة", "type": "فرد", "role": "مدعية"})")};
  data.opponents = {parse(R"({"id": 3, "name": "كريم", "role": "مدعى عليه"})")};
  return data;
}


// The day and hour pickers of the wizard, answered at once.
struct AnsweringDates : desktop_workspace::DateDialogs {
  // The answer is given inside the call, so the field is filled before the click that opened the
  // picker returns. The limits passed in are ignored. The dates and times that tests expect in
  // request bodies, such as "5/3/2026" and "09:30", come from these two values.
  void pickDate(QWidget*, QDate, QDate, QDate, Answer answer) override { answer(QDate(2026, 3, 5)); }
  void pickTime(QWidget*, QTime, TimeAnswer answer) override { answer(QTime(9, 30)); }
};

// A value anywhere in a JSON body, by key; null when absent.
Json deepFind(const Json& body, const std::string& key) {
  // Searches depth first, going through an entry's value before moving to the next entry. In
  // {"case": {"title": "a"}, "title": "b"} a search for title gives "a", so the key has to be
  // unambiguous in the body under test. A key that holds null looks the same as an absent one.
  if (body.is_object()) {
    for (auto it = body.begin(); it != body.end(); ++it) {
      if (it.key() == key) return it.value();
      if (Json found = deepFind(it.value(), key); !found.is_null()) return found;
    }
  }
  if (body.is_array())
    for (const Json& item : body)
      if (Json found = deepFind(item, key); !found.is_null()) return found;
  return Json();
}

// The wizard as a user's hand reaches it: by the keys of its controls.
class WizardHand {
 public:
  explicit WizardHand(QWidget* root) : root_(root) {}
  template <typename T = QWidget>
  T* find(const QString& name) {
    // Waits because a control may appear only after a page has loaded or a step has changed. A
    // wait that fails throws, so callers use the result without a null check. The lookup ignores
    // visibility.
    T* found = nullptr;
    waitAt(__LINE__, [&] { return (found = root_->findChild<T*>(name)) != nullptr; });
    return found;
  }
  // Below the fold in this window: click() presses it as a user who scrolled there would.
  void click(const QString& name) {
    auto* button = find<QAbstractButton>(name);
    // click() does nothing on a disabled button. Without this wait the press would be lost
    // silently and the test would fail at some later step.
    waitAt(__LINE__, [&] { return button->isEnabled(); });
    button->click();
    settleLayouts();
  }
  void type(const QString& name, const QString& text) {
    auto* edit = find<QLineEdit>(name);
    edit->setFocus();
    typeText(edit, text);
  }
  void choose(const QString& picker, const QString& query) {
    auto* shown = find<desktop_workspace::PartyPicker>(picker);
    // Before the list is ready there is nothing to search. The first result is then pressed, so
    // the query has to be specific enough to put the right party on top.
    waitAt(__LINE__, [&] { return shown->loadState() == desktop_workspace::PartyPicker::LoadState::ready; });
    typeText(shown->searchField(), query);
    shown->findChild<QPushButton*>(QStringLiteral("party-picker-result-0"))->click();
    settleLayouts();
  }
  void typeIn(const QString& picker, const QString& name, const QString& text) {
    // Looked up inside the picker because the clients' and opponents' pickers both number their
    // fields from 0. A search from the root for party-picker-role-0 could return the field of the
    // other picker. The assertion below leaves only this helper, not the test.
    auto* edit = find<desktop_workspace::PartyPicker>(picker)->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    typeText(edit, text);
  }
  // Parties with roles (and a fee for the client) and the court fields of the mandatory step.
  void fillMandatory(const QString& subject) {
    // Each party is chosen before its role is typed, because the role and fee fields are numbered
    // by chosen party: the suffix 0 is the first one picked.
    choose(QStringLiteral("case-clients-picker"), QStringLiteral("سارة"));
    typeIn(QStringLiteral("case-clients-picker"), QStringLiteral("party-picker-role-0"), QStringLiteral("مدعية"));
    typeIn(QStringLiteral("case-clients-picker"), QStringLiteral("party-picker-fee-0"), QStringLiteral("1500"));
    choose(QStringLiteral("case-opponents-picker"), QStringLiteral("كريم"));
    typeIn(QStringLiteral("case-opponents-picker"), QStringLiteral("party-picker-role-0"), QStringLiteral("مدعى عليه"));
    fillCourt(subject);
  }
  void fillCourt(const QString& subject) {
    // Kept apart from the parties because an appeal opens with the parties already filled in and
    // needs just these fields.
    type(QStringLiteral("case-field-caseNumber"), QStringLiteral("9"));
    type(QStringLiteral("case-field-year"), QStringLiteral("2026"));
    type(QStringLiteral("case-field-courtName"), QStringLiteral("الجيزة"));
    type(QStringLiteral("case-field-courtNumber"), QStringLiteral("2"));
    type(QStringLiteral("case-field-subject"), subject);
  }
  QString savedMessage() { return find<QLabel>(QStringLiteral("case-saved-message"))->text(); }

 private:
  QWidget* root_;
};

// Tests act through the page's widgets or its callbacks and then check two sides: the titles on
// the board and the requests the server recorded. The server's answers, the file dialogs and the
// date pickers are replaced when the fixture is constructed, before the application signs in.
class CasesScreenTest : public OwnerWorkspaceTest {
 protected:
  void TearDown() override {
    // The date dialogs are a process-wide setting, so the ones found at construction are put back.
    // Otherwise the next test would get these canned answers.
    desktop_workspace::setDateDialogs(previousDays_);
    OwnerWorkspaceTest::TearDown();
  }

  // The application with its own pages, the owner signed in and the cases screen open.
  CasesPage* openCases() {
    WorkspaceScreen* screen = signInOwner();
    // ASSERT macros cannot be used in a function that returns a value, so a failed sign-in is
    // recorded and null is returned. Each caller asserts on that pointer.
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->root()->frame()->navigator().navigate(QStringLiteral("cases"));
    CasesPage* page = nullptr;
    waitAt(__LINE__, [&] {
      // The page exists before its board does and may still be starting, so all three conditions
      // are needed before a test may touch the board.
      page = app_->findChild<CasesPage*>();
      return page && page->board() && !page->starting();
    });
    return page;
  }

  static QStringList titles(CasesPage* page) {
    QStringList shown;
    // rows() can be null, which gives an empty list here just as a board without cases does.
    // Entries have the form "4:نزاع إيجار", so one string checks id and title together.
    const desktop_workspace::RowList rows = page->board()->model().rows();
    if (rows)
      for (const Json& row : *rows) shown << field(row, "id") + u':' + field(row, "case_title");
    return shown;
  }
  static void waitForTitles(CasesPage* page, const std::function<bool(const QStringList&)>& ready,
                            int line = __builtin_LINE()) {
    // Keeps the last titles seen so that the failure can show what the board held. The default
    // argument __builtin_LINE() is evaluated at the call, so the reported line is the test's and
    // not this helper's.
    QStringList last;
    try {
      waitUntil([&] { return ready(last = titles(page)); });
    } catch (...) {
      ADD_FAILURE() << "waited in vain at line " << line << ", showing: " << last.join(u',').toStdString();
      throw;
    }
  }
  static Json rowOf(CasesPage* page, const QString& id) {
    // Dereferences the rows without a check, so call it after a wait has shown that they are
    // loaded. An id that is not on the board gives a null Json.
    for (const Json& row : *page->board()->model().rows())
      if (field(row, "id") == id) return row;
    return Json();
  }
  static void clickRecord(CasesPage* page, const QString& id) {
    desktop_workspace::OfficeRecordsDesign* board = page->board();
    desktop_workspace::RecordListModel* model = board->listModel();
    const desktop_workspace::RowList rows = board->model().rows();
    for (int row = 0; row < model->rowCount(); ++row) {
      // A position in the list is not an index into the rows: each list item carries its own
      // rowIndex. Comparing row with the data directly could click another case.
      if (field((*rows)[model->item(row).rowIndex], "id") != id) continue;
      QListView* view = board->listView();
      // A record outside the viewport has a rectangle outside it too, and the click would miss.
      // Scrolling has to come before visualRect is read.
      view->scrollTo(model->index(row));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(row)).center());
      return;
    }
    ADD_FAILURE() << "no record " << id.toStdString();
  }
  static void openCaseTab(CasesPage* page, const QString& title) {
    waitAt(__LINE__, [&] {
      // The tabs are searched afresh on each poll, as they appear with the details. The click sits
      // inside the condition but happens once, because true is returned right after it. The text
      // alone is not enough: the name prefix and visibility rule out other buttons with the same
      // caption.
      for (auto* chip : page->findChildren<QAbstractButton*>())
        if (chip->objectName().startsWith(QStringLiteral("office-tab-")) && chip->text() == title && chip->isVisible()) {
          QTest::mouseClick(chip, Qt::LeftButton);
          return true;
        }
      return false;
    });
  }
  static void clickShown(QWidget* root, const QString& key) {
    QTest::qWait(400);  // the live details replace the stored copy first
    QAbstractButton* button = nullptr;
    // The button is looked up after the pause, so the pointer belongs to the widgets built from
    // the live details and not to ones that were replaced.
    waitAt(__LINE__, [&] { return (button = root->findChild<QAbstractButton*>(key)) != nullptr; });
    button->click();
  }
  // Tests take this count just before a save and wait for it to grow, which proves that the case
  // was read again because of the save and not while it was being opened.
  size_t detailReads(const QString& caseId) const {
    size_t count = 0;
    for (const auto& request : server_.requestsTo(QStringLiteral("/api/cases/details")))
      if (request.query.queryItemValue(QStringLiteral("id")) == caseId) ++count;
    return count;
  }
  // Saves the first opened edit page with the new title.
  static void editTitle(CasesPage* page, const QString& id, const QString& title) {
    // Only the id is passed in; the page loads the rest itself. Setting the title before loading
    // has ended could be overwritten by the loaded one.
    page->openEdit(Json{{"id", id.toStdString()}});
    CaseEditPage* edit = nullptr;
    waitAt(__LINE__, [&] {
      edit = page->findChild<CaseEditPage*>();
      return edit && !edit->loading();
    });
    edit->holder()->titleController()->setText(title);
    // Below the fold in this window: click() presses it as a user who scrolled there would.
    edit->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click();
    // A successful save returns to the board and may destroy the edit page, so it is watched
    // through a QPointer. The wait ends on either outcome, and an error then fails with its own
    // text instead of as a wait in vain.
    const QPointer<CaseEditPage> shown(edit);
    waitAt(__LINE__, [&] { return page->mode() == CasesPage::Mode::board || (shown && shown->error()); });
    EXPECT_TRUE(!shown || !shown->error()) << qPrintable(shown->error().value_or(QString()));
    bool said = false;
    // The notes belong to the window rather than the page, and several may exist at once, so one
    // with the right text is enough.
    for (QLabel* note : page->window()->findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName)))
      said = said || note->text() == QStringLiteral("تم تعديل القضية");
    EXPECT_TRUE(said);
  }

  // The wizard page the cases screen shows now.
  CaseWizardPage* wizardPage() {
    CaseWizardPage* shown = nullptr;
    // The page alone is not enough: its wizard may be created later, and callers reach for the
    // controls inside it.
    waitAt(__LINE__, [&] {
      shown = app_->findChild<CaseWizardPage*>();
      return shown && shown->wizard();
    });
    return shown;
  }
  // A civil first-degree case with an evening session and a named PDF, saved through the steps.
  void addCivilCase(WizardHand& hand, const QString& subject, const QString& pdf) {
    // The order follows the wizard: type, degree, mandatory fields, session, documents, save. The
    // method returns right after pressing save, so the caller waits for the saved message itself.
    hand.click(QStringLiteral("case-type-مدني"));
    hand.click(QStringLiteral("case-degree-first"));
    hand.fillMandatory(subject);
    // Pressed twice: the step between the mandatory fields and the session is passed without
    // filling anything in.
    hand.click(QStringLiteral("case-next"));
    hand.click(QStringLiteral("case-next"));
    hand.type(QStringLiteral("case-field-sessionTitle"), QStringLiteral("أولى"));
    // The date field opens the picker on a click, and AnsweringDates fills in 5 March 2026 at
    // once.
    QTest::mouseClick(hand.find<QLineEdit>(QStringLiteral("case-field-sessionDate")), Qt::LeftButton);
    hand.click(QStringLiteral("case-period-مسائي"));
    hand.click(QStringLiteral("case-next"));
    // Set before the attach button is pressed, because the fake dialog answers with it as soon as
    // it is asked.
    files_->openAnswer = {pdf};
    hand.click(QStringLiteral("case-wizard-attach"));
    hand.type(QStringLiteral("case-doc-name-0"), QStringLiteral("عقد الإيجار"));
    hand.click(QStringLiteral("case-next"));
    hand.click(QStringLiteral("case-wizard-save"));
  }
  Json lastCreate() const {
    // Reading the list uses the same path, so the method filters out the GETs. The last POST wins,
    // and without one the body stays null, in which deepFind finds nothing.
    Json body;
    for (const auto& request : server_.requestsTo(QStringLiteral("/api/cases")))
      if (request.method == QLatin1String("POST")) body = request.json();
    return body;
  }

  size_t creates() const {
    size_t count = 0;
    for (const auto& request : server_.requestsTo(QStringLiteral("/api/cases")))
      if (request.method == QLatin1String("POST")) ++count;
    return count;
  }

  // The server belongs to the base class, so it exists before this member takes over its handler
  // and outlives it.
  CaseOffice office_{server_};
  ScopedFakeDialogs files_;
  std::shared_ptr<desktop_workspace::DateDialogs> days_ = std::make_shared<AnsweringDates>();
  // Declared after days_ because members are initialised in declaration order: this line installs
  // days_ and keeps what was installed before, for TearDown.
  std::shared_ptr<desktop_workspace::DateDialogs> previousDays_ = desktop_workspace::setDateDialogs(days_);
};

TEST_F(CasesScreenTest, TheServersCasesWithSavedThenLiveDetailsAndAnOfflineAddReplayed) {
  // Seen once before: its saved copy shows first, then the server's answer.
  office_.liveSubject = QStringLiteral("محفوظ");
  // Read through the use case before the page opens, so the device already holds a copy with محفوظ
  // when the server's subject changes below.
  ASSERT_TRUE(runSync(di::Registry::instance().get<CasesUseCases>()->details(QStringLiteral("4"))).isSuccess());
  office_.liveSubject = QStringLiteral("من الخادم");

  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("4:نزاع إيجار")); });
  clickRecord(page, QStringLiteral("4"));
  desktop_workspace::RecordDetailPanel* panel = page->board()->detailPanel();
  // Records each change of subject, so the test checks the order, saved copy first and then the
  // live answer, and not just the final state.
  QStringList seen;
  waitAt(__LINE__, [&] {
    const QString subject =
        panel->shownDetail() ? field(panel->shownDetail()->value("case", Json::object()), "subject") : QString();
    if (!subject.isEmpty() && (seen.isEmpty() || seen.back() != subject)) seen << subject;
    return subject == QStringLiteral("من الخادم");
  });
  EXPECT_EQ(seen, (QStringList{QStringLiteral("محفوظ"), QStringLiteral("من الخادم")}));

  // Added offline: kept with its document, shown as waiting, then sent when the connection returns.
  setOnline(false);
  page->openWizard(std::nullopt);
  auto* wizard = page->findChild<CaseWizardPage*>();
  ASSERT_NE(wizard, nullptr);
  desktop_workspace::CaseWizardData data = newCase();
  // The pair is the file and its display name. pending_documents below shows that name, عقد, and
  // not contract.pdf.
  data.documents = {{userFile(QStringLiteral("contract.pdf")), QStringLiteral("عقد")}};
  EXPECT_EQ(awaited(wizard->inputs().onSubmit(data)).message,
            QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"));
  wizard->inputs().onClose();
  QString tempId;
  waitAt(__LINE__, [&] {
    // A case that waits to be sent has a temporary id. The part before the first colon of the
    // title text is that id, which rowOf then looks up.
    for (const QString& shown : titles(page))
      if (shown.startsWith(QStringLiteral("tmp_"))) tempId = shown.section(u':', 0, 0);
    return !tempId.isEmpty();
  });
  const Json waiting = awaited(page->details(rowOf(page, tempId)));
  EXPECT_EQ(waiting["pending_status"], "محفوظة على الجهاز — تُرفع عند عودة الاتصال");
  EXPECT_EQ(waiting["pending_documents"], "عقد");
  EXPECT_TRUE(creates() == 0);

  setOnline(true);
  flush();
  waitForTitles(page, [](const QStringList& t) {
    // Both conditions matter: the case must arrive under the server's id 100, and its temporary
    // row must go, or the board would list it twice.
    return t.contains(QStringLiteral("100:قضية جديدة")) &&
           std::none_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith(QStringLiteral("tmp_")); });
  });
  // Exactly one upload shows that the document kept offline was sent along with the case and not
  // repeated.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/add/case_doc")).size(), 1u);
}

TEST_F(CasesScreenTest, ACasesDocumentsTabUploadsThroughTheDialog) {
  office_.documents = parse(R"([{"id": 1, "name": "صحيفة الدعوى", "type": "pdf"}])");
  ScopedFakeDialogs dialogs;
  dialogs->openAnswer = {userFile(QStringLiteral("contract.pdf"))};
  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("4:نزاع إيجار")); });
  clickRecord(page, QStringLiteral("4"));
  desktop_workspace::RecordDetailPanel* panel = page->board()->detailPanel();
  // The tabs are searched just once below, without waiting, so the details have to be in place
  // first.
  waitAt(__LINE__, [&] { return panel->shownDetail() && panel->shownDetail()->contains("documents"); });
  QAbstractButton* tab = nullptr;
  for (auto* button : panel->findChildren<QAbstractButton*>())
    if (button->text() == QStringLiteral("المستندات")) tab = button;
  ASSERT_NE(tab, nullptr);
  tab->click();
  desktop_workspace::DocumentsPanel* documents = nullptr;
  waitAt(__LINE__, [&] {
    // The panel's name carries the case id. One document means that the server's list has arrived,
    // which is the baseline for the count of two after the upload.
    documents = panel->findChild<desktop_workspace::DocumentsPanel*>(QStringLiteral("documents-cases-4"));
    return documents && documents->documents().size() == 1;
  });
  ASSERT_TRUE(documents->actions() && documents->actions()->upload);

  documents->openAddDialog();
  auto* dialog = documents->findChild<desktop_workspace::AddDocumentDialog*>();
  ASSERT_NE(dialog, nullptr);
  dialog->pick();
  waitAt(__LINE__, [&] { return dialog->pickedFile().has_value(); });
  // The surrounding spaces are there to be trimmed: the request body is checked for the bare name.
  dialog->nameField()->setText(QStringLiteral("  عقد الإيجار  "));
  dialog->findChild<QPushButton*>(QStringLiteral("add-document-save"))->click();
  // The upload's answer carries no document, so the second entry comes from reading the case
  // again. That is why its name is the server's مرفوع and not the one typed here.
  waitAt(__LINE__, [&] { return !documents->busy() && documents->documents().size() == 2; });
  EXPECT_EQ(documents->documents().last().name, QStringLiteral("مرفوع"));
  EXPECT_FALSE(documents->documents().last().local);
  const auto uploads = server_.requestsTo(QStringLiteral("/api/add/case_doc"));
  ASSERT_EQ(uploads.size(), 1u);
  const QByteArray body = uploads[0].body;
  // In a multipart body the value stands between a blank line and a line break. Matching both ends
  // pins it to exactly 4, so a value such as 40 would fail.
  EXPECT_TRUE(body.contains("name=\"case_id\"\r\n\r\n4\r\n")) << body.left(600).toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral("name=\"document_name\"\r\n\r\nعقد الإيجار\r\n").toUtf8()));
  EXPECT_TRUE(body.contains("filename=\"contract.pdf\""));
  EXPECT_TRUE(body.contains("%PDF-1.4 test"));
}

TEST_F(CasesScreenTest, ASessionDecisionReachesTheSeamAndADetentionIsAppealedInTheEmbeddedPanel) {
  // The session is dated on the day of the run, so it does not turn into a past or future one
  // depending on when the test is run.
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  office_.cases.push_back(parse(R"({"id": 8, "case_title": "تحقيق نيابة", "court_degree_type": "investigation"})"));
  Json due = parse(R"([{"id": 11, "type": "جلسة محكمة", "status": "مجدولة", "agenda": "المرافعة"}])");
  due[0]["date"] = today;
  office_.sessionsOf.insert(QStringLiteral("4"), due);
  office_.sessionsOf.insert(QStringLiteral("8"), parse(R"([{"id": 12, "type": "جلسة تحقيق", "date": "2026-01-10",
      "status": "منتهية", "outcome": "حبس", "outcome_type": "detention"}])"));

  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("8:تحقيق نيابة")); });

  // A decision recorded from the case file reaches the server through the sessions' use cases.
  clickRecord(page, QStringLiteral("4"));
  openCaseTab(page, QStringLiteral("الجلسات"));
  clickShown(page, QStringLiteral("case-session-record-11"));
  // Recording may replace or remove the panel, so it is held by a QPointer. The last wait of this
  // part accepts a panel that is gone as well as one that shows the recorded decision.
  QPointer<desktop_workspace::SessionDecisionPanel> decision;
  waitAt(__LINE__, [&] {
    return (decision = page->findChild<desktop_workspace::SessionDecisionPanel*>("session-decision-11")) != nullptr;
  });
  EXPECT_FALSE(decision->showsRecorded());
  clickShown(decision, QStringLiteral("session-decision-hgz"));
  auto* judgment = decision->findChild<QPlainTextEdit*>(QStringLiteral("decision-field-decision"));
  judgment->setPlainText(QStringLiteral("رفض الدعوى"));
  clickShown(decision, QStringLiteral("session-decision-save"));
  waitAt(__LINE__, [&] { return !server_.requestsTo(QStringLiteral("/api/sessions/update/11")).empty(); });
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/11")).front().json()["decision"], "رفض الدعوى");
  waitAt(__LINE__, [&] { return !decision || decision->showsRecorded(); });

  // The detention appeal's dialog holds the embedded panel, started on the appeal session.
  clickRecord(page, QStringLiteral("8"));
  openCaseTab(page, QStringLiteral("جلسات التحقيق والتجديد"));
  clickShown(page, QStringLiteral("case-session-appeal-12"));
  QDialog* dialog = nullptr;
  // Searched from the window because the dialog need not be a child of the page.
  waitAt(__LINE__, [&] { return (dialog = page->window()->findChild<QDialog*>("detention-appeal-dialog")) != nullptr; });
  auto* panel = dialog->findChild<desktop_workspace::SessionOutcomePanel*>();
  ASSERT_NE(panel, nullptr);
  // An appeal starts past the choice of a decision: the next session's fields are visible, the
  // detention button does not exist at all, the title is filled in and saving is possible without
  // further input.
  EXPECT_TRUE(panel->findChild<QWidget*>("investigation-next-session")->isVisible());
  EXPECT_EQ(panel->findChild<QWidget*>("investigation-decision-detention"), nullptr);
  EXPECT_EQ(panel->findChild<QLineEdit*>("outcome-field-nextTitle")->text(), QStringLiteral("استئناف حبس"));
  EXPECT_TRUE(panel->findChild<QPushButton*>("investigation-outcome-save")->isEnabled());
  EXPECT_EQ(panel->data()["detentionMode"], "appeal");
}

TEST_F(CasesScreenTest, APostponementAndAnInvestigationOutcomeFromTheCaseFileReachTheServerAndTheSessionsReload) {
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  office_.cases.push_back(parse(R"({"id": 8, "case_title": "تحقيق نيابة", "court_degree_type": "investigation"})"));
  // Like session 11 in the test above except for expert_report_status. With "awaiting", the same
  // record button opens the expert report's panel instead of the decision panel.
  Json awaiting = parse(R"([{"id": 21, "type": "جلسة محكمة", "status": "مجدولة", "agenda": "المرافعة",
                             "expert_report_status": "awaiting"}])");
  awaiting[0]["date"] = today;
  office_.sessionsOf.insert(QStringLiteral("4"), awaiting);
  Json hearing = parse(R"([{"id": 22, "type": "جلسة تحقيق", "status": "مجدولة"}])");
  hearing[0]["date"] = today;
  office_.sessionsOf.insert(QStringLiteral("8"), hearing);

  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("8:تحقيق نيابة")); });

  // Postponed until the expert report arrives, from the session's card in the case file.
  clickRecord(page, QStringLiteral("4"));
  openCaseTab(page, QStringLiteral("الجلسات"));
  clickShown(page, QStringLiteral("case-session-record-21"));
  QPointer<QWidget> report;
  waitAt(__LINE__, [&] { return (report = page->findChild<QWidget*>(QStringLiteral("expert-report-21"))) != nullptr; });
  clickShown(report, QStringLiteral("expert-report-postpone"));
  auto* title = report->findChild<QLineEdit*>(QStringLiteral("expert-report-title"));
  ASSERT_NE(title, nullptr);
  title->setFocus();
  typeText(title, QStringLiteral("بعد ورود التقرير"));
  QTest::mouseClick(report->findChild<QLineEdit*>(QStringLiteral("expert-report-date-text")), Qt::LeftButton);
  // Taken after the panel is open and just before saving, so the reads made while opening the case
  // do not count as the reload.
  const size_t caseReads = detailReads(QStringLiteral("4"));
  clickShown(report, QStringLiteral("expert-report-save"));
  waitAt(__LINE__, [&] { return !server_.requestsTo(QStringLiteral("/api/sessions/21/postpone-report")).empty(); });
  // The whole body is compared, so an additional field would fail too. The date is the picker's
  // answer in ISO form.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/21/postpone-report")).front().json(),
            parse(R"({"date": "2026-03-05", "title": "بعد ورود التقرير"})"));
  waitAt(__LINE__, [&] { return detailReads(QStringLiteral("4")) > caseReads; });

  // Released and the file kept, from the investigation session's card.
  clickRecord(page, QStringLiteral("8"));
  openCaseTab(page, QStringLiteral("جلسات التحقيق والتجديد"));
  clickShown(page, QStringLiteral("case-session-record-22"));
  QPointer<desktop_workspace::SessionOutcomePanel> outcome;
  waitAt(__LINE__, [&] {
    return (outcome = page->findChild<desktop_workspace::SessionOutcomePanel*>(QStringLiteral("session-outcome-22"))) != nullptr;
  });
  // Two choices make up the outcome: release and then save appear in the body as "release_save".
  // The session id is sent as the text "22", although the server listed it as a number.
  clickShown(outcome, QStringLiteral("investigation-decision-release"));
  clickShown(outcome, QStringLiteral("investigation-mode-save"));
  auto* decision = outcome->findChild<QPlainTextEdit*>(QStringLiteral("outcome-field-decisionText"));
  ASSERT_NE(decision, nullptr);
  decision->setFocus();
  typeText(decision, QStringLiteral("بكفالة"));
  const size_t investigationReads = detailReads(QStringLiteral("8"));
  clickShown(outcome, QStringLiteral("investigation-outcome-save"));
  waitAt(__LINE__, [&] { return !server_.requestsTo(QStringLiteral("/api/sessions/update/22")).empty(); });
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions/update/22")).front().json(),
            parse(R"({"session_id": "22", "outcome_type": "release_save", "outcome": "إخلاء سبيل", "decision": "بكفالة"})"));
  waitAt(__LINE__, [&] { return detailReads(QStringLiteral("8")) > investigationReads; });
}

TEST_F(CasesScreenTest, EditArchiveAndDeleteOnlineAndOffline) {
  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.size() == 3; });

  editTitle(page, QStringLiteral("4"), QStringLiteral("إيجار معدل"));
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("4:إيجار معدل")); });
  // Opened once while online, so its details are on the device.
  awaited(page->details(rowOf(page, QStringLiteral("5"))));
  setOnline(false);
  editTitle(page, QStringLiteral("5"), QStringLiteral("ريع بلا اتصال"));
  // The new title shows at once although nothing was sent: the board reflects the edit that waits
  // in the outbox.
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("5:ريع بلا اتصال")); });
  EXPECT_EQ(OutboxService::unsynced(QStringLiteral("case")).size(), 1u);
  setOnline(true);
  flush();

  // Copied, so the callbacks stay usable while the page reloads and its configuration may change.
  const auto bundle = *page->boardConfig().actions;
  ASSERT_TRUE(bundle.archive);
  EXPECT_TRUE(awaited(bundle.archive(rowOf(page, QStringLiteral("6")))));
  waitForTitles(page, [](const QStringList& t) { return !t.contains(QStringLiteral("6:تعويض")); });
  setOnline(false);
  awaited(bundle.archive(rowOf(page, QStringLiteral("5"))));
  // One entry also proves that the offline edit of case 5 left the outbox in the flush above. The
  // stored endpoint has no "/api" in front, unlike the path the server sees.
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(entries()[0], "endpoint"), QStringLiteral("/archive/cases/5"));
  setOnline(true);
  flush();
  // Cases 6 and 5 are archived by now, which leaves case 4.
  waitForTitles(page, [](const QStringList& t) { return t.size() == 1; });

  // One degree, then every degree after the dialog's choice.
  office_.cases.push_back(parse(R"({"id": 8, "case_title": "قسمة"})"));
  page->reload();
  // The reload's answer, not an earlier one of the same length still on its way.
  waitForTitles(page, [](const QStringList& t) { return t == QStringList{"4:إيجار معدل", "8:قسمة"}; });
  EXPECT_EQ(awaited(page->deleteCase(rowOf(page, QStringLiteral("8")))), QStringLiteral("تم حذف القضية بنجاح"));
  // Not awaited yet, because the future finishes only after the dialog is answered. Waiting here
  // would leave no chance to press the button.
  QFuture<bool> confirmed = page->confirmDelete(page, rowOf(page, QStringLiteral("4")));
  CaseDeleteDialog* dialog = nullptr;
  waitAt(__LINE__, [&] {
    dialog = page->findChild<CaseDeleteDialog*>();
    return dialog && dialog->isVisible();
  });
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("case-delete-all")), Qt::LeftButton);
  ASSERT_TRUE(awaited(confirmed));
  // deleteCase receives just the row, so the choice made in the dialog is carried from
  // confirmDelete to here by the page. The request below confirms it with the scope "all".
  EXPECT_EQ(awaited(page->deleteCase(rowOf(page, QStringLiteral("4")))), QStringLiteral("تم حذف درجات القضية كلها"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/delete")).back().json()["scope"], "all");
  waitForTitles(page, [](const QStringList& t) { return t.isEmpty(); });

  // A case still waiting in the outbox: its create is cancelled and nothing is sent.
  setOnline(false);
  page->openWizard(std::nullopt);
  CaseWizardPage* wizard = page->findChild<CaseWizardPage*>();
  ASSERT_NE(wizard, nullptr);
  awaited(wizard->inputs().onSubmit(newCase()));
  wizard->inputs().onClose();
  QString tempId;
  waitAt(__LINE__, [&] {
    for (const QString& shown : titles(page))
      if (shown.startsWith(QStringLiteral("tmp_"))) tempId = shown.section(u':', 0, 0);
    return !tempId.isEmpty();
  });
  // Counted beforehand because earlier deletes are in the same record. An unchanged count after
  // going online shows that the temporary case caused no request.
  const size_t deletes = server_.requestsTo(QStringLiteral("/api/cases/delete")).size();
  EXPECT_EQ(awaited(page->deleteCase(rowOf(page, tempId))), QStringLiteral("تم حذف القضية بنجاح"));
  EXPECT_TRUE(OutboxService::unsynced(QStringLiteral("case")).empty());
  // Going online and flushing is part of the proof: a create left in the outbox would be sent now
  // and show up in creates().
  setOnline(true);
  flush();
  EXPECT_TRUE(creates() == 0);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/delete")).size(), deletes);

  // A user who may only ask: the request goes out and the case stays.
  office_.cases.push_back(parse(R"({"id": 9, "case_title": "باقية"})"));
  page->reload();
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("9:باقية")); });
  ResourcePermissions asking;
  // Everything but deletion is allowed outright. With deleteMode set to a request, the same
  // deleteCase call sends a request to the employee endpoint instead of deleting.
  asking.canView = asking.canAdd = asking.canEdit = true;
  asking.deleteMode = ResourcePermissions::kRequest;
  page->setPermissions(asking);
  EXPECT_EQ(awaited(page->deleteCase(rowOf(page, QStringLiteral("9")))),
            QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/employee/delete-request")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/delete")).size(), deletes);
  EXPECT_EQ(office_.cases.size(), 1u);
}


TEST_F(CasesScreenTest, ACivilCaseAddedThroughTheWizardOnlineThenOffline) {
  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.size() == 3; });

  page->openWizard(std::nullopt);
  WizardHand hand(wizardPage());
  addCivilCase(hand, QStringLiteral("قضية جديدة"), userFile(QStringLiteral("contract.pdf")));
  waitAt(__LINE__, [&] { return app_->findChild<QLabel*>(QStringLiteral("case-saved-message")); });
  EXPECT_EQ(hand.savedMessage(), QStringLiteral("تم حفظ القضية بنجاح")) << hand.savedMessage().toStdString();
  const Json body = lastCreate();
  EXPECT_EQ(deepFind(body, "title"), "قضية جديدة");
  // The evening button's own text is sent as the time, while the date goes out as day/month/year
  // without leading zeros.
  EXPECT_EQ(deepFind(body, "session_time"), "مسائي");
  EXPECT_EQ(deepFind(body, "session_date"), "5/3/2026");
  // The fee and the opponent's role are looked for anywhere in the body, since this test does not
  // depend on where they are nested.
  EXPECT_NE(body.dump().find("1500"), std::string::npos) << body.dump();
  EXPECT_NE(body.dump().find("مدعى عليه"), std::string::npos) << body.dump();
  // The document is uploaded by a request of its own, which may still be under way when the saved
  // message appears.
  waitAt(__LINE__, [&] { return server_.requestsTo(QStringLiteral("/api/add/case_doc")).size() == 1; });
  hand.click(QStringLiteral("case-saved-close"));
  EXPECT_EQ(page->mode(), CasesPage::Mode::board);
  waitForTitles(page, [](const QStringList& t) { return t.contains(QStringLiteral("100:قضية جديدة")); });

  setOnline(false);
  page->openWizard(std::nullopt);
  // A new hand is needed because each one is bound to the wizard page it was built with.
  WizardHand offline(wizardPage());
  addCivilCase(offline, QStringLiteral("قضية بلا اتصال"), userFile(QStringLiteral("deed.pdf")));
  waitAt(__LINE__, [&] { return app_->findChild<QLabel*>(QStringLiteral("case-saved-message")); });
  EXPECT_EQ(offline.savedMessage(), QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"));
  offline.click(QStringLiteral("case-saved-close"));
  waitForTitles(page, [](const QStringList& t) {
    return std::any_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith(QStringLiteral("tmp_")); });
  });
  setOnline(true);
  flush();
  waitForTitles(page, [](const QStringList& t) {
    // The replayed case gets 101, as the first part of the test used up 100. No temporary row may
    // remain beside it.
    return t.contains(QStringLiteral("101:قضية بلا اتصال")) &&
           std::none_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith(QStringLiteral("tmp_")); });
  });
}

TEST_F(CasesScreenTest, AnInvestigationSendsItsSessionTimeInWesternDigits) {
  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  page->openWizard(std::nullopt);
  WizardHand hand(wizardPage());
  hand.click(QStringLiteral("case-type-جنايات"));
  hand.click(QStringLiteral("case-degree-investigation"));
  hand.fillMandatory(QStringLiteral("سرقة"));
  hand.click(QStringLiteral("case-report-type-جنح"));
  hand.click(QStringLiteral("case-next"));
  hand.click(QStringLiteral("case-next"));
  hand.type(QStringLiteral("case-field-sessionTitle"), QStringLiteral("تحقيق أول"));
  QTest::mouseClick(hand.find<QLineEdit>(QStringLiteral("case-field-sessionDate")), Qt::LeftButton);
  // The picker answers 9:30, which has to arrive as "09:30", with the leading zero.
  QTest::mouseClick(hand.find<QLineEdit>(QStringLiteral("case-field-sessionTime")), Qt::LeftButton);
  // Jumps straight to the review, so the documents step is skipped.
  hand.click(QStringLiteral("case-step-review"));
  hand.click(QStringLiteral("case-wizard-save"));
  waitAt(__LINE__, [&] { return app_->findChild<QLabel*>(QStringLiteral("case-saved-message")); });
  EXPECT_EQ(deepFind(lastCreate(), "session_time"), "09:30");
}

TEST_F(CasesScreenTest, ASettlementWithoutItsActionIsRefusedOnRedAndCanBeSavedAgain) {
  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  page->openWizard(std::nullopt);
  WizardHand hand(wizardPage());
  hand.click(QStringLiteral("case-type-أسرة"));
  hand.click(QStringLiteral("case-degree-settlement"));
  hand.fillMandatory(QStringLiteral("نفقة"));
  // Everything but the settlement's action has been filled in, so the refusal on saving can only
  // be about that.
  hand.click(QStringLiteral("case-step-review"));
  hand.click(QStringLiteral("case-wizard-save"));
  QLabel* note = nullptr;
  waitAt(__LINE__, [&] {
    for (QLabel* shown : app_->findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName)))
      if (shown->text() == QStringLiteral("اختر الإجراء في التسوية.")) note = shown;
    return note != nullptr;
  });
  // The note's colour is read from the ToolTipBase role of its palette, which tells an error apart
  // from a note that merely has the right text.
  EXPECT_EQ(note->palette().color(QPalette::ToolTipBase), QColor(0xC6, 0x33, 0x33));
  // A refused save must release the button again, or the user could not correct the form and
  // retry.
  waitAt(__LINE__, [&] { return hand.find<QPushButton>(QStringLiteral("case-wizard-save"))->isEnabled(); });
  EXPECT_EQ(creates(), 0u);
}

TEST_F(CasesScreenTest, AnAppealCarriesThePartiesAndTheSourceCase) {
  office_.cases[0]["lawyer"] = "مدني";
  CasesPage* page = openCases();
  ASSERT_NE(page, nullptr);
  waitForTitles(page, [](const QStringList& t) { return t.size() == 3; });
  const QFuture<void> appealing = page->boardConfig().actions->appeal(rowOf(page, QStringLiteral("4")));
  // Polled by hand because awaited returns result(), which a QFuture<void> does not have.
  waitAt(__LINE__, [&] { return appealing.isFinished(); });
  CaseWizardPage* shown = wizardPage();
  desktop_workspace::CaseWizardModel& model = shown->wizard()->model();
  // The wizard opens past the type and degree, with both already settled by the source case, so
  // the test goes straight to the fields.
  EXPECT_EQ(model.step(), desktop_workspace::WizardStep::mandatory);
  EXPECT_EQ(model.degree(), desktop_workspace::CourtDegree::appeal);
  WizardHand hand(shown);
  auto* clients = hand.find<desktop_workspace::PartyPicker>(QStringLiteral("case-clients-picker"));
  // The roles come from the details of case 4. The lists that the pickers load have no roles, so a
  // filled role shows that the parties were carried over.
  EXPECT_EQ(clients->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"))->text(), QStringLiteral("مدعية"));
  auto* opponents = hand.find<desktop_workspace::PartyPicker>(QStringLiteral("case-opponents-picker"));
  EXPECT_EQ(opponents->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0"))->text(), QStringLiteral("مدعى عليه"));
  hand.fillCourt(QStringLiteral("استئناف نزاع إيجار"));
  hand.click(QStringLiteral("case-step-review"));
  hand.click(QStringLiteral("case-wizard-save"));
  waitAt(__LINE__, [&] { return app_->findChild<QLabel*>(QStringLiteral("case-saved-message")); });
  // The source case is linked by its id, sent as text.
  EXPECT_EQ(deepFind(lastCreate(), "old_id"), "4");
}

TEST_F(CasesScreenTest, AddingACaseForACompanyStartsWithItFixed) {
  CasesPage* cases = openCases();
  ASSERT_NE(cases, nullptr);
  auto* screen = qobject_cast<WorkspaceScreen*>(app_->content());
  screen->root()->frame()->navigator().navigate(QStringLiteral("clients"));
  ClientsPage* clients = nullptr;
  waitAt(__LINE__, [&] { return (clients = app_->findChild<ClientsPage*>()) != nullptr; });
  // Gives back a callable for the tab named here. The client is the company 40, which the picker's
  // list also contains.
  const auto addCase = clients->addRelated(Json{{"id", "40"}, {"name", "النور"}, {"record_type", "company"}},
                                           QStringLiteral("القضايا"));
  ASSERT_TRUE(addCase);
  addCase();
  WizardHand hand(wizardPage());
  // The clients page leaves the client for the wizard to take. It must be gone by now, or the next
  // wizard opened would start with this company too.
  EXPECT_FALSE(desktop_workspace::case_creation::takePendingClient());
  hand.click(QStringLiteral("case-type-مدني"));
  hand.click(QStringLiteral("case-degree-first"));
  auto* picker = hand.find<desktop_workspace::PartyPicker>(QStringLiteral("case-clients-picker"));
  EXPECT_NE(picker->findChild<QWidget*>(QStringLiteral("party-picker-chip-0")), nullptr);
  // A chip without a remove button is what makes the client fixed. The missing second chip shows
  // that the company was not added twice.
  EXPECT_EQ(picker->findChild<QWidget*>(QStringLiteral("party-picker-remove-0")), nullptr);
  EXPECT_EQ(picker->findChild<QWidget*>(QStringLiteral("party-picker-chip-1")), nullptr);
}

}  // namespace
}  // namespace corvel::testing
