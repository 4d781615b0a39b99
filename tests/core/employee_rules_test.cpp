// The employees feature's pure rules: permission bodies, the office-manager test, the form draft,
// finance totals and the row maps the employee screens read and return.

#include <gtest/gtest.h>

#include "corvel/features/employees/domain/permission_rules.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/features/employees/presentation/employee_rows.h"

namespace corvel {
namespace {

// The bodies are compared as text, so key order and the form of each number count, not only the
// contents. The expected texts are not alphabetical, so Json has to keep the order in which keys
// were added.
std::string dumped(const Json& value) { return value.dump(); }

// The ids are a vocabulary of their own: "tasks" stands for adminWork and "reports" for
// officerReport. The enum's own name, another letter case and an empty text all give no category.
TEST(PermissionCategoryIds, OnlyExactIdsName) {
  EXPECT_EQ(permissionCategoryById(QStringLiteral("tasks")), PermissionCategory::adminWork);
  EXPECT_EQ(permissionCategoryById(QStringLiteral("reports")), PermissionCategory::officerReport);
  EXPECT_EQ(permissionCategoryById(QStringLiteral("cases")), PermissionCategory::cases);
  for (const char* id : {"adminWork", "Tasks", ""}) EXPECT_FALSE(permissionCategoryById(QString::fromLatin1(id))) << id;
}

// Both bodies carry the same keys in the same order, so saving either one leaves no permission key
// of the other at its old value. Flags are written as the numbers 1 and 0, not as JSON booleans.
TEST(EmployeePermissionRules, AccessLevelBodiesKeyForKey) {
  EXPECT_EQ(
      dumped(EmployeePermissionRules::officeManager(5)),
      R"({"employee_id":5,"access_level":"FULL","cases_can_view":1,"cases_can_add":1,"cases_can_edit":1,)"
      R"("cases_delete_mode":"DIRECT","cases_scope":"all","cases_can_view_documents":1,"clients_can_view":1,)"
      R"("clients_can_add":1,"clients_can_edit":1,"clients_delete_mode":"DIRECT","clients_scope":"all",)"
      R"("opponents_can_view":1,"opponents_can_add":1,"opponents_can_edit":1,"opponents_delete_mode":"DIRECT",)"
      R"("opponents_scope":"all","can_add_administrative_work":1,"can_edit_administrative_work":1,)"
      R"("admin_works_can_view":1,"admin_works_scope":"all","can_add_court_officer_report":1,)"
      R"("can_edit_court_officer_report":1,"reports_can_view":1,"reports_scope":"all","can_add_expert_session":1,)"
      R"("can_edit_expert_session":1})");
  // The limited body does not narrow every scope alike: cases and clients go to "assigned", while
  // opponents, administrative works and reports go to "none".
  EXPECT_EQ(
      dumped(EmployeePermissionRules::manual(5)),
      R"({"employee_id":5,"access_level":"LIMITED","cases_can_view":0,"cases_can_add":0,"cases_can_edit":0,)"
      R"("cases_delete_mode":"NONE","cases_scope":"assigned","cases_can_view_documents":0,"clients_can_view":0,)"
      R"("clients_can_add":0,"clients_can_edit":0,"clients_delete_mode":"NONE","clients_scope":"assigned",)"
      R"("opponents_can_view":0,"opponents_can_add":0,"opponents_can_edit":0,"opponents_delete_mode":"NONE",)"
      R"("opponents_scope":"none","can_add_administrative_work":0,"can_edit_administrative_work":0,)"
      R"("admin_works_can_view":0,"admin_works_scope":"none","can_add_court_officer_report":0,)"
      R"("can_edit_court_officer_report":0,"reports_can_view":0,"reports_scope":"none","can_add_expert_session":0,)"
      R"("can_edit_expert_session":0})");
}

TEST(EmployeePermissionRules, CategoryBodiesKeyForKey) {
  // One choice is fed to all five categories, so differences between the bodies come from the
  // category rules. Add and edit differ here so that swapping the two would show.
  CategoryPermissions choice;
  choice.add = true;
  choice.edit = false;
  choice.documents = true;
  choice.scope = QStringLiteral("assigned");
  choice.deleteMode = QStringLiteral("DIRECT");
  struct Row {
    PermissionCategory category;
    const char* body;
  };
  // Each body sends its can_view key as 1 though the choice sets no such field. Only cases carries
  // the documents flag, and it writes "NONE" for deletion although the choice asks for "DIRECT".
  // Clients and opponents pass "DIRECT" on, and the last two have no deletion key. The scope
  // "assigned" survives for cases and clients but becomes "none" for the other three. The last two
  // also put the scope before can_view, the reverse of the full body.
  const Row rows[] = {
      {PermissionCategory::cases,
       R"({"employee_id":5,"cases_can_view":1,"cases_can_add":1,"cases_can_edit":0,"cases_delete_mode":"NONE",)"
       R"("cases_scope":"assigned","cases_can_view_documents":1})"},
      {PermissionCategory::clients,
       R"({"employee_id":5,"clients_can_view":1,"clients_can_add":1,"clients_can_edit":0,"clients_delete_mode":"DIRECT",)"
       R"("clients_scope":"assigned"})"},
      {PermissionCategory::opponents,
       R"({"employee_id":5,"opponents_can_view":1,"opponents_can_add":1,"opponents_can_edit":0,)"
       R"("opponents_delete_mode":"DIRECT","opponents_scope":"none"})"},
      {PermissionCategory::adminWork,
       R"({"employee_id":5,"can_add_administrative_work":1,"can_edit_administrative_work":0,"admin_works_scope":"none",)"
       R"("admin_works_can_view":1})"},
      {PermissionCategory::officerReport,
       R"({"employee_id":5,"can_add_court_officer_report":1,"can_edit_court_officer_report":0,"reports_scope":"none",)"
       R"("reports_can_view":1})"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(dumped(EmployeePermissionRules::category(5, row.category, choice)), row.body) << row.body;
  // With "all" the reports scope passes through unchanged, so the "none" above is what "assigned"
  // turns into there, not a fixed value. Clients also pass on "REQUEST", not just "DIRECT".
  choice.scope = QStringLiteral("all");
  choice.deleteMode = QStringLiteral("REQUEST");
  const Json clients = EmployeePermissionRules::category(5, PermissionCategory::clients, choice);
  EXPECT_EQ(clients["clients_delete_mode"], "REQUEST");
  EXPECT_EQ(clients["clients_scope"], "all");
  EXPECT_EQ(EmployeePermissionRules::category(5, PermissionCategory::officerReport, choice)["reports_scope"], "all");
}

// Turns a save body into an employee record by repeating its employee_id as id, so that what was
// written can be judged as held permissions. The body must contain employee_id, because a lookup
// on a const Json does not add a missing key.
EmployeeInfo heldFrom(const Json& body) {
  Json employee = body;
  employee["id"] = body["employee_id"];
  return EmployeeInfo::fromJson(employee);
}

TEST(EmployeePermissionRules, OfficeManagerUntilACasesSaveDropsDirectDeletion) {
  Json held = EmployeePermissionRules::officeManager(5);
  EXPECT_TRUE(EmployeePermissionRules::isOfficeManager(HeldPermissions::of(heldFrom(held))));
  EXPECT_FALSE(EmployeePermissionRules::isOfficeManager(HeldPermissions::of(heldFrom(EmployeePermissionRules::manual(5)))));
  CategoryPermissions everything;
  everything.add = everything.edit = everything.documents = true;
  everything.scope = QStringLiteral("all");
  everything.deleteMode = QStringLiteral("DIRECT");
  // Even with every choice at its widest, the cases body writes "NONE" for deletion. That one
  // value is what ends the office-manager state below.
  const Json casesSave = EmployeePermissionRules::category(5, PermissionCategory::cases, everything);
  // Lays the save over the held permissions key by key. Only the cases keys are replaced, so
  // clients, opponents, works and reports stay as the full body set them.
  for (auto it = casesSave.begin(); it != casesSave.end(); ++it) held[it.key()] = it.value();
  EXPECT_FALSE(EmployeePermissionRules::isOfficeManager(HeldPermissions::of(heldFrom(held))));
  // Opponents' add and edit, the scopes and the worksheet flag take no part.
  Json partial = EmployeePermissionRules::officeManager(5);
  partial["opponents_can_add"] = 0;
  partial["reports_scope"] = "none";
  partial["can_prepare_work_sheet"] = 0;
  EXPECT_TRUE(EmployeePermissionRules::isOfficeManager(HeldPermissions::of(heldFrom(partial))));
}

EmployeeDraft validDraft() {
  EmployeeDraft draft;
  draft.name = QStringLiteral("أحمد");
  draft.phone = QStringLiteral("01012345678");
  draft.nationalId = QStringLiteral("29901011234567");
  return draft;
}

// Only one problem is reported at a time, in the order name, phone, national id. An empty optional
// means that the draft is accepted.
TEST(EmployeeDraft, FirstProblemInOrder) {
  struct Row {
    QString name, phone, nationalId;
    std::optional<QString> problem;
  };
  // The first row fails on all three fields, yet only the name is reported, and its two spaces
  // count as empty. The fourth id has 13 digits, one short of 14. The last id is 16 characters
  // long with its spaces, so it passes only because the spaces are dropped before the length is
  // checked.
  const QList<Row> rows{
      {"  ", "", "", QStringLiteral("يرجى إدخال اسم الموظف")},
      {"أحمد", "", "29901011234567", QStringLiteral("الرجاء إدخال رقم الهاتف")},
      {"أحمد", "01012345678", "", QStringLiteral("الرجاء إدخال رقم الهوية")},
      {"أحمد", "01012345678", "2990101123456", QStringLiteral("رقم الهوية يجب أن يكون 14 رقمًا")},
      {"أحمد", " 01012345678 ", " 29901011234567 ", std::nullopt},
  };
  for (const Row& row : rows) {
    EmployeeDraft draft;
    draft.name = row.name;
    draft.phone = row.phone;
    draft.nationalId = row.nationalId;
    EXPECT_EQ(draft.problem(), row.problem) << row.nationalId.toStdString();
  }
}

TEST(EmployeeFinanceTotals, CustodyLessExpensesOtherTypesIgnored) {
  EmployeeFinance finance;
  // The type is matched after trimming, so the padded third entry counts as custody: 1000 + 500 =
  // 1500. Less the 250 of expenses this leaves 1250, and the 70 of the fourth type enters none of
  // the three figures.
  for (const auto& [type, amount] : QList<std::pair<QString, double>>{
           {"عهدة", 1000}, {"مصروف", 250}, {" عهدة ", 500}, {"سلفة", 70}}) {
    EmployeePayment payment;
    payment.type = type;
    payment.amount = amount;
    finance.payments << payment;
  }
  const FinanceTotals totals = EmployeesUseCases::totals(finance);
  EXPECT_DOUBLE_EQ(totals.custody, 1500);
  EXPECT_DOUBLE_EQ(totals.expenses, 250);
  EXPECT_DOUBLE_EQ(totals.balance, 1250);
}

// --- Row maps.

EmployeeDetailsData sampleDetails() {
  // Starts from the full-access body so that every permission key is present. The lines below then
  // add to it or overwrite it, so they have to come after this one.
  Json employee = EmployeePermissionRules::officeManager(9);
  employee["id"] = 9;
  employee["name"] = "منى";
  // A user id of 0 means no account: the row gives user_id as null and has_account as false.
  employee["user_id"] = 0;
  employee["user_type"] = "LawyerEmployee";
  // Blank phone and email texts become null in the row, just like fields that are absent here,
  // such as the address.
  employee["phone"] = " ";
  employee["email"] = "   ";
  employee["birthDate"] = "2020-01-02";
  employee["Syndicate"] = "الجيزة";
  // Replaces the "all" of the full body. The row then shows assigned_only as true for opponents,
  // while manager stays true because scopes play no part in that test.
  employee["opponents_scope"] = "none";
  employee["can_prepare_work_sheet"] = 1;
  // Each list names its id differently, and tasks may use either id or admin_task_id. A task's
  // subtitle is its work date, or its requirements when the date is blank: task 12 shows the
  // requirements, task 13 the date and not "x". Report 7 gets its notice number as subtitle, while
  // report 8 has only a blank department and gets none. The transaction's id and amount come as
  // texts, "2" and "250.5", and leave as numbers.
  const Json data{
      {"employee", employee},
      {"clients", Json::array({Json{{"client_id", 3}, {"client_name", "شركة النور"}, {"client_type", ""}}})},
      {"cases", Json::array({Json{{"case_id", 4}, {"title", "دعوى"}, {"client_name", "علي"}}})},
      {"opponents", Json::array({Json{{"opponent_id", 6}, {"name", "خصم"}}})},
      {"tasks", Json::array({Json{{"id", 12}, {"title", "توثيق"}, {"work_date", ""}, {"requirements", "أوراق"}},
                             Json{{"admin_task_id", 13}, {"title", "قيد"}, {"work_date", "2026-01-01"}, {"requirements", "x"}}})},
      {"reports", Json::array({Json{{"officer_report_id", 7}, {"notice_type", "إعلان"}, {"notice_number", "15"}},
                               Json{{"officer_report_id", 8}, {"notice_type", "إنذار"}, {"court_department", "  "}}})},
      {"financial_transactions",
       Json::array({Json{{"id", "2"}, {"amount", "250.5"}, {"type", "مصروف"}, {"notes", "نقل"}, {"created_at", "2026-01-03"}}})}};
  return EmployeeDetailsData::fromJson(data);
}

TEST(EmployeeRows, DetailRowWithPermissionsAssignedAndTransactions) {
  // Cases show "NONE" for deletion although the held body says "DIRECT", which matches what a
  // cases save would write. Tasks and reports have no deletion key and show "NONE" too. An empty
  // client_type stays as an empty text instead of turning into null, and an item without a
  // subtitle has no subtitle key at all.
  EXPECT_EQ(
      dumped(employeeDetailsRow(sampleDetails())),
      R"({"id":9,"user_id":null,"has_account":false,"name":"منى","user_type":"LawyerEmployee","phone":null,)"
      R"("national_id":null,"address":null,"birth_date":"2020-01-02","email":null,"department":null,"syndicate":"الجيزة",)"
      R"("degree_of_restriction":null,"degree_of_number":null,"permissions":{"manager":true,"worksheet":true,)"
      R"("categories":{"cases":{"add":true,"edit":true,"documents":true,"assigned_only":false,"delete_mode":"NONE"},)"
      R"("clients":{"add":true,"edit":true,"documents":false,"assigned_only":false,"delete_mode":"DIRECT"},)"
      R"("opponents":{"add":true,"edit":true,"documents":false,"assigned_only":true,"delete_mode":"DIRECT"},)"
      R"("tasks":{"add":true,"edit":true,"documents":false,"assigned_only":false,"delete_mode":"NONE"},)"
      R"("reports":{"add":true,"edit":true,"documents":false,"assigned_only":false,"delete_mode":"NONE"}},)"
      R"("assigned":{"cases":[{"id":4,"title":"دعوى","subtitle":"علي"}],)"
      R"("clients":[{"id":3,"title":"شركة النور","client_type":""}],"opponents":[{"id":6,"title":"خصم"}],)"
      R"("tasks":[{"id":12,"title":"توثيق","subtitle":"أوراق"},{"id":13,"title":"قيد","subtitle":"2026-01-01"}],)"
      R"("reports":[{"id":7,"title":"إعلان","subtitle":"رقم 15"},{"id":8,"title":"إنذار"}]}},)"
      R"("transactions":[{"id":2,"type":"مصروف","amount":250.5,"notes":"نقل","date":"2026-01-03"}]})");
}

TEST(EmployeeRows, FormValuesAndDraftCarryALawyersLicenseDateAsBirthDate) {
  Json row = employeeDetailsRow(sampleDetails());
  // For a lawyer the form has one date field, licenseDate, and the stored birth date is shown
  // there. No birthDate key is written.
  const Json values = employeeFormValues(row);
  EXPECT_EQ(dumped(values),
            R"({"type":"assistantLawyer","department":null,"name":"منى","nationalId":null,"phone":null,"address":null,)"
            R"("licenseDate":"2020-01-02","syndicate":"الجيزة","degree":null,"licenseNumber":null})");
  // Continues from the form's own values, as a user would, so this also checks that the date
  // returns to birthDate. The phone is trimmed, licenseCard becomes jobCard, and a path that is
  // the text "null" counts as no file.
  Json filled = values;
  filled["phone"] = " 01012345678 ";
  filled["licenseCard"] = "/tmp/card.png";
  filled["idFront"] = "null";
  const EmployeeDraft lawyer = employeeDraftFrom(filled);
  EXPECT_TRUE(lawyer.isLawyer);
  EXPECT_EQ(lawyer.birthDate, QStringLiteral("2020-01-02"));
  EXPECT_EQ(lawyer.phone, QStringLiteral("01012345678"));
  EXPECT_EQ(lawyer.syndicate, QStringLiteral("الجيزة"));
  EXPECT_EQ(lawyer.jobCard, QStringLiteral("/tmp/card.png"));
  EXPECT_EQ(lawyer.idFront, std::nullopt);

  // Both dates are given, and for an admin birthDate is the one taken. The syndicate and the
  // licence card are dropped because they belong to lawyers only, while the back of the id card is
  // kept.
  const Json admin{{"type", "admin"}, {"name", "سعد"}, {"birthDate", "1990-05-05"}, {"licenseDate", "2001-01-01"},
                   {"syndicate", "القاهرة"}, {"licenseCard", "/tmp/card.png"}, {"idBack", "/tmp/back.png"}};
  const EmployeeDraft clerk = employeeDraftFrom(admin);
  EXPECT_FALSE(clerk.isLawyer);
  EXPECT_EQ(clerk.birthDate, QStringLiteral("1990-05-05"));
  EXPECT_TRUE(clerk.syndicate.isEmpty());
  EXPECT_EQ(clerk.jobCard, std::nullopt);
  EXPECT_EQ(clerk.idBack, QStringLiteral("/tmp/back.png"));
  // Fields missing from the row still get their keys, with null as the value. The date key is the
  // only one that changes with the type.
  EXPECT_EQ(dumped(employeeFormValues(Json{{"user_type", "AdminEmployee"}, {"birth_date", "1990-05-05"}})),
            R"({"type":"admin","department":null,"name":null,"nationalId":null,"phone":null,"address":null,)"
            R"("birthDate":"1990-05-05","syndicate":null,"degree":null,"licenseNumber":null})");
}

TEST(EmployeeRows, AssignedItemsBothWays) {
  AssignableItem client;
  client.id = 3;
  client.title = QStringLiteral("النور");
  // A client type that is set but empty still writes its key, as an empty text. Items that have no
  // client type, such as the cases above, are written without the key.
  client.clientType = QString();
  EXPECT_EQ(dumped(assignedItem(client)), R"({"id":3,"title":"النور","client_type":""})");
  struct Row {
    Json map;
    qint64 id;
    QString title;
    std::optional<QString> subtitle;
  };
  // An id sent as the text "17" is read, but the floating-point 17.0 gives 0, as does a missing
  // id. The subtitle is trimmed and dropped when blank, whereas the title keeps its spaces. A
  // numeric title is turned into text.
  const QList<Row> rows{
      {Json{{"id", "17"}, {"title", " ق "}, {"subtitle", " فرد "}}, 17, " ق ", QStringLiteral("فرد")},
      {Json{{"id", 17.0}, {"title", "ق"}, {"subtitle", "  "}}, 0, "ق", std::nullopt},
      {Json{{"title", 5}}, 0, "5", std::nullopt},
  };
  for (const Row& row : rows) {
    const AssignableItem item = assignableFrom(row.map);
    EXPECT_EQ(item.id, row.id) << row.map.dump();
    EXPECT_EQ(item.title, row.title);
    EXPECT_EQ(item.subtitle, row.subtitle);
  }
  EXPECT_EQ(assignableFrom(Json{{"id", 4}, {"client_type", "company"}}).clientType, QStringLiteral("company"));
}

}  // namespace
}  // namespace corvel
