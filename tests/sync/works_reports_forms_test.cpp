// The row maps of works and reports as the board and the agenda read them, the completion
// answers, and the task and report forms with and without a client hand-off.

#include <QLineEdit>
#include <QPushButton>

#include "corvel/app/di/injection.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_court_officer_report_storage.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// The parse result is unwrapped without a check, so each literal passed in must be valid JSON.
Json formsJson(const char* text) { return json::parse(std::string_view(text)).value(); }

// Keys come back in iteration order and QStringList equality is order sensitive, so the row tests
// fix the order of the keys as well as their names.
QStringList keysOf(const Json& row) {
  QStringList keys;
  for (auto it = row.begin(); it != row.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

// The input leaves most keys out, yet the row must still carry the full set. A name of two spaces
// becomes null, and the stored type "procedural" comes out as its Arabic label.
TEST(WorkRowTest, SixteenKeysBlankTextsAsNullAndTheCompletionAlwaysPresent) {
  AdministrativeWorkModel open = AdministrativeWorkModel::fromJson(
      formsJson(R"({"id": 3, "administrative_work_name": "  ", "work_type": "procedural", "client_id": 4,
                    "work_date": "2025-03-05 10:00", "case_id": 0})"));
  const Json row = tasks_page::workRow(open);
  EXPECT_EQ(keysOf(row), (QStringList{"id", "administrative_work_name", "work_type", "client_id", "client_name", "case_id",
                                      "case_title", "case_number", "case_year", "work_date", "execution_place",
                                      "requirements", "notes", "is_dane", "follow_up_kind", "previous_id"}));
  EXPECT_TRUE(row["administrative_work_name"].is_null());
  EXPECT_EQ(row["work_type"], "إجرائي");
  EXPECT_TRUE(row["is_dane"].is_null());
  EXPECT_EQ(row["work_date"], "2025-03-05 10:00");  // untrimmed, unchanged

  // The expected values are Json rather than strings so that nullptr stands for a JSON null, which
  // an empty string would not equal.
  struct Case {
    const char* json;
    Json type;
    Json done;
  };
  // An unknown type such as "courier" passes through as it is, while a blank or absent one gives
  // null. Free text in is_dane counts as the completion, but "0" reads as still open and becomes
  // null.
  const QList<Case> cases{{R"({"id": 1, "work_type": "courier", "is_dane": "سلمت الأوراق"})", "courier", "سلمت الأوراق"},
                          {R"({"id": 1})", nullptr, nullptr},
                          {R"({"id": 1, "work_type": " ", "is_dane": "0"})", nullptr, nullptr}};
  for (const Case& c : cases) {
    const Json each = tasks_page::workRow(AdministrativeWorkModel::fromJson(formsJson(c.json)));
    EXPECT_EQ(each["work_type"], c.type) << c.json;
    EXPECT_EQ(each["is_dane"], c.done) << c.json;
    // Open work has to be marked by a key holding null; a row that drops the key would not say the
    // same thing.
    EXPECT_TRUE(each.contains("is_dane"));
  }
}

// The agenda counts an open work only when its row says it is open, dated by work_date.
TEST(WorkRowTest, AnOpenWorkIsAnAgendaEntryOverdueAfterItsDay) {
  // No is_dane is given here, so workRow supplies the null that lets the agenda parse the work as
  // not completed.
  AdministrativeWorkModel work = AdministrativeWorkModel::fromJson(
      formsJson(R"({"id": 0, "administrative_work_name": "تجديد", "work_date": "2025-03-05"})"));
  const auto entry = dw::AgendaEntry::parse(tasks_page::workRow(work), dw::TaskKind::administrative);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->completed, false);
  // The due day itself does not count as overdue: work dated 5 March first requires action on 6
  // March.
  EXPECT_FALSE(entry->requiresActionAsOf(QDate(2025, 3, 5)));
  EXPECT_TRUE(entry->requiresActionAsOf(QDate(2025, 3, 6)));
}

// Unlike workRow, which turns an is_dane of "0" into null, reportRow hands the mark on unchanged.
TEST(ReportRowTest, SixteenKeysAndTheReceivedMarkPassedOn) {
  const CourtOfficerReportModel report = CourtOfficerReportModel::fromJson(
      formsJson(R"({"id": 4, "notice_type": " ", "notice_number": "", "is_dane": "0", "client_id": 2, "case_id": 9})"));
  const Json row = reports_page::reportRow(report);
  EXPECT_EQ(keysOf(row), (QStringList{"id", "notice_type", "notice_number", "court_department", "officer_pen",
                                      "delivery_date", "receiving_date", "session_date", "notes", "client_id",
                                      "client_name", "case_id", "case_title", "case_number", "case_year", "is_dane"}));
  // Both forms of blank text, a lone space and an empty string, end up as null.
  EXPECT_TRUE(row["notice_type"].is_null());
  EXPECT_TRUE(row["notice_number"].is_null());
  EXPECT_EQ(row["is_dane"], "0");
  EXPECT_EQ(row["case_id"], 9);
  EXPECT_FALSE(dw::AgendaEntry::parse(row, dw::TaskKind::report));  // no notice type: not an entry
}

// The second case holds a decision and a next date together, and the decision's message wins. The
// next date decides only when there is no decision, and details alone give the plain completion
// message.
TEST(CompletionMessageTest, TheDecisionThenTheNextStageDecide) {
  const QList<std::pair<const char*, QString>> cases{
      {R"({"investigation_decision": "save"})", QStringLiteral("تم الحفظ، وانتهت القضية")},
      {R"({"investigation_decision": "follow", "next_work_date": "2026-01-01"})", QStringLiteral("تم التسجيل وإضافة المتابعة التالية")},
      {R"({"next_work_date": "2026-01-01"})", QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية")},
      {R"({"done_details": "x"})", QStringLiteral("تم إتمام العمل")}};
  for (const auto& [map, message] : cases) EXPECT_EQ(tasks_page::completionMessage(formsJson(map)), message) << map;
}

// Gives each form test a signed-in owner, no waiting hand-off, no stored clients, and a stubbed
// client list for forms that load one.
class WorkReportFormsTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    const Json owner{{"id", 17}, {"name", "أحمد"}, {"email", "o@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                     {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(owner), QStringLiteral("sync-token"), false));
    // The pending hand-off outlives a single form, so one left by an earlier test would choose a
    // client in the next new form. Taking it empties the slot.
    PendingClient::take();
    LocalClientsWithCasesStorage::clearClientsWithCases();
    // Both clients have id 7 on purpose: a person and a company can share an id, so a lookup must
    // match the type as well.
    server_.onJson("GET", "/api/allClientsWithCases", 200,
                   formsJson(R"({"data": [{"id": 7, "name": "سارة", "type": "فرد", "cases": [{"id": 4, "case_title": "إيجار"}]},
                                          {"id": 7, "name": "شركة النور", "type": "شركة", "cases": []}]})"));
  }
  // Looks up the named field, then the first line edit inside it. The two marker texts make a
  // missing field or edit show up as a readable mismatch instead of a null dereference.
  static QString fieldText(QWidget* form, const QString& name) {
    QWidget* field = form->findChild<QWidget*>(name);
    if (!field) return QStringLiteral("<none>");
    QLineEdit* edit = field->findChild<QLineEdit*>();
    return edit ? edit->text() : QStringLiteral("<no edit>");
  }
  // The button must exist, since the pointer is not checked. The click runs the form's handler at
  // once, but a server answer arrives later, so callers expecting one must wait.
  static void save(QWidget* form) { form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click(); }
};

TEST_F(WorkReportFormsTest, EditingAWorkShowsItsValuesAndSendsTheDateWithoutTheTime) {
  server_.onJson("POST", "/api/administrative-orders/update/9", 200, formsJson(R"({"success": true})"));
  // Stays empty until the callback runs, which keeps "not finished" apart from "finished without
  // saving". It is declared before the form that refers to it, so it outlives the form.
  std::optional<bool> done;
  TaskFormPage form(formsJson(R"({"id": 9, "administrative_work_name": "تجديد", "work_type": "كتابي",
                                 "work_date": "2025-03-05 10:30", "execution_place": "الشهر العقاري",
                                 "requirements": "صورة", "case_title": null})"),
                    [&done](bool saved) { done = saved; });
  form.show();
  // An edit form is ready at once because it takes its client and case from the row, not from the
  // server.
  EXPECT_FALSE(form.loading());
  EXPECT_EQ(fieldText(&form, QStringLiteral("task-date")), QStringLiteral("2025-03-05"));
  // The row has no client name and a null case title, so the read-only fields show their
  // placeholder texts.
  EXPECT_EQ(fieldText(&form, QStringLiteral("task-readonly-الموكل")), QStringLiteral("—"));
  EXPECT_EQ(fieldText(&form, QStringLiteral("task-readonly-القضية المرتبطة")), QStringLiteral("بدون قضية"));
  save(&form);
  // Waiting for either outcome lets a failed save end the wait, and the assertion below then
  // prints the form's error.
  waitUntil([&] { return done.has_value() || form.error(); });
  ASSERT_EQ(done, true) << qPrintable(form.error().value_or(QString()));
  const Json sent = server_.requestsTo("/api/administrative-orders/update/9").at(0).json();
  // The time 10:30 is dropped on sending, and the Arabic type label is turned back into its stored
  // value, "written".
  EXPECT_EQ(sent["work_date"], "2025-03-05");
  EXPECT_EQ(sent["work_type"], "written");
  EXPECT_TRUE(server_.requestsTo("/api/allClientsWithCases").empty());  // editing loads no clients
}

TEST_F(WorkReportFormsTest, ABlankNameIsRefusedInTheFormAndNothingIsSent) {
  TaskFormPage form(std::nullopt, [](bool) {});
  form.show();
  // A new form, unlike an edit, loads the clients first, so saving waits until that is over.
  waitUntil([&] { return !form.loading(); });
  save(&form);
  auto* name = form.findChild<dw::DecoratedField*>(QStringLiteral("task-name"));
  ASSERT_NE(name, nullptr);
  // The error is checked straight after the click with no wait, because the refusal happens inside
  // the form before any request starts.
  EXPECT_EQ(name->errorText(), QStringLiteral("اسم العمل الإداري مطلوب"));
  EXPECT_FALSE(form.saving());
  EXPECT_TRUE(server_.requestsTo("/api/add/administrative").empty());
}

// Which client and case a hand-off chooses, and the back label its route gives.
TEST_F(WorkReportFormsTest, TheHandOffChoosesTheClientOfItsKindAndItsCase) {
  struct Case {
    PendingClient handOff;
    QString client;  // the chosen client's name, empty for none
    std::optional<QString> caseId;
    QString backLabel;
  };
  // Id 7 with the flag false finds the person and case 4; with the flag true it finds the company
  // and no case. Id 99 matches nobody, so nothing is chosen, and the empty route falls back to the
  // reports label.
  const QList<Case> cases{
      {{QStringLiteral("4"), false, QStringLiteral("7"), QStringLiteral("cases#4@tab:reports")}, QStringLiteral("سارة"),
       QStringLiteral("4"), QStringLiteral("رجوع إلى القضية")},
      {{std::nullopt, true, QStringLiteral("7"), QStringLiteral("clients#company-7")}, QStringLiteral("شركة النور"),
       std::nullopt, QStringLiteral("رجوع إلى الموكل")},
      {{std::nullopt, false, QStringLiteral("99"), QString()}, QString(), std::nullopt, QStringLiteral("رجوع إلى المحضرين")},
  };
  for (const Case& c : cases) {
    // The hand-off must be put before the form is built, as the constructor is what takes it.
    PendingClient::put(c.handOff);
    ReportFormPage form(std::nullopt, [](bool) {});
    EXPECT_FALSE(PendingClient::take());  // taken by the form when it was made
    // The choice can be checked only after loading, when the handed-off id can be matched against
    // the client list.
    waitUntil([&] { return !form.loading(); });
    EXPECT_EQ(form.chosenClient() ? form.chosenClient()->name : QString(), c.client);
    EXPECT_EQ(form.chosenCaseId(), c.caseId);
    EXPECT_EQ(form.backLabel(), c.backLabel);
  }
}

// The client fields sent come from the report itself, with the numeric id 7 going out as the
// string "7".
TEST_F(WorkReportFormsTest, EditingAReportSendsItsOwnClientAndNoCaseWhenItHasNone) {
  server_.onJson("POST", "/api/court-officer-reports/update/8", 200, formsJson(R"({"success": true})"));
  const CourtOfficerReportModel report = CourtOfficerReportModel::fromJson(
      formsJson(R"({"id": 8, "notice_type": "إنذار", "notice_number": "12", "court_department": "الجيزة",
                    "officer_pen": "الدقي", "delivery_date": "2026-12-01", "receiving_date": "2026-12-09",
                    "client_id": 7, "client_name": "سارة", "client_type": "فرد", "case_id": 0})"));
  LocalCourtOfficerReportStorage().addOrUpdateReport(report);
  std::optional<bool> done;
  ReportFormPage form(report, [&done](bool saved) { done = saved; });
  form.show();
  EXPECT_EQ(fieldText(&form, QStringLiteral("report-readonly-client")), QStringLiteral("سارة"));
  save(&form);
  waitUntil([&] { return done.has_value() || form.error(); });
  ASSERT_EQ(done, true) << qPrintable(form.error().value_or(QString()));
  const Json sent = server_.requestsTo("/api/court-officer-reports/update/8").at(0).json();
  EXPECT_EQ(sent["client_id"], "7");
  EXPECT_EQ(sent["client_type"], "فرد");
  // A case_id of 0 means no case, so the key is left out altogether rather than sent as 0 or null.
  EXPECT_FALSE(sent.contains("case_id"));
}

TEST_F(WorkReportFormsTest, TheOwnerHoldsEveryRightOverWorksAndReports) {
  // All three flags must be set for both kinds of record; the session started in SetUp has the
  // user type "Owner".
  const RecordPermissions all{true, true, true};
  EXPECT_EQ(runSync(di::Registry::instance().get<AdministrativeWorksUseCases>()->permissions()), all);
  EXPECT_EQ(runSync(di::Registry::instance().get<CourtOfficerReportsUseCases>()->permissions()), all);
}

}  // namespace
}  // namespace corvel::testing
