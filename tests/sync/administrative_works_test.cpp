// Administrative works: the list refresh, updates and completions (sent, queued, refused and
// patched locally), deletion, the add-work holder's clients and creates, and what the log says.

#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/core/models/user_model.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "desktop_workspace/src/office_pages/office_records_model.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// These tests run the administrative-work use cases and the add-work holder against a fake server,
// then compare what they returned with the local table, the outbox and the requests the server
// recorded. A test sets its answers with reply() or a RecordServer, picks online or offline, and
// waits for a call through runSync. Works that are still queued read back with id 0, which several
// checks rely on. Where a test goes back to the network later, it advances the fixture's clock and
// calls flush(), so no real waiting is needed for the back-off.
Json worksJson(const char* text) { return json::parse(std::string_view(text)).value(); }

// Leaves isDane unset, so a completion found on the row afterwards must come from the call under
// test.
AdministrativeWorkModel sampleWork(qint64 id, const QString& name = QStringLiteral("استخراج شهادة")) {
  AdministrativeWorkModel model;
  model.id = id;
  model.clientId = 4;
  model.administrativeWorkName = name;
  model.workType = QStringLiteral("procedural");
  model.workDate = QStringLiteral("2026-12-10");
  model.notes = QString();
  return model;
}

// Collects every console line, not only the marked ones.
class AllLines {
 public:
  // The list is static and outlives the object, so lines from an earlier capture are dropped here.
  // The handler has to be a plain function pointer, hence a lambda without captures that reaches
  // the list through lines().
  AllLines() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { lines() << line; });
  }
  // Puts the earlier handler back; otherwise messages logged after the test would still go into
  // the list.
  ~AllLines() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList kept;
    return kept;
  }

 private:
  QtMessageHandler previous_;
};

class AdministrativeWorksTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
  }

  // The answer of a path, replacing an earlier one for the same path.
  void reply(const QString& path, int status, const Json& body) {
    // The answer is looked up when a request arrives, by path alone: method and query play no
    // part. A path without an answer yields nullopt, which leaves the reply to the server itself.
    canned_[path] = CannedAnswer::json(status, body);
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      const auto it = canned_.constFind(r.path);
      if (it == canned_.constEnd()) return std::nullopt;
      return *it;
    };
  }
  QHash<QString, CannedAnswer> canned_;
  QList<AdministrativeWorkModel> local() { return table_->getAll(); }
  // A payload that does not parse becomes a null Json, so an expectation on one of its fields
  // fails.
  static Json payloadOf(const Json& entry) { return json::parse(text(entry, "payload_json")).value_or(Json()); }
  // Returns the first row with that id. Queued works share id 0, so localWork(0) tells that some
  // queued work exists, not which one.
  std::optional<AdministrativeWorkModel> localWork(qint64 id) {
    for (const AdministrativeWorkModel& each : local())
      if (each.id == id) return each;
    return std::nullopt;
  }
  // A work created offline: its row carries a temporary id and reads with id 0.
  QString pendingWork(const QString& name) {
    AddAdministrativeWorkCubit holder(server_repo_);
    fill(holder, name);
    // Offline just for the submit: the create goes to the outbox, and the caller continues with
    // the network back.
    setOnline(false);
    runSync(holder.submitAdministrativeWork());
    setOnline(true);
    // Takes the last id listed as that of the row just created.
    return serverIds("administrative_works").last();
  }
  // Fills in a procedural work for client 4 with no case. The date is typed day first, 5 March
  // 2025, so a test can tell a correct conversion from one that swaps day and month.
  static void fill(AddAdministrativeWorkCubit& holder, const QString& name = QStringLiteral("تجديد رخصة")) {
    holder.selectedClient = Json{{"id", "4"}, {"type", "شخص طبيعي"}, {"name", "سعيد الكردي"}};
    holder.nameController->setText(name);
    holder.executionDateController->setText(QStringLiteral("5/3/2025"));
    holder.requirementsController->setText(QStringLiteral("صورة البطاقة"));
    holder.executionPlaceController->setText(QStringLiteral("مرور الجيزة"));
  }
  // The "error:" prefix keeps a failure from passing for a success with the same text, and lets a
  // test accept any error by its prefix. A state that is neither gives "<other>".
  static QString stateMessage(const AddAdministrativeWorkCubit& holder) {
    if (const auto* ok = std::get_if<AddAdministrativeWorkSuccess>(&holder.state())) return ok->message;
    if (const auto* error = std::get_if<AddAdministrativeWorkError>(&holder.state())) return QStringLiteral("error:") + error->message;
    return QStringLiteral("<other>");
  }

  std::shared_ptr<AdministrativeWorkRepositoryIsar> table_ = std::make_shared<AdministrativeWorkRepositoryIsar>();
  std::shared_ptr<AddAdministrativeWorkRepository> server_repo_ = std::make_shared<AddAdministrativeWorkRepository>();
  // Members are initialised in the order they are declared, so this must stay below table_ and
  // server_repo_, and above useCases_, which is built from it.
  std::shared_ptr<AdministrativeWorkRecordsRepository> records_ =
      std::make_shared<AdministrativeWorkRecordsRepository>(table_, server_repo_);
  AdministrativeWorksUseCases useCases_{records_};
};

TEST_F(AdministrativeWorksTest, RefreshKeepsPendingWorksSkipsNonObjectsAndRefusesAnotherShape) {
  // Has a server id and is missing from the answer below, so the refresh must drop it.
  table_->save(sampleWork(3, QStringLiteral("قديم")));
  const QString pending = pendingWork(QStringLiteral("معلّق"));
  reply("/api/administrative-orders", 200,
                 worksJson(R"({"data": [{"id": "15", "client_id": 4, "administrative_work_name": "جديد"}, 5]})"));
  const auto refreshed = runSync(useCases_.refreshWorks());
  ASSERT_TRUE(refreshed.isSuccess());
  QStringList names;
  for (const auto& each : refreshed.data()) names << each.administrativeWorkName;
  // Work 15, whose id arrives as a string, plus the queued one. The bare 5 in the list is skipped
  // without failing the refresh, and work 3 is gone.
  EXPECT_EQ(names.size(), 2);
  EXPECT_TRUE(names.contains(QStringLiteral("جديد")));
  EXPECT_TRUE(names.contains(QStringLiteral("معلّق")));  // still in the outbox: id 0
  EXPECT_TRUE(serverIds("administrative_works").contains(pending));

  // Here "data" is an object instead of a list. The refresh must fail before it touches the table,
  // so the two rows from the first refresh are still there.
  reply("/api/administrative-orders", 200, worksJson(R"({"data": {"id": 1}})"));
  const auto refused = runSync(useCases_.refreshWorks());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("تنسيق قائمة غير متوافق مع الخادم"));
  EXPECT_EQ(local().size(), 2);
}

// What the answer to a completion does to the local row.
TEST_F(AdministrativeWorksTest, CompletionPatchesTheLocalRowOnlyWithoutARecordInTheAnswer) {
  // An empty expectedDone means the row must end up without a completion; an empty failure means
  // the call must succeed.
  struct Case {
    const char* answer;
    bool online;
    std::optional<QString> expectedDone;  // the local completion afterwards
    std::optional<QString> failure;
  };
  // In order: an answer with a record leaves the completion off the row, a bare success writes it,
  // being offline writes it and queues the update, and a refusal leaves the row as it was.
  const QList<Case> cases{
      {R"({"success": true, "data": {"id": 9}})", true, std::nullopt, std::nullopt},
      {R"({"status": true})", true, QStringLiteral("تم التسليم"), std::nullopt},
      {"", false, QStringLiteral("تم التسليم"), std::nullopt},
      {R"({"success": false, "message": "x"})", true, std::nullopt, QStringLiteral("تعذّر تحديث حالة العمل")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    table_->save(sampleWork(9));
    // The offline case has an empty answer text, which is not valid JSON, so it must not reach
    // worksJson.
    reply("/api/administrative-orders/update/9", 200, c.online ? worksJson(c.answer) : Json());
    setOnline(c.online);
    // The text is sent with blanks around it, while the expected completion has none: the stored
    // value must be the trimmed one.
    const auto result = runSync(useCases_.complete(9, worksJson(R"({"is_dane": 1, "done_details": "  تم التسليم "})")));
    setOnline(true);
    ASSERT_EQ(result.isSuccess(), !c.failure);
    if (c.failure) EXPECT_EQ(result.failure()->message(), *c.failure);
    const auto stored = localWork(9);
    ASSERT_TRUE(stored);
    // When no completion is expected, a null and an empty value are both accepted.
    if (c.expectedDone) EXPECT_EQ(stored->isDane, c.expectedDone);
    else EXPECT_FALSE(stored->isDane && !stored->isDane->isEmpty());
    // Offline, the update must wait as a single entry, with its endpoint stored without the "/api"
    // prefix.
    if (!c.online) {
      ASSERT_EQ(entries().size(), 1u);
      EXPECT_EQ(text(entries()[0], "endpoint"), QStringLiteral("/administrative-orders/update/9"));
      EXPECT_EQ(text(entries()[0], "op"), QStringLiteral("update"));
      settle();
      // The next case uses work 9 again and must not start with this update still waiting.
      sql::exec(db(), QStringLiteral("DELETE FROM pending_mutations"));
    }
    table_->deleteByWorkId(QStringLiteral("9"));
  }
}

TEST_F(AdministrativeWorksTest, AQueuedUpdateIsSentLaterWithTheKeyOfItsOnlineAttempt) {
  table_->save(sampleWork(9));
  RecordServer records(server_, true);
  // The delay of 1500 is longer than both timeouts set below, 1000 and 200, so the online attempt
  // gives up although its request has reached the server.
  records.delays.insert(1, 1500);
  ApiHelper::setTimeoutsForTesting(std::make_pair(1000, 200));
  Json fields{{"administrative_work_name", "اسم جديد"}};
  ASSERT_TRUE(runSync(useCases_.update(9, fields)).isSuccess());
  // The new name shows locally at once, before any answer has confirmed it.
  EXPECT_EQ(localWork(9)->administrativeWorkName, QStringLiteral("اسم جديد"));
  // Normal timeouts return before the flush, so the second attempt is not cut short as well.
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  clock_.advanceMs(5000);  // the online attempt was the write's first: it waits out one back-off
  flush();
  const auto sent = server_.requestsTo("/api/administrative-orders/update/9");
  // Two requests with one key, applied once: the repeated key is what keeps the retry from
  // counting as a second update.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(sent[1].header(kIdempotencyKeyHeader), sent[0].header(kIdempotencyKeyHeader));
  EXPECT_EQ(records.applied(sent[0].header(kIdempotencyKeyHeader)), 1);
}

TEST_F(AdministrativeWorksTest, WorksNotOnTheServerAndBlankCompletionsAreRefusedBeforeSending) {
  // Two queued works, both reading as id 0, so a call with id 0 cannot say which one it means.
  pendingWork(QStringLiteral("الأول"));
  pendingWork(QStringLiteral("الثاني"));
  settle();
  // Drops the requests made during setup, so that the list must stay empty through the four calls
  // below.
  server_.clearRequests();
  const auto before = local();
  const auto updated = runSync(useCases_.update(0, Json{{"administrative_work_name", "مكرر"}}));
  const auto completed = runSync(useCases_.complete(0, Json{{"done_details", "تم"}}));
  const auto removed = runSync(useCases_.remove(0));
  // Id 9 is not 0, so this refusal comes from the blank text and not from the work being unsent.
  const auto blank = runSync(useCases_.complete(9, Json{{"done_details", "   "}}));
  for (const auto* result : {&updated, &completed, &removed}) {
    ASSERT_TRUE(result->isFailure());
    EXPECT_EQ(result->failure()->message(), QStringLiteral("العمل لم يُرفع إلى الخادم بعد"));
    // No status code, because the refusal was decided locally and no server answered.
    EXPECT_FALSE(dynamic_cast<const ServerFailure*>(result->failure().get())->statusCode());
  }
  ASSERT_TRUE(blank.isFailure());
  EXPECT_EQ(blank.failure()->message(), QStringLiteral("اكتب ما تم إنجازه"));
  EXPECT_TRUE(server_.requests().empty());
  const auto after = local();
  ASSERT_EQ(after.size(), before.size());
  // Compares whole rows in order, so a change to either of the two queued works would show.
  for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].toJson(), before[i].toJson());
}

TEST_F(AdministrativeWorksTest, DeletionRemovesOnSuccessOrGoneAndKeepsTheRowWhenRefused) {
  table_->save(sampleWork(5));
  table_->save(sampleWork(6));
  // Work 5 is already gone on the server (404), which counts as deleted. Work 6 gets status 200
  // but "success": false, which counts as refused, so the HTTP status alone does not decide.
  reply("/api/administrative-orders/delete/5", 404, worksJson(R"({"message": "not found"})"));
  reply("/api/administrative-orders/delete/6", 200, worksJson(R"({"success": false})"));
  EXPECT_TRUE(runSync(useCases_.remove(5)).isSuccess());
  const auto refused = runSync(useCases_.remove(6));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.failure()->message(), QStringLiteral("فشل في حذف العمل الإداري"));
  EXPECT_FALSE(localWork(5));
  EXPECT_TRUE(localWork(6));
}

TEST_F(AdministrativeWorksTest, CreateSendsTheDateAsIsoAndOfflineListsItsRowUnderThatDate) {
  reply("/api/add/administrative", 200, worksJson(R"({"status": true, "data": {"id": 31}})"));
  AddAdministrativeWorkCubit holder(server_repo_);
  fill(holder);
  runSync(holder.submitAdministrativeWork());
  EXPECT_EQ(stateMessage(holder), QStringLiteral("تم إضافة العمل الإداري بنجاح"));
  const auto sent = server_.requestsTo("/api/add/administrative");
  ASSERT_EQ(sent.size(), 1u);
  const Json body = sent[0].json();
  // "5/3/2025" from fill() must become 2025-03-05; reading it month first would give 2025-05-03.
  EXPECT_EQ(body["execution_date"], "2025-03-05");
  EXPECT_EQ(body["execution_time"], "00:00");
  // An unset due date goes out as an empty string, while an unset due time and case go out as
  // null.
  EXPECT_EQ(body["due_date"], "");
  EXPECT_TRUE(body["due_time"].is_null());
  EXPECT_TRUE(body["case_id"].is_null());
  EXPECT_EQ(body["work_type"], "procedural");
  EXPECT_EQ(body["client_id"], "4");
  // The row is stored under the id from the answer, 31.
  EXPECT_TRUE(localWork(31));

  setOnline(false);
  AddAdministrativeWorkCubit offline(server_repo_);
  fill(offline, QStringLiteral("بدون اتصال"));
  runSync(offline.submitAdministrativeWork());
  EXPECT_EQ(stateMessage(offline), QStringLiteral("تم الحفظ محلياً وسيُرفع تلقائياً عند عودة الاتصال"));
  // Work 31 came from the server, so just the offline row is expected to be pending.
  const auto row = sql::select(db(), QStringLiteral("SELECT * FROM administrative_works WHERE sync_status = 'pending'"));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(text(row[0], "work_date"), QStringLiteral("2025-03-05"));
  EXPECT_EQ(text(row[0], "is_dane"), QStringLiteral("0"));
  ASSERT_EQ(entries().size(), 1u);
  // The queued payload must hold the same converted date as the row, since it is what gets sent
  // later.
  EXPECT_EQ(payloadOf(entries()[0])["execution_date"], "2025-03-05");
  EXPECT_TRUE(localWork(0));
}

TEST_F(AdministrativeWorksTest, ACreateWhoseAnswerTimedOutIsReplayedWithTheKeyOfItsOnlineAttempt) {
  RecordServer records(server_, true);
  // As with the update above, 1500 outlasts both timeouts, so the holder reports a local save
  // although the create reached the server.
  records.delays.insert(1, 1500);
  ApiHelper::setTimeoutsForTesting(std::make_pair(1000, 200));
  AddAdministrativeWorkCubit holder(server_repo_);
  fill(holder);
  runSync(holder.submitAdministrativeWork());
  EXPECT_EQ(stateMessage(holder), QStringLiteral("تم الحفظ محلياً وسيُرفع تلقائياً عند عودة الاتصال"));
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  clock_.advanceMs(5000);  // the online attempt was the write's first: it waits out one back-off
  flush();
  const auto creates = server_.requestsTo("/api/add/administrative");
  // The replay carries the first attempt's key and the server applies the create once, so no
  // duplicate work appears.
  ASSERT_EQ(creates.size(), 2u);
  EXPECT_FALSE(creates[0].header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(creates[1].header(kIdempotencyKeyHeader), creates[0].header(kIdempotencyKeyHeader));
  EXPECT_EQ(records.applied(creates[0].header(kIdempotencyKeyHeader)), 1);
  EXPECT_TRUE(localWork(100));  // the optimistic row took the server's id
}

// A day typed day first is stored as the board reads it: the queued work is today's on 5 March.
TEST_F(AdministrativeWorksTest, AWorkAddedOfflineIsListedUnderTodayOnItsDay) {
  setOnline(false);
  AddAdministrativeWorkCubit holder(server_repo_);
  fill(holder);
  runSync(holder.submitAdministrativeWork());
  auto rows = std::make_shared<QList<Json>>();
  for (const AdministrativeWorkModel& each : local()) rows->append(tasks_page::workRow(each));
  desktop_workspace::OfficeRecordsModel::Settings settings;
  settings.spec = *desktop_workspace::screenById(u"tasks");
  // The board gets a fixed clock, 5 March 2025 at 09:00, so "today" does not depend on when the
  // test runs.
  desktop_workspace::OfficeRecordsModel board(settings, [] { return QDateTime(QDate(2025, 3, 5), QTime(9, 0)); });
  board.openOn(nullptr);
  board.setRows(rows);
  board.chooseChip("report-status", "today");
  ASSERT_EQ(board.view().filtered.size(), 1u);
  // The filtered view holds indexes into rows(), not the rows themselves. The id is 0 because the
  // work is still queued.
  EXPECT_EQ((*board.rows())[board.view().filtered[0]]["id"], 0);
}

TEST_F(AdministrativeWorksTest, CreateForAQueuedClientCarriesItsParentReference) {
  setOnline(false);
  AddAdministrativeWorkCubit holder(server_repo_);
  fill(holder);
  // Replaces the client with id 4 that fill() set, so it must come after that call. Client and
  // case both have temporary ids, which the server does not know.
  holder.selectedClient = Json{{"id", "tmp_1_1"}, {"type", "شخص طبيعي"}, {"name", "جديد"}};
  holder.isLinkedToCase = true;
  holder.selectedCase = Json{{"id", "tmp_2_1"}, {"title", "قضية"}};
  runSync(holder.submitAdministrativeWork());
  ASSERT_EQ(entries().size(), 1u);
  const Json refs = json::parse(text(entries()[0], "parent_refs_json")).value_or(Json());
  // One reference for each temporary id, the client before the case; they name the payload fields
  // that hold those ids.
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0]["field"], "client_id");
  EXPECT_EQ(refs[1]["field"], "case_id");
}

// Where the created work is found in the answer.
TEST_F(AdministrativeWorksTest, TheCreatedWorkIsTakenFromTheAnswersShapes) {
  struct Case {
    const char* answer;
    std::optional<qint64> stored;
    QString message;
  };
  // The id may sit in a nested "data" or at the top level, and "success" may be a word instead of
  // a boolean. An empty list still counts as success but stores nothing; a refusal stores nothing
  // either.
  const QList<Case> cases{
      {R"({"status": true, "data": {"data": {"id": 9}}})", 9, QStringLiteral("تم إضافة العمل الإداري بنجاح")},
      {R"({"success": "success", "id": 12})", 12, QStringLiteral("تم إضافة العمل الإداري بنجاح")},
      {R"({"success": true, "data": []})", std::nullopt, QStringLiteral("تم إضافة العمل الإداري بنجاح")},
      {R"({"success": false, "message": "مرفوض"})", std::nullopt, QStringLiteral("error:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts with an empty table, so the row count below belongs to this case alone.
    sql::exec(db(), QStringLiteral("DELETE FROM administrative_works"));
    reply("/api/add/administrative", 200, worksJson(c.answer));
    AddAdministrativeWorkCubit holder(server_repo_);
    fill(holder);
    runSync(holder.submitAdministrativeWork());
    EXPECT_TRUE(stateMessage(holder).startsWith(c.message));
    EXPECT_EQ(local().size(), c.stored ? 1 : 0);
    if (c.stored) EXPECT_TRUE(localWork(*c.stored));
    // The server has answered in all four cases, so nothing may be queued, not even after the
    // refusal.
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(AdministrativeWorksTest, ChangedClientsReplaceTheirStoredCopyInPlace) {
  const auto client = [](const char* id, const char* name, const char* type) {
    return ClientWithCasesModel::fromJson(Json{{"id", id}, {"name", name}, {"type", type}});
  };
  // The stored copy has persons 1 and 2. The answer renames person 2 and adds a company that also
  // has id 2.
  LocalClientsWithCasesStorage::saveClientsWithCases({client("1", "أمل", "شخص طبيعي"), client("2", "باسم", "شخص طبيعي")});
  reply("/api/allClientsWithCases", 200,
                 worksJson(R"({"data": [{"id": 2, "name": "باسم الجديد", "type": "شخص طبيعي"},
                                     {"id": 2, "name": "شركة باسم", "type": "شركة"}]})"));
  AddAdministrativeWorkCubit holder(server_repo_);
  QList<int> kinds;
  // Records the variant index of each state, so the order of states can be checked as well as the
  // last one.
  QObject::connect(&holder, &StateHolder::stateChanged, [&] { kinds << int(holder.state().index()); });
  runSync(holder.loadInitialData());
  const auto sent = server_.requestsTo("/api/allClientsWithCases");
  ASSERT_EQ(sent.size(), 1u);
  // With clients already stored, the request carries this parameter.
  EXPECT_TRUE(sent[0].query.hasQueryItem(QStringLiteral("clientsUpdated_at")));
  const auto* loaded = std::get_if<AddAdministrativeWorkLoaded>(&holder.state());
  ASSERT_TRUE(loaded);
  QStringList names;
  for (const auto& each : loaded->clients) names << each.name;
  // Id and type together identify a client: person 2 is replaced in its place, while the company
  // with the same id is added at the end.
  EXPECT_EQ(names, (QStringList{QStringLiteral("أمل"), QStringLiteral("باسم الجديد"), QStringLiteral("شركة باسم")}));
  EXPECT_EQ(kinds, (QList<int>{2, 2}));  // the stored list first, then the merged one
  // The merged list must also be written back to storage, not just shown.
  EXPECT_EQ(LocalClientsWithCasesStorage::getClientsWithCases().value_or(QList<ClientWithCasesModel>()), loaded->clients);

  // An empty list means nothing has changed, so the three stored clients stay.
  reply("/api/allClientsWithCases", 200, worksJson(R"({"data": []})"));
  runSync(holder.loadInitialData());
  EXPECT_EQ(std::get<AddAdministrativeWorkLoaded>(holder.state()).clients.size(), 3);

  // Unlike the works refresh, which skips a non-object, this answer must end in an error even
  // though clients are stored.
  reply("/api/allClientsWithCases", 200, worksJson(R"([{"id": 1}, 5])"));
  runSync(holder.loadInitialData());
  EXPECT_TRUE(stateMessage(holder).startsWith(QStringLiteral("error:خطأ في تحميل الموكلين: ")));
}

TEST_F(AdministrativeWorksTest, ClientLoadFailuresWithNothingStored) {
  struct Case {
    int status;
    const char* answer;
    QString message;
  };
  // An empty message means that any non-empty error text will do, as for the 500 answer.
  const QList<Case> cases{{200, R"({"data": {"x": 1}})", QStringLiteral("تنسيق البيانات من الخادم غير متوقع")},
                          {500, R"({"message": "boom"})", QString()}};
  for (const Case& c : cases) {
    reply("/api/allClientsWithCases", c.status, worksJson(c.answer));
    AddAdministrativeWorkCubit holder(server_repo_);
    runSync(holder.loadInitialData());
    const auto* error = std::get_if<AddAdministrativeWorkError>(&holder.state());
    ASSERT_TRUE(error) << c.answer;
    if (!c.message.isEmpty()) EXPECT_EQ(error->message, c.message);
    else EXPECT_FALSE(error->message.isEmpty());
  }
}

TEST_F(AdministrativeWorksTest, TheLogNamesNoClientAndCarriesNoAnswer) {
  reply("/api/allClientsWithCases", 200,
                 worksJson(R"({"data": [{"id": 2, "name": "سعيد الكردي", "type": "شخص طبيعي"}]})"));
  reply("/api/add/administrative", 200,
                 worksJson(R"({"status": true, "message": "تم", "data": {"id": 40, "client_name": "سعيد الكردي"}})"));
  AllLines lines;
  AddAdministrativeWorkCubit holder(server_repo_);
  runSync(holder.loadInitialData());
  // The first load has stored the client, so this one also runs the path that reads the stored
  // list.
  runSync(holder.loadInitialData());  // the stored list too
  fill(holder);
  runSync(holder.submitAdministrativeWork());
  // Without a captured line the loop below would check nothing and the test would pass for no
  // reason.
  ASSERT_FALSE(AllLines::lines().isEmpty());
  for (const QString& line : AllLines::lines()) {
    // This is part of the client's name, which occurs in both answers and in the form that fill()
    // completes.
    EXPECT_FALSE(line.contains(QStringLiteral("سعيد"))) << line.toStdString();
    // The key occurs in the create's answer, so a line containing it would mean the answer's body
    // was logged.
    EXPECT_FALSE(line.contains(QStringLiteral("client_name"))) << line.toStdString();
  }
}

}  // namespace
}  // namespace corvel::testing
