// The tasks and reports screens inside the whole application, driven like a user: an owner
// signed in on real account files, a server on 127.0.0.1 that keeps the office's works and
// reports, and a connection the test cuts and restores.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "corvel/shared/widgets/client_case_picker.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/app/owner_workspace.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

using Owner = OwnerWorkspaceTest;

// What an action's future ends with: its message, or "!" and the failure's text.
QString outcome(const dw::MessageFuture& future) {
  // The wait comes first so that result() finds a finished future. A failed action's exception is
  // rethrown by result(), which is how the catch below sees it, and an action that ends without a
  // message gives an empty string.
  Owner::waitAt(__LINE__, [&] { return future.isFinished(); });
  try {
    return future.result().value_or(QString());
  } catch (const dw::WorkspaceActionException& error) {
    // The "!" keeps a failure apart from a success whose message has the same text, so one string
    // comparison checks both the kind of ending and its wording.
    return QStringLiteral("!") + error.message();
  }
}

// The office's works, reports, cases and clients as the server keeps them.
class WorkOffice {
 public:
  // The handler captures this, so the office has to stay at its address for as long as the server
  // may call it.
  explicit WorkOffice(TestServer& server) {
    server.handler = [this](const RecordedRequest& request) { return answer(request); };
  }
  Json works = Owner::parsed(R"([{"id": 5, "administrative_work_name": "تجديد توكيل", "client_id": 7, "client_name": "سارة",
                               "work_date": "2026-12-01", "work_type": "procedural", "requirements": "صورة البطاقة",
                               "execution_place": "الشهر العقاري"}])");
  Json reports = Owner::parsed(R"([{"id": 8, "notice_type": "إنذار", "notice_number": "12", "court_department": "الجيزة",
                                 "officer_pen": "الدقي", "delivery_date": "2026-12-01", "receiving_date": "2026-12-09",
                                 "client_id": 7, "client_name": "سارة"}])");
  Json cases = Owner::parsed(R"([{"id": 4, "case_title": "نزاع إيجار", "court_degree_type": "أول درجة",
                               "clients": [{"id": 7, "name": "سارة", "type": "فرد"}]}])");
  // One counter serves works and reports. It starts above the seeded ids 4, 5, 7 and 8, so a row
  // with id 100 on a board can only be the first one the test added.
  int nextId = 100;

 private:
  // Known paths are matched first, then any other write is accepted, and a GET with no list here
  // is declined with nullopt. The list answers are built from the current members, so an earlier
  // write shows up in the next reading.
  std::optional<CannedAnswer> answer(const RecordedRequest& request) {
    const QString path = request.path;
    const bool get = request.method == QLatin1String("GET");
    if (get && path == QLatin1String("/api/administrative-orders")) return CannedAnswer::json(200, Json{{"data", works}});
    if (get && path == QLatin1String("/api/court_officer_reports")) return CannedAnswer::json(200, Json{{"data", reports}});
    if (get && path == QLatin1String("/api/cases")) return CannedAnswer::json(200, Json{{"data", cases}});
    if (get && path == QLatin1String("/api/allClientsWithCases"))
      return CannedAnswer::json(200, Owner::parsed(R"({"data": [{"id": 7, "name": "سارة", "type": "فرد",
          "cases": [{"id": 4, "case_title": "نزاع إيجار"}]}]})"));
    // A new work is stored under other names than it was sent with: title becomes
    // administrative_work_name and execution_date becomes work_date. The client is 7 whatever the
    // body says. The answer carries the new id, which ties the row added offline to the server's
    // row.
    if (path == QLatin1String("/api/add/administrative")) {
      Json body = request.json();
      const int id = nextId++;
      works.push_back(Json{{"id", id}, {"administrative_work_name", body["title"]}, {"client_id", 7},
                           {"work_date", body["execution_date"]}});
      return CannedAnswer::json(200, Json{{"status", true}, {"data", {{"id", id}}}});
    }
    // Unlike a work, a report is stored under the field names it was sent with, plus the new id,
    // and the whole row is sent back.
    if (path == QLatin1String("/api/add/court_officer_reports")) {
      Json body = request.json();
      body["id"] = nextId++;
      reports.push_back(body);
      return CannedAnswer::json(200, Json{{"success", true}, {"data", body}});
    }
    // The id is the last part of the path, so ".../update/8" gives "8". The body is laid over the
    // matching row key by key: fields it leaves out keep their old values, and an id that matches
    // no row changes nothing.
    if (path.startsWith(QLatin1String("/api/court-officer-reports/update/"))) {
      const QString id = path.section(u'/', -1);
      const Json body = request.json();
      for (Json& row : reports)
        if (Owner::keyOf(row, "id") == id)
          for (auto it = body.begin(); it != body.end(); ++it) row[it.key()] = it.value();
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    // Here the id travels in the body as report_id. Both ids go through keyOf, so the comparison
    // does not depend on whether either is written as a number or as text.
    if (path == QLatin1String("/api/update/court_officer_report_is_dane")) {
      for (Json& row : reports)
        if (Owner::keyOf(row, "id") == Owner::keyOf(request.json(), "report_id")) row["is_dane"] = "done";
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    // Deleting and archiving have the same effect here: the row leaves the list, and the next
    // reading of the reports comes without it.
    if (path.startsWith(QLatin1String("/api/court-officer-reports/delete/")) ||
        path.startsWith(QLatin1String("/api/archive/court-officer-reports/"))) {
      drop(reports, path.section(u'/', -1));
      return CannedAnswer::json(200, Json{{"success", true}});
    }
    // Completing a work ends here: it gets a success answer but changes no list, so the test
    // checks the recorded request instead of the board.
    if (!get) return CannedAnswer::json(200, Json{{"success", true}});
    return std::nullopt;
  }
  // The rows to keep are copied to a new array, which avoids erasing from the list while walking
  // it. An unknown id leaves the list as it was.
  static void drop(Json& list, const QString& id) {
    Json kept = Json::array();
    for (const Json& row : list)
      if (Owner::keyOf(row, "id") != id) kept.push_back(row);
    list = kept;
  }
};

class WorksReportsScreenTest : public OwnerWorkspaceTest {
 protected:
  // The pending client is reached through static calls and belongs to no fixture. Taking it and
  // dropping the result stops one left by an earlier test from filling in a form in this one.
  void SetUp() override {
    OwnerWorkspaceTest::SetUp();
    PendingClient::take();
  }

  // Needs screen_, which openPage sets when it signs in, so a test opens a page through openPage
  // before it calls this or currentPage.
  void navigate(const QString& target) { screen_->root()->frame()->navigator().navigate(target); }
  const QString& currentPage() { return screen_->root()->frame()->navigator().currentPage(); }

  // Signs in on the first call and reuses that screen afterwards. The page is looked up again on
  // each round, because it may not exist right after navigating, and it counts as open once it has
  // a board and has finished starting. Callers still check the result for null.
  template <typename Page>
  Page* openPage(const QString& target) {
    if (!screen_) screen_ = signInOwner();
    navigate(target);
    Page* page = nullptr;
    waitAt(__LINE__, [&] {
      page = app_->findChild<Page*>();
      return page && page->board() && !page->starting();
    });
    return page;
  }
  // Looks through all notes present, since several can exist at once, and wants the exact text. It
  // does not wait, so it is called right after the step that should have raised the note.
  bool noteSaid(const QString& text) const {
    for (QLabel* note : app_->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
      if (note->text() == text) return true;
    return false;
  }
  // The object name belongs to a holder widget and the line edit is searched for inside it. A
  // failed ASSERT leaves this helper but not the calling test, which goes on with the field
  // unfilled. setText replaces the whole content, so a second call corrects a value instead of
  // adding to it.
  static void type(QWidget* root, const char* field, const QString& text) {
    QWidget* holder = root->findChild<QWidget*>(QString::fromLatin1(field));
    ASSERT_NE(holder, nullptr) << field;
    QLineEdit* edit = holder->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << field;
    edit->setText(text);
  }
  static void save(QWidget* form) { form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click(); }

  WorkspaceScreen* screen_ = nullptr;
  // server_ belongs to the base class and so is constructed before this member. The handler is
  // therefore in place before SetUp runs and before a page can ask for anything.
  WorkOffice office_{server_};
};

// Follows one work through its two identities: saved without a connection it stands on the board
// under id 0, and after the flush the same work is there under id 100, still selected.
TEST_F(WorksReportsScreenTest, AWorkAddedOfflineIsSelectedAndTakesItsServerIdAfterAFlush) {
  // With the stored client list emptied, the client the form shows has to come from the list this
  // test's office sends.
  LocalClientsWithCasesStorage::clearClientsWithCases();
  // Put before the page opens, because the taskEdit route opens the form at once and the form
  // picks its client from here.
  PendingClient::put(PendingClient{std::nullopt, false, QStringLiteral("7"), QString()});
  TasksPage* page = openPage<TasksPage>(QStringLiteral("taskEdit"));
  ASSERT_NE(page, nullptr);
  TaskFormPage* form = page->form();
  ASSERT_NE(form, nullptr) << page->isVisible() << " " << qPrintable(currentPage());
  // The name ends in the id of the record being edited, and in "null" for a new one; compare
  // "report-form-8" in the reports test.
  EXPECT_EQ(form->objectName(), QStringLiteral("task-form-null"));
  waitAt(__LINE__, [&] { return !form->loading(); });
  ASSERT_TRUE(form->chosenClient());
  EXPECT_EQ(form->backLabel(), QStringLiteral("رجوع إلى الأعمال الإدارية"));
  // Row 5 has to be on the board before the connection is cut, since it could not be fetched
  // afterwards and the selection check below needs it as the row that is not selected.
  waitAt(__LINE__, [&] { return ids(page->board()).contains(QStringLiteral("5")); });

  setOnline(false);
  type(form, "task-name", QStringLiteral("استخراج صورة رسمية"));
  type(form, "task-place", QStringLiteral("محكمة الجيزة"));
  form->holder().requirementsController->setText(QStringLiteral("الحافظة"));
  // Typed day first: 5/3/2025 is the fifth of March, which the board row and the request body must
  // both show as 2025-03-05.
  type(form, "task-date", QStringLiteral("5/3/2025"));
  save(form);
  waitAt(__LINE__, [&] { return page->form() == nullptr; });
  EXPECT_TRUE(noteSaid(QStringLiteral("تم الحفظ محلياً وسيُرفع تلقائياً عند عودة الاتصال")));
  waitAt(__LINE__, [&] { return ids(page->board()).contains(QStringLiteral("0")); });
  // The matcher is taken once and used again after the flush. It has to follow the selection from
  // id 0 to id 100 by itself, without a new board configuration.
  const auto matcher = page->boardConfig().selectedMatcher;
  ASSERT_TRUE(matcher);
  EXPECT_TRUE(matcher(rowOf(page->board(), QStringLiteral("0"))));
  EXPECT_FALSE(matcher(rowOf(page->board(), QStringLiteral("5"))));
  EXPECT_EQ(keyOf(rowOf(page->board(), QStringLiteral("0")), "work_date"), QStringLiteral("2025-03-05"));

  // The order matters: the connection returns, the flush sends the waiting work, and the reload
  // then reads a list that already holds it as 100.
  setOnline(true);
  flush();
  page->reload();
  waitAt(__LINE__, [&] { return ids(page->board()).contains(QStringLiteral("100")); });
  // The local row must give way to the server's row; otherwise the same work would stand on the
  // board twice.
  EXPECT_FALSE(ids(page->board()).contains(QStringLiteral("0")));
  EXPECT_TRUE(matcher(rowOf(page->board(), QStringLiteral("100"))));
  EXPECT_EQ(server_.requestsTo("/api/add/administrative").back().json()["execution_date"], "2025-03-05");

  // Completed with a next stage; a work still waiting would be refused before anything is sent.
  const Json completion = parsed(R"({"is_dane": 1, "done_details": "تم", "next_work_date": "2026-12-20",
                                         "next_requirements": "متابعة", "next_execution_place": ""})");
  EXPECT_EQ(outcome(page->complete(rowOf(page->board(), QStringLiteral("5")), completion)),
            QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية"));
  // The whole body is compared, so the empty next_execution_place must be sent as well and no
  // field may be added.
  EXPECT_EQ(server_.requestsTo("/api/administrative-orders/update/5").back().json(), completion);
  // The row holds nothing but its id, so id 0 alone is enough for the refusal.
  EXPECT_EQ(outcome(page->complete(Json{{"id", 0}}, completion)), QStringLiteral("!العمل لم يُرفع إلى الخادم بعد"));
  EXPECT_EQ(outcome(page->deleteWork(Json{{"id", 0}})), QStringLiteral("!العمل لم يُرفع إلى الخادم بعد"));
}

TEST_F(WorksReportsScreenTest, TheCaseFilesAddWorkChoosesClientAndCaseAndReturnsToTheCase) {
  CasesPage* cases = openPage<CasesPage>(QStringLiteral("cases"));
  ASSERT_NE(cases, nullptr);
  const auto addRelated = cases->boardConfig().actions->addRelated;
  // The first call only returns the action for this case and section; the form opens when the
  // returned function is called.
  const std::function<void()> addWork = addRelated(office_.cases[0], QStringLiteral("الأعمال الإدارية"));
  ASSERT_TRUE(addWork);
  addWork();
  TaskFormPage* form = nullptr;
  // The form is searched for in the whole application because the action leaves the cases page.
  // The chosen client and case are read only after loading has ended.
  waitAt(__LINE__, [&] {
    form = app_->findChild<TaskFormPage*>();
    return form && !form->loading();
  });
  ASSERT_TRUE(form->chosenClient());
  EXPECT_EQ(form->chosenClient()->id, QStringLiteral("7"));
  EXPECT_EQ(form->chosenCaseId(), QStringLiteral("4"));
  EXPECT_EQ(form->backLabel(), QStringLiteral("رجوع إلى القضية"));
  // The route keeps the page, the case id and the tab together: cases, 4 and tasks. After going
  // back, the current page reads "cases" alone, without the part from "#" on.
  EXPECT_EQ(form->returnRoute(), QStringLiteral("cases#4@tab:tasks"));
  form->back();
  waitAt(__LINE__, [&] { return currentPage() == QStringLiteral("cases"); });
}

TEST_F(WorksReportsScreenTest, ReportsAreAddedEditedReceivedDeletedAndArchived) {
  ReportsPage* page = openPage<ReportsPage>(QStringLiteral("reports"));
  ASSERT_NE(page, nullptr);
  waitAt(__LINE__, [&] { return ids(page->board()).contains(QStringLiteral("8")); });
  // The board pointer serves the whole test, while the form pointer is fetched again after each
  // opening, because a saved form is closed and gone from the page.
  dw::OfficeRecordsDesign* board = page->board();

  // The page is already open here, so the client is put just before openAdd, which is when the new
  // form looks for it.
  PendingClient::put(PendingClient{std::nullopt, false, QStringLiteral("7"), QString()});
  page->openAdd();
  ReportFormPage* form = page->form();
  ASSERT_NE(form, nullptr);
  waitAt(__LINE__, [&] { return !form->loading(); });
  type(form, "report-notice-type", QStringLiteral("صحيفة دعوى"));
  type(form, "report-notice-number", QStringLiteral("31"));
  type(form, "report-court", QStringLiteral("الجيزة"));
  type(form, "report-officer-pen", QStringLiteral("الدقي"));
  type(form, "report-delivery-date", QStringLiteral("2026-12-02"));
  type(form, "report-receiving-date", QStringLiteral("2026-12-03"));
  type(form, "report-session-date", QStringLiteral("2026-12-01"));
  save(form);
  // The session date comes before the other two: refused in the form, nothing sent.
  waitAt(__LINE__, [&] { return form->error().has_value(); });
  // The session on 1 December precedes the delivery on the 2nd and the receiving on the 3rd.
  // Moving it to the 10th below puts it after both, and the same form then saves.
  EXPECT_EQ(*form->error(), QStringLiteral("تاريخ الجلسة لا يسبق تاريخ التسليم أو الاستلام"));
  // A refusal must leave the form out of its saving state, or the second save could not go
  // through.
  EXPECT_FALSE(form->saving());
  EXPECT_TRUE(server_.requestsTo("/api/add/court_officer_reports").empty());
  type(form, "report-session-date", QStringLiteral("2026-12-10"));
  save(form);
  waitAt(__LINE__, [&] { return page->form() == nullptr; });
  EXPECT_TRUE(noteSaid(QStringLiteral("تم حفظ المحضر بنجاح")));
  waitAt(__LINE__, [&] { return ids(board).contains(QStringLiteral("100")); });
  EXPECT_TRUE(page->boardConfig().selectedMatcher(rowOf(board, QStringLiteral("100"))));

  page->openEdit(rowOf(board, QStringLiteral("8")));
  form = page->form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->objectName(), QStringLiteral("report-form-8"));
  type(form, "report-notice-number", QStringLiteral("13"));
  save(form);
  // Waiting for either ending lets a refused save stop the wait at once. The form's error is read
  // only if the next assertion fails, which is when the form still exists.
  waitAt(__LINE__, [&] { return page->form() == nullptr || form->error(); });
  ASSERT_EQ(page->form(), nullptr) << qPrintable(form->error().value_or(QString()));
  EXPECT_TRUE(noteSaid(QStringLiteral("تم تحديث المحضر بنجاح")));
  EXPECT_EQ(server_.requestsTo("/api/court-officer-reports/update/8").back().json()["notice_number"], "13");

  EXPECT_EQ(outcome(page->received(rowOf(board, QStringLiteral("8")))), QStringLiteral("تم تسجيل استلام المحضر"));
  // The office stores "done", yet the board's row must read "1" for the same field.
  waitAt(__LINE__, [&] { return keyOf(rowOf(board, QStringLiteral("8")), "is_dane") == QStringLiteral("1"); });
  EXPECT_EQ(outcome(page->deleteReport(rowOf(board, QStringLiteral("8")))), QStringLiteral("تم حذف المحضر"));
  waitAt(__LINE__, [&] { return !ids(board).contains(QStringLiteral("8")); });
  // The wording of the archive message is left open; the check is that the action did not fail and
  // that the row leaves the board.
  const QString archived = outcome(page->archive(rowOf(board, QStringLiteral("100"))));
  EXPECT_FALSE(archived.startsWith(u'!')) << archived.toStdString();
  waitAt(__LINE__, [&] { return !ids(board).contains(QStringLiteral("100")); });

  // A report waiting in the outbox reads with id 0 and can be neither marked nor deleted.
  for (const dw::MessageFuture& refused : {page->received(Json{{"id", 0}}), page->deleteReport(Json{{"id", 0}})})
    EXPECT_EQ(outcome(refused), QStringLiteral("!المحضر لم يُرفع إلى الخادم بعد"));
  // openEdit gives back no future to inspect, so its refusal is seen in the missing form and in
  // the note.
  page->openEdit(Json{{"id", 0}});
  EXPECT_EQ(page->form(), nullptr);
  EXPECT_TRUE(noteSaid(QStringLiteral("المحضر لم يُرفع إلى الخادم بعد")));
}

}  // namespace
}  // namespace corvel::testing
