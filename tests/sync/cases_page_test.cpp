// The cases screen against a real server on 127.0.0.1 and the real outbox: case rows, the rows
// handed to the board through the holder's states, saved, live and waiting details, and the
// swaps between the board, the wizard and the edit page.

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/cases/presentation/widgets/case_delete_dialog.h"
#include <QApplication>
#include <QPushButton>
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// The future is taken by value; copies of a QFuture share one state, so the caller's copy finishes
// along with this one. A failed future makes result() rethrow the stored exception, which ends the
// test. Use failureOf() where a failure is expected.
template <typename T>
T valueOf(QFuture<T> future) {
  // The wait comes before result() because result() blocks the calling thread, and a future that
  // this same thread has to complete would then never finish.
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

// The message the future failed with; a test failure when it did not fail that way.
template <typename T>
QString failureOf(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  try {
    // On a finished future this returns at once, but it rethrows the exception the future holds.
    // That turns a stored failure into one the catch below can read.
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& e) {
    return e.message();
  }
  // ADD_FAILURE() marks the test failed without stopping it, so an empty text still has to be
  // returned. An exception of another type is not caught here and leaves the function.
  ADD_FAILURE() << "no workspace failure";
  return {};
}

// The rows sit in the configuration as a future, so a caller waits for them here. If the board's
// rows failed, this throws; the error case reads config.rows through failureOf() instead.
QList<Json> rowsOf(const dw::OfficeRecordsConfig& config) { return *valueOf(config.rows); }

TEST(CaseRow, HasTheTwentyOneKeysInOrderWithBlankTextsAsNull) {
  CaseModel model;
  model.id = QStringLiteral("17");
  model.caseTitle = QStringLiteral("نزاع إيجار");
  // Three blanks count as no text and become null in the row. The chamber below has blanks around
  // real text and must come through untrimmed.
  model.judge = QStringLiteral("   ");
  model.chamber = QStringLiteral(" الدائرة ٣ ");
  model.outcome = std::nullopt;
  model.lawyer = QStringLiteral("  ");
  model.parentDegreeId = QStringLiteral("9");
  const Json row = caseRow(model);

  std::vector<std::string> keys;
  // Walking the object in its own order checks the order of the keys as well as their set. The
  // expected list is not alphabetical, as "case_title" stands before "case_number", so an object
  // type that sorts its keys would fail here.
  for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "case_title", "case_number", "year", "prev_date", "next_date",
                                            "judge", "chamber", "court", "opponent", "client", "opponent_subject",
                                            "client_subject", "outcome", "client_type", "client_id", "opponent_id",
                                            "court_degree_type", "parent_degree_id", "status", "lawyer"}));
  EXPECT_EQ(row["id"], "17");
  EXPECT_TRUE(row["judge"].is_null());
  EXPECT_EQ(row["chamber"], " الدائرة ٣ ");  // kept as it stands, blanks included
  EXPECT_TRUE(row["outcome"].is_null());
  EXPECT_TRUE(row["lawyer"].is_null());
  // case_number was never set on the model, yet its key is still in the row with null, so a reader
  // can count on all the keys being there.
  EXPECT_TRUE(row["case_number"].is_null());
  EXPECT_EQ(row["parent_degree_id"], "9");
  // No status was set on the model above, so this is the default a case gets without one.
  EXPECT_EQ(row["status"], "نشطة");
  EXPECT_FALSE(row.contains("record_type"));

  CaseModel blankId;
  blankId.id = QStringLiteral(" ");
  EXPECT_EQ(caseRow(blankId)["id"], " ");  // the id is never blanked
}

// Fixture for the page tests. GET /api/cases is answered from served_ once a test has called
// serveCases(); other requests, and the list itself before that call, fall through to the answers
// a test queued with onJson().
class CasesPageTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // The page is built without being handed its services, so the shared registry is filled before
    // a test creates one.
    setupDependencies(di::Registry::instance());
    // The handler looks at served_ when a request arrives, not when it is installed, so a test can
    // change the list between two loads. Returning nullopt declines the request and leaves it to
    // the queued answers.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (!served_ || request.method != QLatin1String("GET") || request.path != QLatin1String("/api/cases")) {
        return std::nullopt;
      }
      return CannedAnswer::json(200, Json{{"data", *served_}});
    };
  }

  // The office's cases from now on, whatever was answered before.
  void serveCases(const Json& cases) { served_ = cases; }
  // Empty means the handler stays out of the way. An empty JSON array is a real answer, a server
  // without cases, and must not be confused with it.
  std::optional<Json> served_;
  // Counts the list loads so far. Tests compare the number before and after a step to prove that
  // the step did or did not reload.
  size_t listRequests() const { return server_.requestsTo(QStringLiteral("/api/cases")).size(); }

  // A page on screen, its board shown, after the first load settled.
  std::unique_ptr<CasesPage> shownPage(bool openWizard = false) {
    auto page = std::make_unique<CasesPage>(openWizard, std::nullopt);
    page->resize(1200, 800);
    page->show();
    // The rights a test sets are not overwritten by a late answer.
    waitUntil([&] { return !page->starting(); });
    // The caller owns the page. As a local of the test body it is destroyed before the fixture's
    // TearDown() runs.
    return page;
  }
};

// serveCases() is not called in this test, because the fixture's handler would then answer the
// list and the three queued answers would not be reached.
TEST_F(CasesPageTest, AnErrorBeforeAnyListFailsTheRowsAndALaterErrorKeepsThem) {
  // Answered in this order, the last one repeating.
  server_.onJson("GET", "/api/cases", 422, Json{{"message", "تعذر"}});
  server_.onJson("GET", "/api/cases", 200, Json{{"data", Json::array()}});
  server_.onJson("GET", "/api/cases", 422, Json{{"message", "تعذر"}});
  auto page = shownPage();
  ASSERT_NE(page->board(), nullptr);
  // rowsGeneration moves on when the board gets new rows, so it tells when a load has reached the
  // board: above 1 after the first error, above 2 after the empty list.
  waitUntil([&] { return page->board()->config().rowsGeneration > 1; });
  EXPECT_EQ(failureOf(page->boardConfig().rows), QStringLiteral("تعذر"));

  // An empty list is a list: shown, and kept when the next load fails with nothing local.
  page->reload();
  waitUntil([&] { return page->board()->config().rowsGeneration > 2; });
  // The generation of the empty list is remembered, so the failed third load can be shown to leave
  // the board's rows alone.
  const quint64 listed = page->boardConfig().rowsGeneration;
  EXPECT_TRUE(rowsOf(page->boardConfig()).isEmpty());
  page->reload();
  waitUntil([&] { return listRequests() == 3; });
  // The third request has been seen, but its answer may still be on the way. Nothing visible is
  // expected to change, so there is no condition to wait for. Without this pause the checks below
  // could pass before the error was handled.
  QTest::qWait(200);
  EXPECT_EQ(page->boardConfig().rowsGeneration, listed);
  EXPECT_TRUE(rowsOf(page->boardConfig()).isEmpty());
}

TEST_F(CasesPageTest, LiveAndSavedDetailsAreTheRowWithTheDetailsOverIt) {
  serveCases(Json::array());
  auto page = shownPage();
  const Json row = parse(R"({"id": "7", "case_title": "قديم", "judge": null})");
  // Nothing has been fetched for case 7 yet, so the saved copy is empty rather than the bare row.
  EXPECT_FALSE(valueOf(page->savedDetails(row)));

  // The server's id 99 differs from the row's 7 on purpose: the result must keep the row's id
  // while the title and judge are replaced. With equal ids a wrong merge order would go unnoticed.
  server_.onJson("GET", "/api/cases/details", 200,
                 parse(R"({"data": {"id": 99, "case_title": "جديد", "judge": "أحمد", "subject": "ريع"}})"));
  // Queued second, so it answers the next details request, the one for case 8 at the end of the
  // test.
  server_.onJson("GET", "/api/cases/details", 404, Json{{"message", "غير موجودة"}});
  const Json live = valueOf(page->details(row));
  EXPECT_EQ(live["id"], "7");
  EXPECT_EQ(live["case_title"], "جديد");
  EXPECT_EQ(live["judge"], "أحمد");
  // This mark tells a row with the details laid over it from the bare list row. The saved copy
  // carries it too, while a waiting temporary case does not.
  EXPECT_EQ(live["_live_details"], true);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/details")).back().query.queryItemValue(QStringLiteral("id")), QStringLiteral("7"));

  // The answer was kept: the saved copy reads the same way.
  const std::optional<Json> saved = valueOf(page->savedDetails(row));
  // A fatal check, since the lines below read through the optional.
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["id"], "7");
  // "subject" is not in the row passed in, so it can only have come from the stored answer.
  EXPECT_EQ((*saved)["subject"], "ريع");
  EXPECT_EQ((*saved)["_live_details"], true);

  // The id is a number here, while the row above had text. The request gets the queued 404, and
  // the future must fail with a message to show instead of handing back the plain row.
  EXPECT_FALSE(failureOf(page->details(parse(R"({"id": 8})"))).isEmpty());
}

TEST_F(CasesPageTest, ATemporaryCaseShowsItsWaitingUpload) {
  serveCases(Json::array());
  auto page = shownPage();
  // The connection is cut before anything is queued, so the entries stay in the outbox while the
  // page reads them.
  setOnline(false);
  // enqueue() returns the temporary id, which stands for the case until the server gives it one.
  // The payload has a blank note and a session date holding the text "null", two values that must
  // not show up as details.
  const QString id = OutboxService::enqueue(
      QStringLiteral("/cases"), QStringLiteral("case"),
      Json{{"title", "ق"}, {"subject", "ريع"}, {"notes", "  "}, {"session", {{"session_date", "null"}}}});
  for (const char* name : {"عقد", "توكيل"}) {
    // The documents are separate entries, tied to the waiting case by its temporary id in case_id.
    // The page has to collect them by that id.
    OutboxService::enqueue(QStringLiteral("/add/case_doc"), QStringLiteral("case_document"),
                           Json{{"case_id", id.toStdString()}, {"document_name", name}});
  }
  const Json row{{"id", id.toStdString()}, {"case_title", "ق"}, {"next_date", nullptr}};
  // A case that was never fetched has no saved details; what is known of it comes from the outbox
  // through details().
  EXPECT_FALSE(valueOf(page->savedDetails(row)));
  Json waiting = valueOf(page->details(row));
  EXPECT_EQ(waiting["pending_status"], "محفوظة على الجهاز — تُرفع عند عودة الاتصال");
  EXPECT_EQ(waiting["subject"], "ريع");
  // The queued note was two blanks, so its key is left out altogether rather than shown empty.
  EXPECT_FALSE(waiting.contains("notes"));
  EXPECT_TRUE(waiting["next_date"].is_null());  // a session dated "null" adds no date
  // The names are joined by a line break in the order they were queued.
  EXPECT_EQ(waiting["pending_documents"], "عقد\nتوكيل");
  EXPECT_FALSE(waiting.contains("_live_details"));
  // A temporary id means nothing to the server, so reading the details must not ask it.
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/cases/details")).empty());

  // The lookup is by the type "case"; the two documents were queued as "case_document". back() is
  // therefore the case created above, and marking it failed changes its status text from waiting
  // to refused, with the given reason at the end.
  OutboxService::markFailed(OutboxService::unsynced(QStringLiteral("case")).back().id, QStringLiteral("المحكمة غير معروفة"),
                            OutboxService::timestamp(appClock().now().addDays(365)));
  waiting = valueOf(page->details(row));
  EXPECT_EQ(waiting["pending_status"], "رفضها الخادم: المحكمة غير معروفة");

  const Json unknown{{"id", "tmp_0_0"}, {"case_title", "x"}};
  // No queued entry has this id, so the row comes back unchanged, without a waiting status.
  EXPECT_EQ(valueOf(page->details(unknown)), unknown);
}

TEST_F(CasesPageTest, TheWizardAndTheEditPageTakeTheBoardsPlaceAndGiveItBack) {
  serveCases(parse(R"([{"id": 4, "case_title": "أولى"}])"));
  auto page = shownPage();
  waitUntil([&] { return rowsOf(page->boardConfig()).size() == 1; });
  // The pointer is kept to compare identity later: after the edit page closes, the same board
  // object must be back, not a new one that looks alike.
  dw::OfficeRecordsDesign* board = page->board();

  // A case not yet on the server cannot be edited: the board stays.
  page->openEdit(Json{{"id", "tmp_1_2"}});
  EXPECT_EQ(page->mode(), CasesPage::Mode::board);

  // The id is passed as a number here and as text to openWizard() below. Both must lead to case 4,
  // as the object names show.
  page->openEdit(Json{{"id", 4}});
  EXPECT_EQ(page->mode(), CasesPage::Mode::edit);
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("case-edit-4")), nullptr);
  // The argument says whether something was saved; false returns to the board without a change to
  // show.
  page->closeEdit(false);
  EXPECT_EQ(page->mode(), CasesPage::Mode::board);
  EXPECT_EQ(page->board(), board);  // kept, with its filters and selection

  // Appealing case 4 and leaving without a save reloads nothing.
  const size_t before = listRequests();
  page->openWizard(Json{{"id", "4"}});
  QCoreApplication::processEvents();
  // A QPointer turns null when its object is destroyed, so the check after closing can tell a
  // deleted wizard from one that is merely hidden.
  QPointer<QWidget> wizard = page->findChild<QWidget*>(QStringLiteral("case-wizard-4"));
  ASSERT_TRUE(wizard);
  page->closeWizard(false);
  // processEvents() does not carry out a deleteLater() issued at this level of the event loop. The
  // deferred deletions are delivered by hand, or the wizard would still exist at the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(wizard);
  EXPECT_EQ(page->mode(), CasesPage::Mode::board);
  // The count is the one taken before the wizard opened, so opening it caused no load either.
  EXPECT_EQ(listRequests(), before);

  // A new case saved from the wizard: the list reloads and the new case is the one selected.
  page->openWizard(std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("case-wizard-null")), nullptr);
  // The new case 6 is served before the wizard closes, because closing with true starts the reload
  // that must find it.
  serveCases(parse(R"([{"id": 4, "case_title": "أولى"}, {"id": 6, "case_title": "جديدة"}])"));
  page->closeWizard(true);
  waitUntil([&] { return rowsOf(page->boardConfig()).size() == 2; });
  // The rows and the matcher are taken from one configuration, so both belong to the same state of
  // the board.
  const dw::OfficeRecordsConfig config = page->boardConfig();
  // Calling an empty std::function throws, so the test stops here when no selection was set.
  ASSERT_TRUE(config.selectedMatcher);
  // Case 6, which the earlier list did not have, is at index 1 and must match; case 4 at index 0
  // must not.
  EXPECT_TRUE(config.selectedMatcher(rowsOf(config)[1]));
  EXPECT_FALSE(config.selectedMatcher(rowsOf(config)[0]));
}

TEST_F(CasesPageTest, OpenedToCreateACaseTheListLoadsOnlyWhenTheBoardShows) {
  // The profile is stored before the page is built. An employee's wizard must come without the fee
  // fields; the next test is the owner's side of the same rule.
  AuthStorageService::saveDesktopProfile(Json{{"user_type", "Employee"}});
  serveCases(Json::array());
  auto page = shownPage(true);
  EXPECT_EQ(page->mode(), CasesPage::Mode::wizard);
  auto* wizard = page->findChild<CaseWizardPage*>(QStringLiteral("case-wizard-null"));
  ASSERT_NE(wizard, nullptr);
  EXPECT_FALSE(wizard->showFees());
  // No board is created while the page starts in the wizard, so board() is null until the wizard
  // closes. Code that uses it has to allow for that.
  EXPECT_EQ(page->board(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(listRequests(), 0u);

  page->closeWizard(false);
  ASSERT_NE(page->board(), nullptr);
  // Exactly one load: closing without a save shows the board for the first time, and that first
  // showing is what asks for the list.
  waitUntil([&] { return listRequests() == 1; });
}

TEST_F(CasesPageTest, AnOwnerGetsTheFeeFields) {
  AuthStorageService::saveDesktopProfile(Json{{"user_type", "Owner"}});
  serveCases(Json::array());
  auto page = shownPage(true);
  auto* wizard = page->findChild<CaseWizardPage*>(QStringLiteral("case-wizard-null"));
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(wizard->showFees());
}

}  // namespace
}  // namespace corvel::testing

namespace corvel::testing {
namespace {

// Waits until a dialog of type T is visible and returns it without passing ownership. A dialog can
// be a window of its own or a child inside another widget, so both places are searched.
template <typename T>
T* shownDialogOf() {
  T* found = nullptr;
  waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // Visibility is checked because a closed dialog may still exist; matching it would send the
      // clicks to the wrong one.
      if (auto* dialog = top->findChild<T*>(); dialog && dialog->isVisible()) found = dialog;
      if (auto* dialog = qobject_cast<T*>(top); dialog && dialog->isVisible()) found = dialog;
    }
    return found != nullptr;
  });
  return found;
}

// Builds the rights a test needs. Viewing is granted throughout, and deleteMode takes one of the
// ResourcePermissions constants for none, request or direct.
ResourcePermissions rights(bool add, bool edit, const QString& deleteMode) {
  ResourcePermissions r;
  r.canView = true;
  r.canAdd = add;
  r.canEdit = edit;
  r.deleteMode = deleteMode;
  return r;
}

TEST_F(CasesPageTest, TheBundleFollowsTheRights) {
  serveCases(Json::array());
  auto page = shownPage();
  page->setPermissions(rights(false, true, ResourcePermissions::kRequest));
  // This is a copy of the bundle, so later changes of rights do not show in it. It has to be read
  // again after each setPermissions().
  auto bundle = *page->boardConfig().actions;
  EXPECT_FALSE(*bundle.canAdd);
  EXPECT_TRUE(*bundle.canEdit);
  EXPECT_TRUE(*bundle.canDelete);
  EXPECT_FALSE(bundle.appeal);  // no add right, no appeal
  // Adding is refused and editing allowed at this point, so these actions on a case's parts depend
  // on the edit right, not on the add right.
  EXPECT_TRUE(bundle.addParty && bundle.addSession && bundle.editRelated && bundle.deleteRelated);
  EXPECT_FALSE(bundle.confirmDelete);  // a request is confirmed by the board itself
  EXPECT_EQ(valueOf(bundle.deleteWarning(Json::object())),
            QStringLiteral("سيتم إرسال طلب حذف هذه القضية إلى المحامي الأساسي للموافقة عليه."));
  EXPECT_TRUE(page->boardConfig().reactivate);
  // The archive actions are not part of the rights set above; they appear after
  // setCanArchive(true).
  EXPECT_FALSE(bundle.archive || bundle.showArchived);
  // The sessions section answers for itself: an entry without title or date goes nowhere.
  EXPECT_EQ(failureOf(bundle.addSession(Json{{"id", "4"}}, Json::object())), QStringLiteral("عنوان الجلسة وتاريخها مطلوبان"));

  // The opposite setting: add without edit. The appeal appears, and the actions on parties,
  // sessions and related entries go.
  page->setPermissions(rights(true, false, ResourcePermissions::kNone));
  page->setCanArchive(true);
  bundle = *page->boardConfig().actions;
  EXPECT_FALSE(*bundle.canDelete);
  EXPECT_TRUE(bundle.appeal);
  EXPECT_FALSE(bundle.addParty || bundle.addSession || bundle.deleteRelated || bundle.taskStatus);
  // The page's own confirmation is left out in request mode alone. It is present here even though
  // canDelete is false.
  EXPECT_TRUE(bundle.confirmDelete);
  // Without request mode there is no approval step to warn of, so the future holds an empty value.
  EXPECT_FALSE(valueOf(bundle.deleteWarning(Json::object())));
  EXPECT_FALSE(page->boardConfig().reactivate);
  EXPECT_TRUE(bundle.archive && bundle.showArchived);
  EXPECT_FALSE(bundle.documents(Json{{"id", "4"}}));  // documents need the edit right

  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  bundle = *page->boardConfig().actions;
  EXPECT_TRUE(bundle.documents(Json{{"id", "4"}}));
  // Even with full rights, a case still waiting for upload offers no documents action. The empty
  // result is how the board learns that there is nothing to open.
  EXPECT_FALSE(bundle.documents(Json{{"id", "tmp_1_1"}}));
}

TEST_F(CasesPageTest, DeletingAChainUsesTheChosenScopeOnce) {
  serveCases(Json::array());
  // Three degrees make the case a chain, which is when the choice between one degree and the whole
  // chain matters.
  server_.onJson("GET", "/api/cases/degrees", 200,
                 parse(R"({"data": {"degrees": [{"court_degree_type": "أول درجة"}, {"court_degree_type": "استئناف"},
                                                {"court_degree_type": "نقض"}]}})"));
  server_.onJson("DELETE", "/api/cases/delete", 200, parse(R"({"success": true})"));
  auto page = shownPage();
  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  const Json row{{"id", "5"}, {"case_title", " نزاع "}};

  // confirmDelete() returns while the dialog is still open, so the future is kept and the button
  // pressed before waiting on it. Waiting first would never end.
  QFuture<bool> confirmed = page->confirmDelete(page.get(), row);
  QTest::mouseClick(shownDialogOf<CaseDeleteDialog>()->findChild<QPushButton*>(QStringLiteral("case-delete-all")),
                    Qt::LeftButton);
  EXPECT_TRUE(valueOf(confirmed));
  // Taken before the delete, so the reload that follows it can be told from the loads that came
  // earlier.
  const size_t loads = listRequests();
  EXPECT_EQ(valueOf(page->deleteCase(row)), QStringLiteral("تم حذف درجات القضية كلها"));
  // The scope picked in the dialog is not passed to deleteCase(); the page remembers it between
  // the two calls and uses it up in this request.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/delete")).back().json()["scope"], "all");
  waitUntil([&] { return listRequests() > loads; });  // the list reloads

  // The next delete without a confirmation in between deletes one degree.
  EXPECT_EQ(valueOf(page->deleteCase(row)), QStringLiteral("تم حذف القضية بنجاح"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/delete")).back().json()["scope"], "single");

  // Cancelling answers false and deletes nothing.
  const size_t deletes = server_.requestsTo(QStringLiteral("/api/cases/delete")).size();
  // The same future variable is reused; assigning to it drops the finished one from the first
  // dialog.
  confirmed = page->confirmDelete(page.get(), row);
  shownDialogOf<CaseDeleteDialog>()->reject();
  EXPECT_FALSE(valueOf(confirmed));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/cases/delete")).size(), deletes);
}

TEST_F(CasesPageTest, InRequestModeOnlyARequestIsSent) {
  serveCases(Json::array());
  server_.onJson("POST", "/api/employee/delete-request", 200, parse(R"({"success": true})"));
  auto page = shownPage();
  page->setPermissions(rights(true, true, ResourcePermissions::kRequest));
  // A case that exists only on this device cannot be the subject of a request to the server, so it
  // fails with its own message before anything is sent.
  EXPECT_EQ(failureOf(page->deleteCase(Json{{"id", "tmp_1_1"}})), QStringLiteral("القضية لم تُرفع إلى الخادم بعد"));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/employee/delete-request")).empty());
  // A numeric id is accepted as well as text, and success has its own wording because nothing has
  // been deleted yet.
  EXPECT_EQ(valueOf(page->deleteCase(Json{{"id", 12}})), QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/employee/delete-request")).size(), 1u);
  // The direct delete address must stay unused, or an employee limited to requests would remove
  // the case without approval.
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/cases/delete")).empty());
}

TEST_F(CasesPageTest, PartyKeysExcludeTypedAndUntypedOpponents) {
  const Json row = parse(R"({"clients": [{"id": 1, "type": "فرد"}, "x"], "opponents": [{"id": 4, "type": "شركة"}]})");
  // Each key is type, dash, id, so client 1 gives "فرد-1". The entry "x" is not an object and
  // yields an empty key instead of an error.
  EXPECT_EQ(CasesPage::partyKeysOf(row, true), (QSet<QString>{"فرد-1", ""}));
  // An opponent gives two keys, "شركة-4" and "-4", so it is recognised whether or not the entry
  // compared with it carries a type.
  EXPECT_EQ(CasesPage::partyKeysOf(row, false), (QSet<QString>{"شركة-4", "-4"}));
  EXPECT_TRUE(CasesPage::partyKeysOf(Json::object(), false).isEmpty());
}

TEST_F(CasesPageTest, SectionAddActionsNeedAKnownCaseAndAClient) {
  serveCases(Json::array());
  auto page = shownPage();
  const auto bundle = *page->boardConfig().actions;
  const Json withClient = parse(R"({"id": "9", "clients": [{"id": 3, "type": "شركة"}]})");
  // Sessions have an action of their own in the bundle, so this route offers nothing for them even
  // though the case and its client are known.
  EXPECT_FALSE(bundle.addRelated(withClient, QStringLiteral("الجلسات")));
  // The two refusals here each lack one thing: this case has an id but no client, the next has a
  // client but only a temporary id.
  EXPECT_FALSE(bundle.addRelated(parse(R"({"id": "9", "clients": []})"), QStringLiteral("المحضرين")));
  EXPECT_FALSE(bundle.addRelated(parse(R"({"id": "tmp_1", "clients": [{"id": 3}]})"), QStringLiteral("المحضرين")));
  const auto action = bundle.addRelated(withClient, QStringLiteral("الأعمال الإدارية"));
  ASSERT_TRUE(action);
  action();
  // The action hands its data on through PendingClient, where the next screen would pick it up.
  // Taking it here stands in for that screen.
  const std::optional<PendingClient> link = PendingClient::take();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->caseId, QStringLiteral("9"));
  // The flag comes from the client's type, "شركة", and the numeric id 3 becomes text in the next
  // check.
  EXPECT_TRUE(link->isCompany);
  EXPECT_EQ(link->clientId, QStringLiteral("3"));
  // The way back names the case and the tab to reopen, so finishing the related entry returns to
  // case 9 and its tasks.
  EXPECT_EQ(link->returnRoute, QStringLiteral("cases#9@tab:tasks"));
}

}  // namespace
}  // namespace corvel::testing

namespace corvel::testing {
namespace {

TEST_F(CasesPageTest, DeletingATemporaryCaseCancelsItsCreate) {
  serveCases(Json::array());
  auto page = shownPage();
  page->setPermissions(rights(true, true, ResourcePermissions::kDirect));
  // Offline before the case is queued, so its create is still waiting when the delete comes.
  setOnline(false);
  const QString id = OutboxService::enqueue(QStringLiteral("/cases"), QStringLiteral("case"), Json{{"title", "ق"}});
  // The message is the one a server delete gives, although only the outbox was changed.
  EXPECT_EQ(valueOf(page->deleteCase(Json{{"id", id.toStdString()}})), QStringLiteral("تم حذف القضية بنجاح"));
  // The queued create must be gone, or the deleted case would be uploaded once the connection
  // returned.
  EXPECT_TRUE(OutboxService::unsynced(QStringLiteral("case")).empty());
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/cases/delete")).empty());
}

}  // namespace
}  // namespace corvel::testing
