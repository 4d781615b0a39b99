// The employees use cases against a local server: checks that refuse before anything is sent,
// transaction, permission and access-level sequences, and the records offered for assignment.

#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Runs the employees use cases through their repository against a local server and judges them by
// the result handed back and by the requests the server recorded. The fixture starts an owner
// session and installs a handler that accepts writes; a test can make one path refuse by setting
// two fields between calls. The recorded paths prove which steps ran and in what order, and the
// bodies are compared as dumped text, so the order of their keys counts too. Tests that look at
// several rounds clear the record in between, because list indexes start at the last clearing. The
// candidate tests prepare GET answers or stored rows first, then compare the ids and subtitles
// offered.
const QString kGeneralSentence = QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة");

// Leaving out the client type matters for clients: a grant for such a record goes out with
// "individual", while a given type such as "company" is sent as it is.
AssignableItem record(qint64 id, std::optional<QString> clientType = std::nullopt) {
  AssignableItem item;
  item.id = id;
  item.title = QStringLiteral("سجل");
  item.clientType = std::move(clientType);
  return item;
}

// The scope decides what follows the permission update: for cases, "assigned" leads to a grant per
// record, while "all" leads to none.
CategoryPermissions scoped(const char* scope) {
  CategoryPermissions choice;
  choice.add = true;
  choice.scope = QString::fromLatin1(scope);
  return choice;
}

class EmployeesUseCasesTest : public SyncTest {
 protected:
  // The handler captures the fixture, so it reads the two refusal fields at the moment a request
  // arrives. A test can therefore change them between two calls without installing a new handler.
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    // Every write is accepted unless a test says otherwise.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      // Compares the path alone, ahead of the method, so a refused path is refused for PUT and
      // DELETE alike. The status stays 200: the refusal lies entirely in the body.
      if (refuse && request.path == *refuse) return CannedAnswer::json(200, refusal);
      // No answer from here leaves a GET to the answers a test registered with onJson.
      if (request.method == QLatin1String("GET")) return std::nullopt;
      return CannedAnswer::json(200, Json{{"success", true}});
    };
  }

  // Gives the method and path in the order of arrival, for example "DELETE
  // /api/employee-financial-transactions/9".
  QStringList sentPaths() const {
    QStringList paths;
    for (const RecordedRequest& request : server_.requests()) paths << request.method + " " + request.path;
    return paths;
  }
  // Walks the same record as sentPaths, so index 2 here is the body of the third path there.
  QList<Json> sentBodies() const {
    QList<Json> bodies;
    for (const RecordedRequest& request : server_.requests()) bodies << request.json();
    return bodies;
  }
  // Turns a result into one string that can be compared directly. The message comes back when the
  // failure is a ServerFailure without a status code, the form the local refusals take; success
  // and other failures give bracketed markers that cannot pass for a real sentence.
  template <typename T>
  static QString refusalOf(const ApiResult<T>& result) {
    if (result.isSuccess()) return QStringLiteral("<success>");
    // The type of the failure depends on T, so the template keyword is required for the angle
    // bracket to be read as a template argument list.
    const ServerFailure* server = result.failure()->template as<ServerFailure>();
    if (!server || server->statusCode()) return QStringLiteral("<other failure>");
    return server->message();
  }

  // The path to refuse, or nothing to accept writes. It stays set until the test changes it, so
  // later calls in the same test meet it too.
  std::optional<QString> refuse;
  // The body sent for the refused path. The default has no message, so a sentence seen in the
  // result was supplied on the client side.
  Json refusal = Json{{"success", false}};
  // Created with the fixture object, which is before SetUp runs, so its construction must not
  // depend on the owner session or on the handler.
  EmployeesUseCases useCases_{std::make_shared<EmployeeRecordsRepository>(
      std::make_shared<const LocalEmployeesListStorage>(std::make_shared<EmployeeRepositoryIsar>()),
      std::make_shared<const LocalEmployeeDetailsStorage>())};
};

// The calls run while the list is being filled, and one look at the request record afterwards
// covers them together. Since the handler accepts writes, a call that got past its check would
// show up both as an unexpected result and as a recorded path.
TEST_F(EmployeesUseCasesTest, RefusalsSendNothing) {
  // Has a phone but neither a name nor an identity number. The expected answer is the sentence
  // about the name, which fixes the order of the two checks; the second draft adds a name and so
  // reaches the identity check.
  EmployeeDraft blank;
  blank.phone = QStringLiteral("01012345678");
  EmployeeDraft noId;
  noId.name = QStringLiteral("سعد");
  noId.phone = QStringLiteral("01012345678");
  const QString notOnServer = QStringLiteral("الموظف لم يُرفع إلى الخادم بعد");
  // A refused record id has its own sentence, apart from the one for the employee's id. In the
  // last case employee 5 and record 4 are fine, and record -3 alone stops the whole save before
  // the permission update goes out.
  const QString recordNotOnServer = QStringLiteral("السجل لم يُرفع إلى الخادم بعد");
  const QString amount = QStringLiteral("أدخل مبلغاً صحيحاً");
  // Pairs of actual and expected sentence. The transaction type must match exactly, as "عهدة "
  // with its trailing space is refused, and it is checked before the amount: "abc" with an unknown
  // type gets the type sentence. Zero, negative, non-numeric and infinite amounts share one
  // sentence, also when an existing transaction (3) is edited. A phone of blanks counts as
  // missing, and employee id 0 is refused like the negative ones.
  const QList<std::pair<QString, QString>> outcomes{
      {refusalOf(runSync(useCases_.add(blank))), QStringLiteral("يرجى إدخال اسم الموظف")},
      {refusalOf(runSync(useCases_.add(noId))), QStringLiteral("الرجاء إدخال رقم الهوية")},
      {refusalOf(runSync(useCases_.edit(QStringLiteral("12"), blank))), QStringLiteral("يرجى إدخال اسم الموظف")},
      {refusalOf(runSync(useCases_.createAccount(12, QStringLiteral("   "), "AdminEmployee"))),
       QStringLiteral("أدخل رقم الموبايل")},
      {refusalOf(runSync(useCases_.saveTransaction(5, "10", std::nullopt, "", QStringLiteral("عهدة ")))),
       QStringLiteral("اختر نوع المعاملة")},
      {refusalOf(runSync(useCases_.saveTransaction(5, "abc", std::nullopt, "", QStringLiteral("نقدي")))),
       QStringLiteral("اختر نوع المعاملة")},
      {refusalOf(runSync(useCases_.saveTransaction(5, "0", std::nullopt, "", QStringLiteral("عهدة")))), amount},
      {refusalOf(runSync(useCases_.saveTransaction(5, "-5", std::nullopt, "", QStringLiteral("عهدة")))), amount},
      {refusalOf(runSync(useCases_.saveTransaction(5, "abc", std::nullopt, "", QStringLiteral("مصروف")))), amount},
      {refusalOf(runSync(useCases_.saveTransaction(5, "inf", 3, "", QStringLiteral("مصروف")))), amount},
      // Placeholders of creates still in the outbox identify nothing on the server.
      {refusalOf(runSync(useCases_.details(-1))), notOnServer},
      {refusalOf(runSync(useCases_.createAccount(-1, QStringLiteral("0101"), "AdminEmployee"))), notOnServer},
      {refusalOf(runSync(useCases_.saveTransaction(-2, "10", std::nullopt, "", QStringLiteral("عهدة")))), notOnServer},
      {refusalOf(runSync(useCases_.saveCategory(-1, PermissionCategory::clients, scoped("all"), {}))), notOnServer},
      {refusalOf(runSync(useCases_.applyAccessLevel(0, true))), notOnServer},
      {refusalOf(runSync(useCases_.assign(-1, PermissionCategory::cases, record(4)))), notOnServer},
      {refusalOf(runSync(useCases_.unassign(5, PermissionCategory::opponents, record(0)))), recordNotOnServer},
      {refusalOf(runSync(useCases_.saveCategory(5, PermissionCategory::cases, scoped("assigned"), {record(4), record(-3)}))),
       recordNotOnServer},
  };
  for (const auto& [got, expected] : outcomes) EXPECT_EQ(got, expected);
  // The failure text lists the paths that got out, which points to the call whose check let it
  // through.
  EXPECT_TRUE(server_.requests().empty()) << sentPaths().join(", ").toStdString();
}

// The optional transaction id picks the request: without one the transaction is added by POST,
// with 9 it is changed by PUT on that id.
TEST_F(EmployeesUseCasesTest, TransactionsBodiesAndTheirPlainRefusals) {
  ASSERT_TRUE(runSync(useCases_.saveTransaction(5, QStringLiteral(" 150 "), std::nullopt, QStringLiteral(" نقل "),
                                                QStringLiteral("عهدة")))
                  .isSuccess());
  // The notes are a null string here; the body must still carry them as an empty string and not as
  // null.
  ASSERT_TRUE(runSync(useCases_.saveTransaction(5, QStringLiteral("20.5"), 9, QString(), QStringLiteral("مصروف"))).isSuccess());
  ASSERT_TRUE(runSync(useCases_.deleteTransaction(9)).isSuccess());
  // Stops the test on a mismatch, because the bodies are read by index below and a shorter list
  // would be read past its end.
  ASSERT_EQ(sentPaths(), (QStringList{"POST /api/employee-financial-transactions/add",
                                      "PUT /api/employee-financial-transactions/9",
                                      "DELETE /api/employee-financial-transactions/9"}));
  const QList<Json> bodies = sentBodies();
  // Typed text is trimmed and the amount becomes a number: " 150 " is sent as 150.0 and " نقل " as
  // "نقل".
  EXPECT_EQ(bodies[0].dump(), R"({"employee_id":5,"employee_id_type":"employee","type":"عهدة","amount":150.0,"notes":"نقل"})");
  // The change names neither the employee nor its type, although 5 was passed in; the transaction
  // is identified by the path.
  EXPECT_EQ(bodies[1].dump(), R"({"type":"مصروف","amount":20.5,"notes":""})");

  // The server's words are not shown: a plain refusal is an unknown failure.
  for (const Json& answer : {Json{{"success", false}, {"message", "الرصيد لا يكفي"}}, Json{{"success", "yes"}}}) {
    // The second answer holds the text "yes" where a boolean belongs. It must fail just as false
    // does, so a value that is merely present does not count as success.
    refuse = QStringLiteral("/api/employee-financial-transactions/add");
    refusal = answer;
    const ApiResult<void> result = runSync(useCases_.saveTransaction(5, "10", std::nullopt, "", QStringLiteral("عهدة")));
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.failure()->is<UnknownFailure>());
    // The sentence shown is the general one even for the first answer, which did bring a message
    // about the balance.
    EXPECT_EQ(userMessageFor(result.failure()), kGeneralSentence);
  }
  // One path can be refused at a time, so this also makes the add path accept again.
  refuse = QStringLiteral("/api/employee-financial-transactions/9");
  refusal = Json::array({1});
  EXPECT_TRUE(runSync(useCases_.deleteTransaction(9)).isSuccess()) << "an answer that is not a map counts as done";
}

// Saving a category sends the permission update first and then, for cases with a limited scope,
// one grant per record. Cases 41 and 42 with "assigned" therefore make three requests, while "all"
// makes one.
TEST_F(EmployeesUseCasesTest, SaveCategoryGrantsCasesOnlyWhenNotOpenToAll) {
  ASSERT_TRUE(runSync(useCases_.saveCategory(5, PermissionCategory::cases, scoped("assigned"), {record(41), record(42)}))
                  .isSuccess());
  ASSERT_EQ(sentPaths(), (QStringList{"POST /api/employee/permissions/update", "POST /api/employee-cases/save",
                                      "POST /api/employee-cases/save"}));
  // The third request is the second grant, so the records are granted in the order they were
  // given.
  EXPECT_EQ(sentBodies()[2]["case_id"], 42);
  // Without this the three requests above would be counted together with the next two calls.
  server_.clearRequests();
  ASSERT_TRUE(runSync(useCases_.saveCategory(5, PermissionCategory::cases, scoped("all"), {record(41)})).isSuccess());
  // The scope is limited here as well and a record is passed, yet no grant follows: this save
  // grants records for cases, not for clients.
  ASSERT_TRUE(runSync(useCases_.saveCategory(5, PermissionCategory::clients, scoped("assigned"), {record(41)})).isSuccess());
  EXPECT_EQ(sentPaths(), (QStringList{"POST /api/employee/permissions/update", "POST /api/employee/permissions/update"}));

  server_.clearRequests();
  refuse = QStringLiteral("/api/employee/permissions/update");
  // The refused update is the first request, so case 41 must not be granted on top of permissions
  // that were not stored.
  const ApiResult<void> failed =
      runSync(useCases_.saveCategory(5, PermissionCategory::cases, scoped("assigned"), {record(41)}));
  // The marker shows that this is not a local refusal: the request went out and its answer failed.
  // The sentence is therefore read from the failure itself on the next line.
  EXPECT_EQ(refusalOf(failed), QStringLiteral("<other failure>"));
  EXPECT_EQ(failed.failure()->message(), QStringLiteral("فشل حفظ الصلاحيات"));
  EXPECT_EQ(sentPaths().size(), 1) << "the first failure stops the grants";
}

// The two directions use opposite orders. Raising stores the FULL level and then sets the
// worksheet flag to 1; lowering first sets the flag to 0 and then stores LIMITED.
TEST_F(EmployeesUseCasesTest, AccessLevelsWithTheWorksheetFlag) {
  ASSERT_TRUE(runSync(useCases_.applyAccessLevel(5, true)).isSuccess());
  ASSERT_TRUE(runSync(useCases_.applyAccessLevel(5, false)).isSuccess());
  ASSERT_EQ(sentPaths(), (QStringList{"POST /api/employee/permissions/update", "POST /api/employee-work-sheet-permissions/save",
                                      "POST /api/employee-work-sheet-permissions/save",
                                      "POST /api/employee/permissions/update"}));
  // Bodies 0 and 1 belong to raising, 2 and 3 to lowering. The flag is expected as the number 1 or
  // 0, not as a boolean.
  const QList<Json> bodies = sentBodies();
  EXPECT_EQ(bodies[0]["access_level"], "FULL");
  EXPECT_EQ(bodies[1].dump(), R"({"employee_id":5,"can_prepare_work_sheet":1})");
  EXPECT_EQ(bodies[2].dump(), R"({"employee_id":5,"can_prepare_work_sheet":0})");
  EXPECT_EQ(bodies[3]["access_level"], "LIMITED");

  // Lowering whose flag is refused keeps the limited body unsent: the right is not half withdrawn.
  server_.clearRequests();
  refuse = QStringLiteral("/api/employee-work-sheet-permissions/save");
  const ApiResult<void> failed = runSync(useCases_.applyAccessLevel(5, false));
  ASSERT_TRUE(failed.isFailure());
  // The sentence names the worksheet step, so the user learns which part of the change failed.
  EXPECT_EQ(failed.failure()->message(), QStringLiteral("فشل في حفظ صلاحية ورقة الشغل للموظف"));
  EXPECT_EQ(sentPaths(), (QStringList{"POST /api/employee-work-sheet-permissions/save"}));
}

// The category picks the endpoint and the name of the id field. A grant carries the ids plus the
// rights it opens, if the category has such rights, while a removal carries the identifying fields
// alone.
TEST_F(EmployeesUseCasesTest, GrantAndRemovalBodies) {
  ASSERT_TRUE(runSync(useCases_.assign(5, PermissionCategory::clients, record(8))).isSuccess());
  ASSERT_TRUE(runSync(useCases_.unassign(5, PermissionCategory::clients, record(8, QStringLiteral("company")))).isSuccess());
  ASSERT_TRUE(runSync(useCases_.assign(5, PermissionCategory::cases, record(4))).isSuccess());
  ASSERT_TRUE(runSync(useCases_.unassign(5, PermissionCategory::adminWork, record(6))).isSuccess());
  ASSERT_TRUE(runSync(useCases_.assign(5, PermissionCategory::officerReport, record(7))).isSuccess());
  ASSERT_TRUE(runSync(useCases_.assign(5, PermissionCategory::opponents, record(3))).isSuccess());
  ASSERT_EQ(sentPaths(), (QStringList{"POST /api/employee-clients/save", "POST /api/employee-clients/delete",
                                      "POST /api/employee-cases/save", "POST /api/employee-admin-tasks/delete",
                                      "POST /api/employee-officer-reports/save", "POST /api/employee-opponents/save"}));
  const QList<Json> bodies = sentBodies();
  // The record had no client type, so "individual" is filled in. A new grant opens contact and the
  // adding rights but leaves both financial flags at 0.
  EXPECT_EQ(bodies[0].dump(),
            R"({"employee_id":5,"client_id":8,"client_type":"individual","can_contact":1,"can_add_case":1,)"
            R"("can_add_document":1,"can_add_attorney":1,"can_add_administrative_work":1,"can_view_financial":0,)"
            R"("can_add_financial_action":0})");
  // A removal also needs the client type, here taken from the record, since it is sent beside the
  // client id.
  EXPECT_EQ(bodies[1].dump(), R"({"employee_id":5,"client_id":8,"client_type":"company"})");
  EXPECT_EQ(bodies[2].dump(),
            R"({"employee_id":5,"case_id":4,"can_add_session":1,"can_add_document":1,"can_add_expert_session":1,)"
            R"("can_add_client":1,"can_add_opponent":1,"can_add_admin_work":1})");
  EXPECT_EQ(bodies[3].dump(), R"({"employee_id":5,"admin_task_id":6})");
  EXPECT_EQ(bodies[4].dump(), R"({"employee_id":5,"officer_report_id":7,"can_update_status":1})");
  // Opponents have no separate rights, so this grant has the same two-id shape as a removal.
  EXPECT_EQ(bodies[5].dump(), R"({"employee_id":5,"opponent_id":3})");

  refuse = QStringLiteral("/api/employee-cases/save");
  const ApiResult<void> refused = runSync(useCases_.assign(5, PermissionCategory::cases, record(4)));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("فشل في حفظ صلاحيات القضية للموظف"));
  // The type is the same as for a refused transaction, but the failure's own message names the
  // step that failed.
  EXPECT_TRUE(refused.failure()->is<UnknownFailure>());
}

// A failed result gives an empty list, the same as a success without items. Where an empty list is
// expected, success must be checked separately.
QList<qint64> itemIds(const ApiResult<QList<AssignableItem>>& result) {
  QList<qint64> ids;
  if (result.isSuccess())
    for (const AssignableItem& item : result.data()) ids << item.id;
  return ids;
}

// Cases and clients come from the same list. The first call fetches and stores it, the second
// reads the stored copy, and with neither a copy nor a server the answer is an empty success.
TEST_F(EmployeesUseCasesTest, CaseAndClientCandidatesStoredElseFetchedElseEmpty) {
  // Mixes the shapes the reader must accept: ids as text ("3") or number (4), and cases as an
  // array or as a map with keys. The entries with tmp ids must drop out, which leaves cases 31 and
  // 41 and clients 3 and 4.
  const Json clients = Json::array(
      {Json{{"id", "3"}, {"name", "علي"}, {"type", "individual"},
            {"cases", Json::array({Json{{"id", "31"}, {"case_title", "إيجار"}}, Json{{"id", "tmp_1_1"}, {"case_title", "x"}}})}},
       Json{{"id", "tmp_2_2"}, {"name", "جديد"}, {"type", "individual"}, {"cases", Json::array()}},
       Json{{"id", 4}, {"name", "النور"}, {"type", "company"}, {"cases", Json{{"a", Json{{"id", 41}, {"case_title", "عقد"}}}}}}});
  server_.onJson("GET", "/api/allClientsWithCases", 200, Json{{"status", true}, {"data", clients}});
  const ApiResult<QList<AssignableItem>> cases = runSync(useCases_.assignable(PermissionCategory::cases));
  ASSERT_EQ(itemIds(cases), (QList<qint64>{31, 41}));
  // A case is labelled with its client's name, whereas a client is labelled with its type in
  // Arabic; the untranslated type stays in the item for the later grant.
  EXPECT_EQ(cases.data().front().subtitle, QStringLiteral("علي"));
  const ApiResult<QList<AssignableItem>> offered = runSync(useCases_.assignable(PermissionCategory::clients));
  ASSERT_EQ(itemIds(offered), (QList<qint64>{3, 4}));
  EXPECT_EQ(offered.data()[0].subtitle, QStringLiteral("فرد"));
  EXPECT_EQ(offered.data()[1].subtitle, QStringLiteral("شركة"));
  EXPECT_EQ(offered.data()[1].clientType, QStringLiteral("company"));
  EXPECT_EQ(server_.requestsTo("/api/allClientsWithCases").size(), 1u) << "the second list came from the stored copy";

  // Both steps are needed: a stored copy would answer without a fetch, and a reachable server
  // would fill the list again.
  LocalClientsWithCasesStorage::clearClientsWithCases();
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  const ApiResult<QList<AssignableItem>> none = runSync(useCases_.assignable(PermissionCategory::cases));
  // The unreachable server is not reported as a failure here, unlike a failed fetch of opponents.
  ASSERT_TRUE(none.isSuccess());
  EXPECT_TRUE(none.data().isEmpty());
}

// Opponents are fetched anew for each call, while works and reports are read from the rows saved
// locally.
TEST_F(EmployeesUseCasesTest, OpponentWorkAndReportCandidates) {
  // Given out in turn: the list, then a failure.
  server_.onJson("GET", "/api/opponents", 200,
                 Json{{"status", true}, {"data", Json::array({Json{{"id", 9}, {"name", "خصم"}, {"opponent_type", "مؤسسة"}}})}});
  server_.onJson("GET", "/api/opponents", 500, Json{{"message", "down"}});
  const ApiResult<QList<AssignableItem>> opponents = runSync(useCases_.assignable(PermissionCategory::opponents));
  ASSERT_EQ(itemIds(opponents), (QList<qint64>{9}));
  EXPECT_EQ(opponents.data().front().subtitle, QStringLiteral("مؤسسة"));
  // Reaches the prepared 500, which shows that the first list was not reused and that the failure
  // is passed on.
  EXPECT_TRUE(runSync(useCases_.assignable(PermissionCategory::opponents)).isFailure());

  QList<AdministrativeWorkModel> works;
  // Of these ids only 6 is positive; 0 and -2 do not stand for a record on the server and must not
  // be offered.
  for (qint64 id : {0, 6, -2}) {
    AdministrativeWorkModel work;
    work.id = id;
    work.administrativeWorkName = QStringLiteral("توثيق");
    work.clientName = QStringLiteral("علي");
    works << work;
  }
  AdministrativeWorkRepositoryIsar().saveAll(works);
  const ApiResult<QList<AssignableItem>> tasks = runSync(useCases_.assignable(PermissionCategory::adminWork));
  ASSERT_EQ(itemIds(tasks), (QList<qint64>{6}));
  EXPECT_EQ(tasks.data().front().subtitle, QStringLiteral("علي"));

  QList<CourtOfficerReportModel> reports;
  // Report 7 has a notice number and is labelled "رقم 15". Report 8 has none and falls back to its
  // court department, and the one with id 0 is left out.
  for (const auto& [id, number] : QList<std::pair<qint64, QString>>{{7, "15"}, {8, ""}, {0, "1"}}) {
    CourtOfficerReportModel report;
    report.id = id;
    report.noticeType = QStringLiteral("إعلان");
    report.noticeNumber = number;
    report.courtDepartment = QStringLiteral("قلم المحضرين");
    reports << report;
  }
  CourtOfficerReportRepositoryIsar().saveAll(reports);
  const ApiResult<QList<AssignableItem>> offered = runSync(useCases_.assignable(PermissionCategory::officerReport));
  ASSERT_EQ(itemIds(offered), (QList<qint64>{7, 8}));
  EXPECT_EQ(offered.data()[0].subtitle, QStringLiteral("رقم 15"));
  EXPECT_EQ(offered.data()[1].subtitle, QStringLiteral("قلم المحضرين"));
}

}  // namespace
}  // namespace corvel::testing
