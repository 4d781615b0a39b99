// The owner's staff page against a real server on 127.0.0.1, the real account file and outbox, and
// a fed connection: its screens and frames, the add and edit flows online and offline, deletes,
// the permission, finance and account bundles, and the rows the screen is handed.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "corvel/app/feature_pages.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/input_validator.h"
#include "corvel/core/widgets/credentials_dialog.h"
#include "corvel/features/employees/presentation/pages/employees_page.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/support/json_test_helpers.h"
#include "tests/support/widget_driving.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Waits for the future and hands back its value. result() rethrows an exception stored in the
// future, so a failed action ends the test instead of returning a made-up value.
template <typename T>
T staffAnswer(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

// A failure is thrown out of the test.
void staffAnswer(QFuture<void> future) {
  waitUntil([&] { return future.isFinished(); });
  // A void future has no result to read, so waitForFinished() is what rethrows the stored
  // exception once the future is done.
  future.waitForFinished();
}

// The reverse of staffAnswer: returns the message of the WorkspaceActionException the action
// failed with. Any other exception type passes through and fails the test. An action that succeeds
// yields the marker "<no failure>", which lets a test require a refusal without fixing its
// wording.
template <typename T>
QString staffRefusal(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  try {
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& e) {
    return e.message();
  }
  return QStringLiteral("<no failure>");
}

// Collects the texts of the visible transient notes under every top-level window. The search is
// recursive, so a note inside a window that is itself a child of another window can be listed
// twice; callers therefore test for contents or emptiness, not for a count.
QStringList staffNotes() {
  QStringList texts;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QLabel* note : top->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) {
      if (note->isVisible()) texts << note->text();
    }
  }
  return texts;
}

// Finds the first visible credentials dialog among the top-level windows, or null when none is
// shown, so tests can wait for it both to appear and to go away.
CredentialsDialog* shownCredentials() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<CredentialsDialog*>(top); dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Builds one row of the employee list as the server would send it. Without a user id the key is
// still present, holding JSON null. The row has no "department", which lets a test tell it from a
// details answer.
Json staffMember(qint64 id, std::optional<qint64> userId, const char* name) {
  Json row = Json::object();
  row["id"] = id;
  row["user_id"] = userId ? Json(*userId) : Json();
  row["name"] = name;
  row["phone"] = "01012345678";
  row["nationalId"] = "29901011234567";
  row["user_type"] = "AdminEmployee";
  return row;
}

// Runs the staff page against the fixture's server with answers chosen per method and path. A test
// usually registers answers, calls show(), drives the page through its widgets or its actions,
// then checks the widgets and the requests the server recorded.
class EmployeesPageTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    startOwnerSession();
    // The table is looked up at each request, so an answer registered while a page is open applies
    // from the next request on. An unregistered GET is left to the server's own handling, while
    // any other unregistered method succeeds with 200, so tests register only the writes whose
    // answer matters.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      const auto found = answers_.constFind(request.method + QLatin1Char(' ') + request.path);
      if (found != answers_.constEnd()) return CannedAnswer::json(found->first, found->second);
      if (request.method == QLatin1String("GET")) return std::nullopt;
      return CannedAnswer::json(200, Json{{"success", true}});
    };
    // Every test starts with an empty employee list; a test that needs rows replaces this answer.
    serveList({});
  }
  void TearDown() override {
    // The page is destroyed before the base fixture is torn down. Left to the member's own
    // destructor, it would outlive that teardown.
    page_.reset();
    SyncTest::TearDown();
  }
  // The key is the method, a space and the path, as in "GET /api/employees", matching what the
  // handler builds. Registering the same key again replaces the earlier answer.
  void answer(const QString& method, const QString& path, int status, const Json& body) {
    answers_.insert(method + QLatin1Char(' ') + path, {status, body});
  }
  void serveList(const QList<Json>& rows) {
    Json data = Json::array();
    for (const Json& row : rows) data.push_back(row);
    answer("GET", "/api/employees", 200, Json{{"success", true}, {"data", data}});
  }
  // Counts requests since the server's log was last cleared, so a test that loads several times
  // compares against a count taken beforehand.
  size_t sent(const char* path) const { return server_.requestsTo(QString::fromLatin1(path)).size(); }

  // Opens the page for a screen id and keeps it in page_. The new page is built before the
  // previous one is deleted, and the returned reference is valid only until the next show(), a
  // reset of page_ or TearDown.
  EmployeesPage& show(const char* screenId = "employees") {
    page_.reset(featurePage(QString::fromLatin1(screenId), std::nullopt, {}));
    auto* page = qobject_cast<EmployeesPage*>(page_.get());
    EXPECT_NE(page, nullptr) << screenId;
    page_->resize(1440, 900);
    page_->show();
    return *page;
  }
  // Counts the rows of the list's model, so a search that narrows the list lowers this number.
  static int listed(EmployeesPage& page) { return page.screen()->list()->model()->rowCount(); }
  template <typename T = QWidget>
  static T* child(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
  }
  // Clicks a button found by object name. A missing button or a null root is recorded as a failure
  // but does not stop the test, so later checks still run.
  static void press(QWidget* root, const char* name) {
    auto* button = root ? root->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    if (!button) {
      ADD_FAILURE() << "no button " << name;
      return;
    }
    button->click();
  }
  // Reads the breadcrumb of the frame around a view. The marker text makes an unframed view fail
  // the comparison with a readable message instead of crashing.
  static QString frameTitle(QWidget* view) {
    auto* frame = qobject_cast<dw::CatalogFrame*>(view);
    return frame ? frame->breadcrumb()->text() : QStringLiteral("<no frame>");
  }
  // The breadcrumb the catalog gives a screen. The id must exist in the catalog, since the lookup
  // result is dereferenced unchecked.
  static QString crumb(const char16_t* screenId) {
    return dw::CatalogFrame::breadcrumbText(*dw::screenById(QString::fromUtf16(screenId)));
  }

  // Status and body by "METHOD path", read by the server handler and written through answer().
  QHash<QString, std::pair<int, Json>> answers_;
  std::unique_ptr<QWidget> page_;
};

TEST_F(EmployeesPageTest, TheFourListScreensShowOneListFramedAsEmployees) {
  serveList({staffMember(12, 40, "هدى"), staffMember(13, std::nullopt, "سعد")});
  // Each id opens a fresh page, yet all of them must carry the "employees" breadcrumb and start on
  // tab 0, whichever id was asked for.
  for (const char* id : {"employees", "permissions", "employeeFinance", "staffAccounts"}) {
    EmployeesPage& page = show(id);
    ASSERT_NE(page.screen(), nullptr) << id;
    EXPECT_FALSE(page.formOpen());
    EXPECT_EQ(frameTitle(page.currentView()), crumb(u"employees")) << id;
    EXPECT_EQ(qobject_cast<dw::CatalogFrame*>(page.currentView())->body(), page.screen());
    waitUntil([&] { return listed(page) == 2; });
    EXPECT_EQ(page.screen()->openTab(), 0) << id;
  }
}

TEST_F(EmployeesPageTest, EmployeeEditOpensTheAddFormAndItsCancelShowsTheListWithoutAReload) {
  serveList({staffMember(12, 40, "هدى")});
  EmployeesPage& page = show("employeeEdit");
  ASSERT_TRUE(page.formOpen());
  ASSERT_NE(page.form(), nullptr);
  // The form was opened without an employee, so its object name ends in "null"; a form for
  // employee 12 is named "employee-form-12".
  EXPECT_EQ(page.form()->objectName(), QStringLiteral("employee-form-null"));
  EXPECT_EQ(frameTitle(page.currentView()), crumb(u"employeeEdit"));
  EXPECT_EQ(page.screen(), nullptr) << "the list is not made before it is needed";

  press(page.form(), "employee-form-cancel");
  ASSERT_NE(page.screen(), nullptr);
  EXPECT_EQ(qobject_cast<dw::CatalogFrame*>(page.currentView())->body(), page.screen());
  waitUntil([&] { return listed(page) == 1; });
  // The count is taken after settling, so that a second, unwanted load has a chance to show up in
  // it.
  settle();
  EXPECT_EQ(sent("/api/employees"), 1u) << "the list's own first load only";
  EXPECT_TRUE(staffNotes().isEmpty());
}

TEST_F(EmployeesPageTest, ACancelledFormComesBackToTheSameSearchSelectionAndTab) {
  serveList({staffMember(12, 40, "هدى"), staffMember(13, 41, "سعد"), staffMember(14, 42, "سعاد")});
  EmployeesPage& page = show();
  waitUntil([&] { return listed(page) == 3; });
  auto* search = child<dw::ListSearchField>(page.screen(), "employees-search");
  ASSERT_NE(search, nullptr);
  // Two of the three names, سعد and سعاد, begin with these letters and هدى does not, so the list
  // drops from three rows to two.
  typeText(search->input(), QStringLiteral("سع"));
  waitUntil([&] { return listed(page) == 2; });
  answer("GET", "/api/employee/info", 200, parse(R"({"success": true, "data": {"employee": {"id": 14, "name": "سعاد"}}})"));
  // Positions count within the filtered list: 0 is employee 13 and 1 is employee 14, the one whose
  // details were just registered.
  page.screen()->tapCard(1);
  waitUntil([&] { return child(page.screen(), "employee-tab-2") != nullptr; });
  press(page.screen(), "employee-tab-2");
  // Taken after the search, selection and tab are set up, so whatever those steps loaded is not
  // held against the cancel.
  const size_t loads = sent("/api/employees");

  press(page.screen(), "employees-add");
  ASSERT_TRUE(page.formOpen());
  press(page.form(), "employee-form-cancel");
  EXPECT_EQ(qobject_cast<dw::CatalogFrame*>(page.currentView())->body(), page.screen());
  EXPECT_EQ(search->text(), QStringLiteral("سع"));
  EXPECT_EQ(listed(page), 2);
  EXPECT_EQ(page.screen()->selectedPosition(), 1);
  EXPECT_EQ(page.screen()->openTab(), 2);
  settle();
  EXPECT_EQ(sent("/api/employees"), loads) << "a cancel reloads nothing";
}

TEST_F(EmployeesPageTest, OnlineAddShowsTheCredentialsAndSelectsTheNewRowByItsUserId) {
  serveList({staffMember(12, 41, "سعيد"), staffMember(13, 42, "هدى")});
  EmployeesPage& page = show();
  waitUntil([&] { return listed(page) == 2; });
  answer("POST", "/api/add/employee", 200,
         parse(R"({"success": true, "data": {"id": 14, "user_id": 40,
                   "credentials": {"login_email": "saeed@office.test", "password": "Pw-7731"}}})"));
  // The new employee shares the first one's name: only the user id tells them apart.
  serveList({staffMember(12, 41, "سعيد"), staffMember(13, 42, "هدى"), staffMember(14, 40, "سعيد")});

  press(page.screen(), "employees-add");
  ASSERT_NE(page.form(), nullptr);
  // The spaces around the name are deliberate: the dialog title below must show it without them.
  typeText(child<QLineEdit>(page.form(), "employee-form-name"), QStringLiteral(" سعيد "));
  typeText(child<QLineEdit>(page.form(), "employee-form-nationalId"), QStringLiteral("29901011234567"));
  typeText(child<QLineEdit>(page.form(), "employee-form-phone"), QStringLiteral("01098765432"));
  press(page.form(), "employee-form-save");

  waitUntil([] { return shownCredentials() != nullptr; });
  CredentialsDialog* dialog = shownCredentials();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("بيانات دخول سعيد"));
  EXPECT_FALSE(page.formOpen());
  EXPECT_TRUE(staffNotes().contains(QStringLiteral("تم إضافة الموظف بنجاح")));
  // The sent name is trimmed before comparing, so this checks the name itself and not whether the
  // spaces were sent.
  EXPECT_EQ(formField(server_.requestsTo("/api/add/employee").front().body, "name").trimmed(), QByteArray("سعيد"));
  waitUntil([&] { return listed(page) == 3; });
  // User id 40 belongs to the row at position 2. Matching by the name سعيد could have stopped at
  // position 0, which is employee 12.
  waitUntil([&] { return page.screen()->selectedPosition() == 2; });
  press(dialog, "credentials-done");
  waitUntil([] { return shownCredentials() == nullptr; });
}

TEST_F(EmployeesPageTest, OfflineAddSelectsThePlaceholderByNameAndThePendingRowIsRefusedAnEdit) {
  serveList({staffMember(12, 41, "هدى"), staffMember(13, 42, "سعد")});
  EmployeesPage& page = show();
  waitUntil([&] { return listed(page) == 2; });
  // Selecting the second row first means that a selection at position 0 later on has to come from
  // the add.
  page.screen()->tapCard(1);
  goOffline();

  page.actions().openAdd();
  ASSERT_TRUE(page.formOpen());
  // Starting from the form's own values keeps every key the form produces; only the three fields
  // the test fills in are replaced.
  Json values = page.form()->values();
  values["name"] = " كريم ";
  values["nationalId"] = "29901011234567";
  values["phone"] = "01098765432";
  staffAnswer(page.saveForm(values));
  EXPECT_FALSE(page.formOpen());
  EXPECT_TRUE(staffNotes().contains(QStringLiteral("تم حفظ الموظف محلياً؛ بيانات دخوله تظهر بعد الرفع")));
  EXPECT_EQ(shownCredentials(), nullptr);
  waitUntil([&] { return listed(page) == 3; });
  // The placeholder is expected at the top of the list. Waiting for its detail as well makes the
  // dereference on the next line valid.
  waitUntil([&] { return page.screen()->selectedPosition() == 0 && page.screen()->shownDetail(); });
  const Json pending = *page.screen()->shownDetail();
  EXPECT_EQ(json::textForm(pending["name"]).trimmed(), QStringLiteral("كريم"));
  ASSERT_TRUE(EmployeesPage::isPending(pending));

  // Its only detail is its row, it has no stored copy, and its form would blank the create.
  EXPECT_EQ(staffAnswer(page.details(pending)), pending);
  EXPECT_EQ(staffAnswer(page.savedDetails(pending)), std::nullopt);
  // The edit is refused with a note before any form opens.
  page.actions().openEdit(pending);
  EXPECT_FALSE(page.formOpen());
  EXPECT_TRUE(staffNotes().contains(QString::fromUtf16(kEmployeeNotUploaded)));

  // Deleting it takes back the queued create: nothing reaches the server.
  goOnline();
  EXPECT_EQ(staffAnswer(page.deleteEmployee(pending)), QStringLiteral("تم حذف الموظف"));
  // Flushing after the delete gives a create still left in the outbox the chance to go out, so the
  // zero counts below mean that it is gone.
  flush();
  EXPECT_EQ(sent("/api/add/employee"), 0u);
  EXPECT_EQ(sent("/api/employee/delete"), 0u);
}

TEST_F(EmployeesPageTest, AnAddAnsweredAfterThePageClosedChangesNothing) {
  answer("POST", "/api/add/employee", 200,
         parse(R"({"success": true, "data": {"id": 14, "user_id": 40,
                   "credentials": {"login_email": "late@office.test", "password": "Pw-1"}}})"));
  EmployeesPage& page = show("employeeEdit");
  Json values = page.form()->values();
  values["name"] = "سعد";
  values["nationalId"] = "29901011234567";
  values["phone"] = "01098765432";
  // Answers are held before the save starts, and the wait for one held request proves the add has
  // reached the server. Only then is the page closed, which puts the answer after the page's end.
  server_.holdAnswers(true);
  // This copy of the future outlives the page, so the test can still see the save finish once the
  // page is gone.
  const QFuture<void> saving = page.saveForm(values);
  waitUntil([&] { return server_.heldCount() == 1; });
  page_.reset();
  server_.holdAnswers(false);
  server_.releaseHeld();
  waitUntil([&] { return saving.isFinished(); });
  // Runs whatever the late answer queued, so a dialog or note it caused would be visible to the
  // checks below.
  QCoreApplication::processEvents();
  EXPECT_EQ(shownCredentials(), nullptr);
  EXPECT_TRUE(staffNotes().isEmpty());
}

TEST_F(EmployeesPageTest, EditsCloseTheFormWithTheirMessageAndReloadOnlineAndOffline) {
  answer("GET", "/api/employee/info", 200,
         parse(R"({"success": true, "data": {"employee": {"id": 12, "name": "هدى", "user_id": 40,
                   "department": "القضايا", "phone": "01012345678", "nationalId": "29901011234567"}}})"));
  serveList({staffMember(12, 40, "هدى")});
  struct Case {
    bool online;
    QString message;
  };
  for (const Case& c : {Case{true, QStringLiteral("تم تعديل بيانات الموظف")},
                        Case{false, QStringLiteral("تم حفظ التعديل محلياً وسيُرفع عند عودة الاتصال")}}) {
    // The second case also begins online, because the page must load the employee's details before
    // the connection is cut.
    goOnline();
    EmployeesPage& page = show();
    // Only the details answer contains "department"; the list row does not. Waiting for it ensures
    // that the edit starts from the full details.
    waitUntil([&] { return page.screen()->shownDetail() && page.screen()->shownDetail()->contains("department"); });
    const Json row = *page.screen()->shownDetail();
    if (!c.online) goOffline();
    // The server's log carries over from one case to the next, so both counts are baselines for
    // this case alone.
    const size_t loads = sent("/api/employees");
    const size_t edits = sent("/api/edit/employee");

    press(page.screen(), "employee-edit");
    ASSERT_TRUE(page.formOpen());
    EXPECT_EQ(page.form()->objectName(), QStringLiteral("employee-form-12"));
    EXPECT_EQ(page.form()->values()["department"], "القضايا") << "the form opens with the employee's details";
    press(page.form(), "employee-form-save");
    waitUntil([&] { return !page.formOpen(); });
    EXPECT_TRUE(staffNotes().contains(c.message)) << staffNotes().join(" | ").toStdString();
    if (c.online) {
      ASSERT_EQ(sent("/api/edit/employee"), edits + 1);
      EXPECT_EQ(formField(server_.requestsTo("/api/edit/employee").back().body, "id"), QByteArray("12"));
      waitUntil([&] { return sent("/api/employees") > loads; });
    } else {
      EXPECT_EQ(sent("/api/edit/employee"), edits);
      // An offline edit becomes the newest outbox entry, whose endpoint is stored without the
      // "/api" prefix seen in request paths.
      EXPECT_EQ(text(entries().back(), "endpoint"), QStringLiteral("/edit/employee"));
    }
    EXPECT_EQ(EmployeesPage::keyOf(row), QStringLiteral("12"));
  }
}

TEST_F(EmployeesPageTest, AFormRefusalKeepsTheFormOpenWithItsValues) {
  EmployeesPage& page = show("employeeEdit");
  typeText(child<QLineEdit>(page.form(), "employee-form-name"), QStringLiteral("سعد"));
  typeText(child<QLineEdit>(page.form(), "employee-form-nationalId"), QStringLiteral("29901011234567"));
  typeText(child<QLineEdit>(page.form(), "employee-form-phone"), QStringLiteral("0191"));
  press(page.form(), "employee-form-save");
  waitUntil([&] { return !page.form()->busy(); });
  EXPECT_TRUE(page.formOpen());
  EXPECT_EQ(page.form()->values()["phone"], "0191");
  bool shown = false;
  // The expected text comes from the validator itself, so rewording the message does not break the
  // test. The dereference relies on "0191" being refused.
  const QString expected = *InputValidator::validatePhoneNumber(QStringLiteral("0191"));
  for (QLabel* label : page.form()->findChildren<QLabel*>()) shown = shown || (label->isVisible() && label->text() == expected);
  EXPECT_TRUE(shown) << "the draft's own message is shown";
  // Calling saveForm() directly with no values shows that the page refuses a draft itself, with
  // the missing name reported first.
  EXPECT_EQ(staffRefusal(page.saveForm(Json::object())), QStringLiteral("يرجى إدخال اسم الموظف"));
  EXPECT_EQ(sent("/api/add/employee"), 0u);
}

TEST_F(EmployeesPageTest, DetailsLiveThenFromTheStoredCopyAndAnOnlineDelete) {
  answer("DELETE", "/api/employee/delete", 200, Json{{"success", true}});
  // Details are stored only for an employee the stored list holds.
  serveList({staffMember(12, 40, "هدى")});
  EmployeesPage& page = show();
  waitUntil([&] { return listed(page) == 1; });
  const Json row = parse(R"({"id": 12, "user_id": 40, "name": "هدى", "pending_temp_id": null})");
  // The details are answered only now: the panel loads the selected row's details by itself, and
  // an answer it got first would already be stored.
  EXPECT_EQ(staffAnswer(page.savedDetails(row)), std::nullopt) << "nothing stored yet";
  answer("GET", "/api/employee/info", 200,
         parse(R"({"success": true, "data": {"employee": {"id": 12, "name": "هدى", "user_id": 40, "department": "الإدارة"}}})"));
  EXPECT_EQ(staffAnswer(page.details(row))["department"], "الإدارة");
  // Counted while online, so the equal count after going offline shows that savedDetails()
  // answered from the stored copy without asking the server.
  const size_t asked = sent("/api/employee/info");
  goOffline();
  const std::optional<Json> saved = staffAnswer(page.savedDetails(row));
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["department"], "الإدارة");
  EXPECT_EQ(sent("/api/employee/info"), asked);

  goOnline();
  EXPECT_EQ(staffAnswer(page.deleteEmployee(row)), QStringLiteral("تم حذف الموظف"));
  EXPECT_EQ(sent("/api/employee/delete"), 1u);
  // The status is 200 but "success" is false: the body decides, and the delete must still end in a
  // refusal.
  answer("DELETE", "/api/employee/delete", 200, Json{{"success", false}, {"message", "لا يمكن حذف الموظف"}});
  EXPECT_NE(staffRefusal(page.deleteEmployee(row)), QStringLiteral("<no failure>"));
}

TEST_F(EmployeesPageTest, PermissionCategoriesSendTheirScopeAndTheHeldAssignments) {
  EmployeesPage& page = show();
  const dw::EmployeePermissionActions permissions = *page.actions().permissions;
  // One usable case with a text id, and one bare string in place of an object.
  const Json row = parse(R"({"id": 12, "permissions": {"assigned": {"cases": [{"id": "41", "title": "قضية"}, "x"]}}})");
  struct Case {
    const char* category;
    bool assignedOnly;
    const char* scopeKey;
    const char* scope;
  };
  // With assigned_only set, opponents get "none" while clients and cases get "assigned"; tasks
  // without it get "all", under the key admin_works_scope. The cases entry has to stay last,
  // because the grant check after the loop reads the requests that its round left in the log.
  for (const Case& c : {Case{"opponents", true, "opponents_scope", "none"}, Case{"clients", true, "clients_scope", "assigned"},
                        Case{"tasks", false, "admin_works_scope", "all"}, Case{"cases", true, "cases_scope", "assigned"}}) {
    // Clearing in each round makes the expected single update belong to this category only.
    server_.clearRequests();
    Json values{{"add", true}, {"edit", false}, {"documents", false}, {"assigned_only", c.assignedOnly},
                {"delete_mode", "REQUEST"}};
    staffAnswer(permissions.saveCategory(row, QString::fromLatin1(c.category), values));
    const auto updates = server_.requestsTo("/api/employee/permissions/update");
    ASSERT_EQ(updates.size(), 1u) << c.category;
    EXPECT_EQ(updates.front().json()[c.scopeKey], c.scope) << c.category;
  }
  // The held case goes back with the case permissions; the malformed item is skipped.
  const auto grants = server_.requestsTo("/api/employee-cases/save");
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_EQ(json::textForm(grants.front().json()["case_id"]), QStringLiteral("41"));

  // An unknown category must be refused before anything is sent, so the log is emptied first and
  // must stay empty.
  server_.clearRequests();
  EXPECT_NE(staffRefusal(permissions.saveCategory(row, QStringLiteral("sessions"), Json::object())),
            QStringLiteral("<no failure>"));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(EmployeesPageTest, ATransactionWithoutIdIsAddedAndWithId12Updated) {
  EmployeesPage& page = show();
  const dw::EmployeeFinanceActions finance = *page.actions().finance;
  const Json row = parse(R"({"id": 5})");
  staffAnswer(finance.saveTransaction(row, parse(R"({"type": "عهدة", "amount": "150", "notes": "نقل"})")));
  // The id in the values decides the request: without one the transaction is posted to "add", with
  // id 12 it is put to ".../12". The amounts are passed as text, as typed.
  staffAnswer(finance.saveTransaction(row, parse(R"({"type": "مصروف", "amount": "20.5", "notes": "", "id": 12})")));
  staffAnswer(finance.deleteTransaction(row, parse(R"({"id": 12})")));
  QStringList paths;
  for (const RecordedRequest& request : server_.requests()) {
    // The page's own loading requests are in the same log, so only the financial paths are kept,
    // in the order they were sent.
    if (request.path.startsWith(QLatin1String("/api/employee-financial"))) paths << request.method + " " + request.path;
  }
  EXPECT_EQ(paths, (QStringList{"POST /api/employee-financial-transactions/add", "PUT /api/employee-financial-transactions/12",
                                "DELETE /api/employee-financial-transactions/12"}));
  EXPECT_EQ(server_.requestsTo("/api/employee-financial-transactions/add").front().json()["employee_id"], 5);
  // Number parsers commonly accept "inf", so being numeric is not enough here: the amount must be
  // refused with the message for an invalid one.
  EXPECT_EQ(staffRefusal(finance.saveTransaction(row, parse(R"({"type": "عهدة", "amount": "inf"})"))),
            QStringLiteral("أدخل مبلغاً صحيحاً"));
}

TEST_F(EmployeesPageTest, AnAccountCardWithoutUserIdLoadsNothingAndRenewsTheCreatedOne) {
  EmployeesPage& page = show();
  const Json row = parse(R"({"id": 12, "user_id": null, "user_type": "LawyerEmployee", "has_account": false})");
  const dw::AccountActions account = page.actions().account(row);
  EXPECT_FALSE(account.created);
  // With no user id there is nothing to fetch, so the load action is left empty; callers must test
  // it before calling it.
  EXPECT_FALSE(account.load);
  EXPECT_EQ(staffRefusal(account.regenerate()), QStringLiteral("لا يوجد حساب لهذا الموظف"));

  answer("POST", "/api/createEmployeeUserAccount", 200, parse(R"({"success": true, "data": {"user_id": 78}})"));
  // The answer reports success but brings no login or password. That is its own refusal, telling
  // the owner that the account exists and its credentials can be viewed later.
  EXPECT_EQ(staffRefusal(account.create(QStringLiteral("01012345678"))),
            QStringLiteral("أُنشئ الحساب ولم تصل بيانات الدخول؛ اعرضها بعد التحديث"));
  answer("POST", "/api/createEmployeeUserAccount", 200,
         parse(R"({"success": true, "data": {"user_id": 77, "login_email": "huda@office.test", "password": "A1"}})"));
  const dw::AccountCredentials created = staffAnswer(account.create(QStringLiteral("01012345678")));
  EXPECT_EQ(created.login, QStringLiteral("huda@office.test"));
  EXPECT_EQ(server_.requestsTo("/api/createEmployeeUserAccount").back().json()["user_type"], "LawyerEmployee");

  answer("POST", "/api/managed-credentials/77/reset", 200, parse(R"({"data": {"login_email": "huda@office.test", "password": "B2"}})"));
  // The row still has a null user_id, so regenerate() can reach ".../77/reset" only if the same
  // set of actions remembers the id the last create returned. Before a create, this call was
  // refused.
  const std::optional<dw::AccountCredentials> renewed = staffAnswer(account.regenerate());
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->password, QStringLiteral("B2"));

  // A row with an account offers to show it.
  answer("GET", "/api/managed-credentials/40", 200, parse(R"({"data": {"login_email": "x@office.test", "password": "C3"}})"));
  const dw::AccountActions held = page.actions().account(parse(R"({"id": 13, "user_id": 40, "has_account": true})"));
  EXPECT_TRUE(held.created);
  ASSERT_TRUE(held.load);
  EXPECT_EQ(staffAnswer(held.load())->password, QStringLiteral("C3"));
}

TEST_F(EmployeesPageTest, AFailedFirstLoadShowsTheFailurePanelAndALaterFailureKeepsTheList) {
  // The page opens with no connection and no list loaded earlier in this test, so the first load
  // has nothing to fall back on and must show the failure panel.
  goOffline();
  EmployeesPage& page = show();
  waitUntil([&] { return child(page.screen(), "employees-failed")->isVisible(); });

  goOnline();
  serveList({staffMember(12, 40, "هدى")});
  page.reload();
  waitUntil([&] { return listed(page) == 1; });
  // Taken after the good load, to measure how often the rows are handed over again by the failing
  // reload.
  const quint64 generation = page.rowsGeneration();
  answer("GET", "/api/employees", 500, Json{{"success", false}});
  page.reload();
  settle();
  // The two requests are the good reload and the one answered with 500; the first load was made
  // offline and does not count.
  waitUntil([&] { return sent("/api/employees") == 2; });
  QCoreApplication::processEvents();
  EXPECT_EQ(listed(page), 1);
  EXPECT_FALSE(child(page.screen(), "employees-failed")->isVisible());
  EXPECT_LE(page.rowsGeneration(), generation + 1) << "only the stored list again, never a failure";
}

}  // namespace
}  // namespace corvel::testing
