// The employees feature's data against a local server, a real account file and a fed connection:
// the list with the outbox laid over it, the server operations with their stored copies, and
// writes online, queued and only in the outbox.

#include <QRegularExpression>

#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/employees/data/employee_records_repository.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "tests/support/held_account_worker.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// The parts of a multipart body in order: "name", or "name=file name" for a file.
QStringList partsOf(const QByteArray& body) {
  QStringList parts;
  // The file name is an optional group, so a single pattern takes plain fields and files in the
  // order they stand in the body.
  static const QRegularExpression part(QStringLiteral("form-data; name=\"([^\"]+)\"(?:; filename=\"([^\"]+)\")?"));
  for (auto it = part.globalMatch(QString::fromUtf8(body)); it.hasNext();) {
    const auto match = it.next();
    // The second group is empty when a part has no file name, which is what tells a field from a
    // file.
    parts << (match.captured(2).isEmpty() ? match.captured(1) : match.captured(1) + "=" + match.captured(2));
  }
  return parts;
}

// The phone and the national id end in the last digit of the id: 12 gives 01000000002 and 13 gives
// 01000000003. Ids that share a last digit, such as 12 and 22, would share both values.
EmployeeModel staff(qint64 id, const QString& name) {
  EmployeeModel m;
  m.id = id;
  m.name = name;
  m.phone = QStringLiteral("0100000000") + QString::number(id % 10);
  m.nationalId = QStringLiteral("2990101123456") + QString::number(id % 10);
  m.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
  return m;
}

// A row as the server's list gives it. The phone and national id are the same in each row, so
// tests tell rows apart by id and name.
Json serverRow(qint64 id, const char* name) {
  return Json{{"id", id}, {"user_id", nullptr}, {"name", name}, {"phone", "01011112222"}, {"nationalId", "29901011234567"},
              {"updated_at", "2026-01-01T09:00:00"}, {"user_type", "AdminEmployee"}};
}

QList<qint64> idsOf(const QList<EmployeeModel>& rows) {
  QList<qint64> ids;
  for (const EmployeeModel& row : rows) ids << row.id;
  return ids;
}

// Holds the stores, the repository built on them and a table of canned answers. Tests fill the
// table with reply(), cut the answers with noAnswer(), and then compare what the repository
// returns with what the stores, the outbox and the server's request log hold.
class EmployeesDataTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
  }

  // Connected, but no answer comes.
  void noAnswer() { pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort())); }
  // The answer of a route, replacing an earlier one.
  void reply(const QString& method, const QString& path, int status, const Json& body) {
    // The key is the method and the full path, for example "GET /api/employees". The query is not
    // part of it, so details of employee 12 and of employee 13 get the same answer.
    canned_[method + " /api" + path] = CannedAnswer::json(status, body);
    // The handler is assigned on each call, so a handler that a test set directly is gone from
    // then on.
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      const auto it = canned_.constFind(r.method + " " + r.path);
      // A route without a canned answer is left to the server itself.
      if (it == canned_.constEnd()) return std::nullopt;
      return *it;
    };
  }
  void store(const QList<EmployeeModel>& rows) { storage_->saveEmployees(rows); }
  QList<qint64> storedIds() const { return idsOf(storage_->getEmployees()); }
  // Any op other than "create" goes to the edit endpoint, so tests that need a queued delete call
  // enqueue themselves. For a create, the returned id is the temporary one by which later writes
  // and rows refer to the new employee.
  QString queue(const char* op, const Json& payload) {
    return OutboxService::enqueue(op == std::string("create") ? "/add/employee" : "/edit/employee", "employee", payload,
                                  EnqueueOptions().withOp(QString::fromLatin1(op)));
  }
  // The name starts and ends with a blank and the phone ends with one, so a test that reads them
  // back without blanks has seen the trimming.
  EmployeeDraft draft() const {
    EmployeeDraft d;
    d.name = QStringLiteral(" سامي ");
    d.phone = QStringLiteral("01012345678 ");
    d.nationalId = QStringLiteral("29901011234567");
    d.department = QStringLiteral("الحسابات");
    d.birthDate = QStringLiteral("1990-01-01");
    return d;
  }
  // The employee is 12 whatever was asked for, and its single transaction has its amount as text,
  // "300", which must be read as a number.
  static Json detailsAnswer(const char* name) {
    return Json{{"success", true},
                {"data", Json{{"employee", Json{{"id", 12}, {"name", name}, {"user_id", 40}}},
                              {"financial_transactions", Json::array({Json{{"id", 1}, {"amount", "300"}, {"type", "عهدة"}}})}}}};
  }

  // The two stores stand before records_ because members are initialised in the order of their
  // declaration and records_ copies both pointers.
  std::shared_ptr<const LocalEmployeesListStorage> storage_ =
      std::make_shared<const LocalEmployeesListStorage>(std::make_shared<EmployeeRepositoryIsar>());
  std::shared_ptr<const LocalEmployeeDetailsStorage> details_ = std::make_shared<const LocalEmployeeDetailsStorage>();
  EmployeeRecordsRepository records_{storage_, details_};
  QHash<QString, CannedAnswer> canned_;
};

TEST_F(EmployeesDataTest, QueuedWritesLaidOverTheStoredList) {
  store({staff(12, "هدى"), staff(13, "كريم")});
  EXPECT_EQ(idsOf(runSync(records_.localEmployees())), (QList<qint64>{12, 13})) << "nothing queued: the table as it is";

  // Blank name and phone: the row made from this create has to fall back on default texts.
  const QString a = queue("create", Json{{"name", "  "}, {"phone", " "}});
  const QString b = queue("create", Json{{"name", "منى"}, {"phone", "0102"}, {"user_type", "LawyerEmployee"}});
  // The update names the queued create by its temporary id, so it must change that create's row
  // and not add another one.
  queue("update", Json{{"id", json::toStd(b)}, {"name", "منى علي"}});
  queue("update", Json{{"id", "13"}, {"name", " "}, {"phone", "01099998888"}});
  OutboxService::enqueue("/employee/delete", "employee", Json{{"id", "12"}},
                         EnqueueOptions().withOp(QStringLiteral("delete")).withMethod(QStringLiteral("DELETE")));

  const QList<EmployeeModel> rows = runSync(records_.localEmployees());
  // Queued creates get negative ids in the order they were queued, -1 for the first and -2 for the
  // second, and the newest stands on top. 12 is missing because its delete is queued.
  ASSERT_EQ(idsOf(rows), (QList<qint64>{-2, -1, 13}));
  EXPECT_EQ(rows[0].name, QStringLiteral("منى علي"));
  EXPECT_EQ(rows[0].pendingTempId, b);
  EXPECT_EQ(rows[0].userType, QStringLiteral("LawyerEmployee"));
  EXPECT_EQ(rows[1].name, QStringLiteral("موظف جديد"));
  EXPECT_EQ(rows[1].pendingTempId, a);
  EXPECT_TRUE(rows[1].phone.isEmpty());
  // The first create named no user type, so the default one is shown.
  EXPECT_EQ(rows[1].userType, QStringLiteral("AdminEmployee"));
  EXPECT_EQ(rows[2].name, QStringLiteral("كريم")) << "a blank name keeps the old one";
  EXPECT_EQ(rows[2].phone, QStringLiteral("01099998888"));
  EXPECT_EQ(storedIds(), (QList<qint64>{12, 13})) << "the deleted row stays in the table until a refresh";
}

TEST_F(EmployeesDataTest, RefreshReplacesTheTableOnlyWithAWholeList) {
  store({staff(12, "هدى")});
  details_->saveEmployeeDetails(QStringLiteral("12"), detailsAnswer("هدى"));
  // This create stays queued through the whole test. Its row, -1, leads each list returned, but it
  // must never reach the table.
  const QString pending = queue("create", Json{{"name", "جديد"}});
  // The item "x" is not an object and is passed over, while the rows around it are kept. A row
  // that is an object but lacks a field is treated differently further down.
  reply("GET", "/employees", 200, Json{{"data", Json::array({serverRow(20, "أ"), "x", serverRow(21, "ب")})}});
  const QList<EmployeeModel> rows = runSync(records_.refreshEmployees());
  EXPECT_EQ(idsOf(rows), (QList<qint64>{-1, 20, 21}));
  EXPECT_EQ(storedIds(), (QList<qint64>{20, 21}));

  struct Bad {
    const char* what;
    Json answer;
    std::optional<int> status;
    QString message;
  };
  // A row without its national id makes the whole answer unusable, unlike an item that is no
  // object at all.
  Json noNationalId = serverRow(30, "ج");
  noNationalId.erase("nationalId");
  // Both answers carry a usable row in the wrong container: a map where the array belongs, and a
  // bare array without the object around it. Neither may be mistaken for an empty list, which
  // would clear the table.
  const QList<Bad> bad{
      {"data map", Json{{"success", true}, {"data", Json{{"0", serverRow(30, "ج")}}}}, 422,
       QStringLiteral("تنسيق قائمة غير متوافق مع الخادم")},
      {"list answer", Json::array({serverRow(30, "ج")}), 422, QStringLiteral("تنسيق قائمة غير متوافق مع الخادم")},
  };
  for (const Bad& b : bad) {
    reply("GET", "/employees", 200, b.answer);
    const ApiException error = apiErrorOf(records_.refreshEmployees());
    EXPECT_EQ(error.statusCode(), b.status) << b.what;
    EXPECT_EQ(error.message(), b.message) << b.what;
    EXPECT_EQ(storedIds(), (QList<qint64>{20, 21})) << b.what;
  }
  // The good row comes first on purpose: storing row by row would have put 30 in the table before
  // the second row failed.
  reply("GET", "/employees", 200, Json{{"data", Json::array({serverRow(30, "ج"), noNationalId})}});
  EXPECT_ANY_THROW(runSync(records_.refreshEmployees()));
  EXPECT_EQ(storedIds(), (QList<qint64>{20, 21})) << "a malformed row keeps the previous table";

  // An empty array is a whole list, so here the table is cleared, and only the queued create is
  // left to show.
  reply("GET", "/employees", 200, Json{{"data", Json::array()}});
  EXPECT_EQ(idsOf(runSync(records_.refreshEmployees())), (QList<qint64>{-1}));
  EXPECT_TRUE(storedIds().isEmpty());
  Q_UNUSED(pending);
}

TEST_F(EmployeesDataTest, DetailsUseTheStoredCopyOnlyWithoutAnAnswer) {
  store({staff(12, "هدى")});
  reply("GET", "/employee/info", 200, detailsAnswer("هدى"));
  EXPECT_EQ(runSync(records_.details(12)).employee.name, QStringLiteral("هدى"));
  const RecordedRequest& asked = server_.requests().back();
  EXPECT_EQ(asked.query.toString(), QStringLiteral("id=12&id_type=employee"));

  // A malformed answer is refused and the good copy stays.
  reply("GET", "/employee/info", 200, Json{{"success", true}, {"data", Json{{"clients", Json::object()}}}});
  // The data has no employee in it. The copy stored by the first answer must survive this, as the
  // offline read further down relies on it.
  EXPECT_ANY_THROW(runSync(records_.details(12)));
  reply("GET", "/employee/info", 200, Json{{"success", false}, {"message", "ممنوع"}});
  const ApiException refused = apiErrorOf(records_.details(12));
  // The server's own message, "ممنوع", is not passed on; the caller gets a fixed text with status
  // 422. A stored copy exists at this point, so falling back would have been possible.
  EXPECT_EQ(refused.message(), QStringLiteral("تعذّر تحميل بيانات الموظف")) << "a refusal never falls back";
  EXPECT_EQ(refused.statusCode(), 422);

  noAnswer();
  EXPECT_EQ(runSync(records_.details(12)).finance.payments.size(), 1) << "the stored copy";
  // An exception without a status code means that no answer came; a refusal carries one, such as
  // the 422 above.
  EXPECT_FALSE(apiErrorOf(records_.details(13)).statusCode()) << "no copy: the network failure";
  goOnline();
  reply("GET", "/employees", 200, Json{{"data", Json::array({serverRow(12, "هدى")})}});
  // The same read for 12 that was served from its copy a moment ago has to fail after this
  // refresh.
  runSync(records_.refreshEmployees());
  noAnswer();
  EXPECT_FALSE(apiErrorOf(records_.details(12)).statusCode()) << "a refresh drops every stored copy";
}

TEST_F(EmployeesDataTest, DetailsOpenedWhileTheWorkerWritesWaitBehindItWithoutStoppingTheWindow) {
  store({staff(12, "هدى")});
  reply("GET", "/employee/info", 200, detailsAnswer("هدى"));
  // The worker is held before the details are asked for; otherwise their copy could be written
  // before anything stood in its way.
  HeldAccountWorker worker;
  auto opened = launch(records_.details(12));
  const HeldOutcome held =
      releasedFromTheWindow(worker, [&] { return !server_.requests().empty(); }, [&] { return opened->done; });
  EXPECT_TRUE(held.releasedByTicks) << "released by the ticking timer";
  EXPECT_FALSE(held.doneWhileHeld);
  // If the window's thread waited for the worker, its timer could not tick, and the wait would
  // show up as one long stall.
  EXPECT_LT(held.stallMs, 1000) << "the window's thread waited for the file's lock";
  ASSERT_FALSE(opened->error);
  EXPECT_EQ(opened->value->employee.name, QStringLiteral("هدى"));
  // The copy is read after the task has ended, to show that the write waited for the worker and
  // was not dropped.
  ASSERT_TRUE(details_->getEmployeeDetails(QStringLiteral("12")));
  EXPECT_EQ(details_->getEmployeeDetails(QStringLiteral("12"))->finance.payments.size(), 1);
}

TEST_F(EmployeesDataTest, OwnFinanceByUserIdWithCopyAndNoneFor404) {
  reply("GET", "/employee/info", 200, detailsAnswer("م"));
  // The amount arrives as the text "300" and is compared as a number below.
  const auto finance = runSync(records_.myFinance());
  ASSERT_TRUE(finance);
  EXPECT_DOUBLE_EQ(finance->payments.front().amount, 300);
  // The own finance is asked for by the id of the signed-in user, 7, with id_type=user, while
  // details() sends an employee's id with id_type=employee.
  EXPECT_EQ(server_.requests().back().query.toString(), QStringLiteral("id=7&id_type=user"));
  EXPECT_TRUE(LocalKeyValueStorage::get(QStringLiteral("my_finance:7")).is_object());

  noAnswer();
  EXPECT_EQ(runSync(records_.myFinance())->payments.size(), 1);
  goOnline();
  reply("GET", "/employee/info", 404, Json{{"message", "not found"}});
  // A 404 is an answer, meaning that there is no finance for this user. It gives an empty result
  // and not an exception, and the copy stored above is not used in its place.
  EXPECT_FALSE(runSync(records_.myFinance()));
  reply("GET", "/employee/info", 200, Json{{"success", false}});
  // A refusal with status 200 throws, in contrast to the 404, and its fixed text differs from the
  // one details() uses.
  EXPECT_EQ(apiErrorOf(records_.myFinance()).message(), QStringLiteral("فشل في تحميل البيانات"));
}

TEST_F(EmployeesDataTest, AddOnlineSendsTheFormAndReadsTheAccount) {
  EmployeeDraft d = draft();
  d.isLawyer = true;
  d.idFront = userFile(QStringLiteral("front.jpg"), "front-bytes");
  d.jobCard = userFile(QStringLiteral("card.png"), "card-bytes");
  // The user id comes as text, "57", and must be read as the number 57.
  reply("POST", "/add/employee", 200,
                 Json{{"success", true},
                      {"data", Json{{"id", 50}, {"user_id", "57"},
                                    {"credentials", Json{{"login_email", "e50@office"}, {"password", "Pw-9931"}}}}}});
  const EmployeeAddResult added = runSync(records_.add(d));
  EXPECT_FALSE(added.queued);
  EXPECT_EQ(added.userId, 57);
  ASSERT_TRUE(added.login);
  EXPECT_EQ(added.login->password, QStringLiteral("Pw-9931"));

  const RecordedRequest sent = server_.requestsTo("/api/add/employee").front();
  // The list fixes the order as well as the names: the plain fields first, then the files. No
  // image of the back was chosen, so there is no part for it.
  EXPECT_EQ(partsOf(sent.body),
            (QStringList{"name", "syndicate", "degree_of_restriction", "degree_of_number", "department", "phone",
                         "national_id", "birth_date", "address", "email", "password", "password_confirmation",
                         "user_phone", "user_type", "create_user_account", "national_id_front=front.jpg",
                         "job_card_image=card.png"}));
  EXPECT_EQ(formField(sent.body, "name"), QStringLiteral("سامي").toUtf8());
  // The account's phone is taken from the employee's phone, without its trailing blank.
  EXPECT_EQ(formField(sent.body, "user_phone"), "01012345678");
  EXPECT_EQ(formField(sent.body, "user_type"), "LawyerEmployee");
  EXPECT_EQ(formField(sent.body, "create_user_account"), "1");
  EXPECT_TRUE(sent.body.contains("card-bytes"));
  EXPECT_FALSE(sent.header(kIdempotencyKeyHeader).isEmpty());

  // An answer without credentials is still a success: the employee exists, but there is no login
  // to show and no user id.
  reply("POST", "/add/employee", 200, Json{{"success", true}, {"data", Json{{"id", 51}}}});
  const EmployeeAddResult bare = runSync(records_.add(draft()));
  EXPECT_FALSE(bare.login);
  EXPECT_FALSE(bare.userId);
  reply("POST", "/add/employee", 422, Json{{"message", "الرقم مستخدم"}});
  // With a 422 the server's own message reaches the user; the success=false answer below has no
  // message, so a fixed text stands in.
  EXPECT_EQ(apiErrorOf(records_.add(draft())).message(), QStringLiteral("الرقم مستخدم"));
  reply("POST", "/add/employee", 200, Json{{"success", false}});
  EXPECT_EQ(apiErrorOf(records_.add(draft())).message(), QStringLiteral("فشل في إضافة الموظف"));
  EXPECT_TRUE(entries().empty()) << "a refusal queues nothing";
}

TEST_F(EmployeesDataTest, AGoneImageRefusesTheWriteBeforeAnythingIsSentOrQueued) {
  EmployeeDraft d = draft();
  d.idFront = userFile(QStringLiteral("front.jpg"));
  // This path is named in the draft but no file is created there.
  d.idBack = support_.filePath(QStringLiteral("picked/gone.jpg"));
  // Both states are tried because a write can leave by two ways, to the server or into the outbox,
  // and the check has to come before either.
  for (bool online : {true, false}) {
    setOnline(online);
    const ApiException addError = apiErrorOf(records_.add(d));
    // The message gives the file's name only, not the folder it was picked from.
    EXPECT_EQ(addError.message(), QStringLiteral("الملف المرفق غير موجود: gone.jpg"));
    EXPECT_EQ(addError.statusCode(), 422);
    EXPECT_EQ(apiErrorOf(records_.edit(QStringLiteral("12"), d)).statusCode(), 422);
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(entries().empty());
}

TEST_F(EmployeesDataTest, AddWithoutAnAnswerIsQueuedWithCopiesOfItsFiles) {
  EmployeeDraft d = draft();
  d.idFront = userFile(QStringLiteral("front.jpg"));
  d.idBack = userFile(QStringLiteral("back.jpg"));
  // The device still counts as connected, so the add is tried and fails before it is queued. This
  // is a different way into the outbox from goOffline().
  noAnswer();
  const EmployeeAddResult added = runSync(records_.add(d));
  EXPECT_TRUE(added.queued);
  EXPECT_FALSE(added.login);
  EXPECT_FALSE(added.userId);
  const std::vector<Json> queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  const PendingMutation entry = PendingMutation::fromRow(queued.front());
  EXPECT_EQ(entry.endpoint, QStringLiteral("/add/employee"));
  EXPECT_EQ(entry.op, QStringLiteral("create"));
  ASSERT_EQ(entry.files.size(), 2);
  // The form field is kept with each file, so that the replay can send it under the same name as
  // an online add.
  EXPECT_EQ(entry.files[0].field, QStringLiteral("national_id_front"));
  EXPECT_EQ(outboxFiles().size(), 2) << "copies, not the user's files";
  // The queued payload already holds the trimmed name, so the list shows it without blanks.
  EXPECT_EQ(runSync(records_.localEmployees()).front().name, QStringLiteral("سامي"));
}

TEST_F(EmployeesDataTest, EditSendsTheIdLastAndWaitsBehindAQueuedCreate) {
  reply("POST", "/edit/employee", 200, Json{{"success", true}});
  EXPECT_TRUE(runSync(records_.edit(QStringLiteral("12"), draft())));
  const RecordedRequest sent = server_.requestsTo("/api/edit/employee").front();
  const QStringList parts = partsOf(sent.body);
  EXPECT_EQ(parts.last(), QStringLiteral("id"));
  // The draft has no images, so these are 15 parts and the id after them.
  EXPECT_EQ(parts.size(), 16);
  EXPECT_EQ(formField(sent.body, "id"), "12");
  // An edit does not ask for a login account: the flag is 0 and the account's phone is empty,
  // where an add sends 1 and the number.
  EXPECT_EQ(formField(sent.body, "create_user_account"), "0");
  EXPECT_EQ(formField(sent.body, "user_phone"), "");
  EXPECT_FALSE(sent.header(kIdempotencyKeyHeader).isEmpty());

  // The first edit went to the same path and would otherwise be counted by the check that nothing
  // was sent.
  server_.clearRequests();
  const QString temp = queue("create", Json{{"name", "جديد"}});
  setOnline(true);
  // False means queued. The device is online, but the employee has only a temporary id that the
  // server does not know, so the edit has to follow its create.
  EXPECT_FALSE(runSync(records_.edit(temp, draft())));
  EXPECT_TRUE(server_.requestsTo("/api/edit/employee").empty());
  const PendingMutation queued = PendingMutation::fromRow(entries().back());
  EXPECT_EQ(queued.op, QStringLiteral("update"));
  // The payload keeps the temporary id, which is what links the edit to the create before it.
  EXPECT_EQ(json::textForm(queued.payload["id"]), temp);
}

TEST_F(EmployeesDataTest, DeleteOnlineQueuedAndOnlyInTheOutbox) {
  store({staff(12, "هدى")});
  details_->saveEmployeeDetails(QStringLiteral("12"), detailsAnswer("هدى"));
  reply("DELETE", "/employee/delete", 200, Json{{"success", true}});
  runSync(records_.remove(QStringLiteral("12")));
  const RecordedRequest sent = server_.requestsTo("/api/employee/delete").front();
  // The id is sent as text, "12", not as a number.
  EXPECT_EQ(sent.json().dump(), R"({"id":"12"})");
  EXPECT_FALSE(sent.header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_FALSE(details_->getEmployeeDetails(QStringLiteral("12"))) << "its stored details are dropped";

  reply("DELETE", "/employee/delete", 200, Json{{"success", false}, {"message", "له قضايا"}});
  const ApiException refused = apiErrorOf(records_.remove(QStringLiteral("13")));
  // Unlike details(), a refused delete passes on the server's own message, because it tells the
  // user what stands in the way.
  EXPECT_EQ(refused.message(), QStringLiteral("له قضايا"));
  EXPECT_EQ(refused.statusCode(), 422);

  // Only in the outbox: its create and its edit go, and nothing is sent.
  server_.clearRequests();
  const QString temp = queue("create", Json{{"name", "جديد"}});
  queue("update", Json{{"id", json::toStd(temp)}, {"name", "أحدث"}});
  // Removing an employee the server has never seen takes back its create and its edit together. An
  // edit left behind would name an id that nothing could resolve any more.
  runSync(records_.remove(temp));
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(entries().empty());
  // The row of 12 is still listed although the server took its delete above: the table keeps it
  // until the next refresh.
  EXPECT_EQ(idsOf(runSync(records_.localEmployees())), (QList<qint64>{12}));
}

TEST_F(EmployeesDataTest, DeleteOfAReplayedCreateUsesTheServerId) {
  RecordServer records(server_, true);
  // Deletes are answered here with a plain success; nullopt leaves the other requests to the
  // record server, which gives the replayed create its id.
  records.before = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method != QLatin1String("DELETE")) return std::nullopt;
    return CannedAnswer::json(200, Json{{"success", true}});
  };
  const QString temp = queue("create", Json{{"name", "جديد"}});
  flush();
  ASSERT_EQ(OutboxService::resolve(temp), QStringLiteral("100"));
  // The caller still holds the temporary id, as a screen opened before the flush would. The
  // repository has to turn it into 100 first.
  runSync(records_.remove(temp));
  const auto deletes = server_.requestsTo("/api/employee/delete");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes.front().method, QStringLiteral("DELETE"));
  EXPECT_EQ(deletes.front().json().dump(), R"({"id":"100"})");
}

TEST_F(EmployeesDataTest, CreateAccountBodyAndRefusals) {
  reply("POST", "/createEmployeeUserAccount", 200,
                 Json{{"success", true}, {"data", Json{{"user_id", "57"}, {"login_email", "e@o"}, {"password", "Pw-1"}}}});
  const EmployeeAccountResult account = runSync(records_.createAccount(12, QStringLiteral("01012345678"), "AdminEmployee"));
  EXPECT_EQ(account.userId, 57);
  EXPECT_EQ(account.login->login, QStringLiteral("e@o"));
  EXPECT_EQ(server_.requests().back().json().dump(), R"({"id":12,"userPhone":"01012345678","user_type":"AdminEmployee"})");

  runSync(records_.createAccount(12, QString(), "LawyerEmployee"));
  // Without a phone the key is left out of the body; it is not sent as an empty string.
  EXPECT_EQ(server_.requests().back().json().dump(), R"({"id":12,"user_type":"LawyerEmployee"})");

  // Four ways for an answer with status 200 to be no account: an explicit refusal, an error
  // status, an empty object, and data that is not an object. All must end in the same message and
  // 422.
  for (const Json& answer : {Json{{"success", false}}, Json{{"status", "error"}, {"data", Json::object()}},
                             Json::object(), Json{{"success", true}, {"data", "x"}}}) {
    reply("POST", "/createEmployeeUserAccount", 200, answer);
    const ApiException error = apiErrorOf(records_.createAccount(12, QStringLiteral("0101"), "AdminEmployee"));
    EXPECT_EQ(error.message(), QStringLiteral("فشل في إنشاء حساب المستخدم")) << answer.dump();
    EXPECT_EQ(error.statusCode(), 422);
  }
}

TEST_F(EmployeesDataTest, LawyerAddedOfflineThenOneFlushAndNoPasswordOnTheConsole) {
  RecordServer records(server_, true);
  EmployeeDraft d = draft();
  d.isLawyer = true;
  d.idFront = userFile(QStringLiteral("front.jpg"));
  d.jobCard = userFile(QStringLiteral("card.jpg"));
  goOffline();
  EXPECT_TRUE(runSync(records_.add(d)).queued);
  // The queued create is on top as -1 until its flush and a refresh replace it with the server's
  // row.
  EXPECT_EQ(runSync(records_.localEmployees()).front().id, -1);
  goOnline();
  flush();
  const auto adds = server_.requestsTo("/api/add/employee");
  // Exactly one add may arrive, even if the return of the connection starts a flush besides the
  // one called here.
  ASSERT_EQ(adds.size(), 1u);
  EXPECT_TRUE(partsOf(adds.front().body).contains(QStringLiteral("national_id_front=front.jpg")));
  EXPECT_TRUE(partsOf(adds.front().body).contains(QStringLiteral("job_card_image=card.jpg")));
  reply("GET", "/employees", 200, Json{{"data", Json::array({serverRow(100, "سامي")})}});
  // The list has one row for the employee, under the server's id. A leftover -1 row would mean
  // that the create was still queued.
  EXPECT_EQ(idsOf(runSync(records_.refreshEmployees())), (QList<qint64>{100}));

  reply("POST", "/add/employee", 200,
                 Json{{"success", true},
                      {"data", Json{{"id", 101}, {"credentials", Json{{"login_email", "e@o"}, {"password", "Secret-771"}}}}}});
  runSync(records_.add(draft()));
  // These credentials stand at the top level of the answer, without the success flag and data
  // object used above. Both passwords begin with "Secret-77", so one search covers them.
  reply("POST", "/createEmployeeUserAccount", 200, Json{{"login_email", "e@o"}, {"password", "Secret-772"}});
  runSync(records_.createAccount(101, QStringLiteral("01012345678"), "AdminEmployee"));
  // The loop below also passes when nothing was captured, so this line first shows that the
  // console output is really being read.
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("✅ Employees: /add/employee"))) << "the capture sees our lines";
  for (const QString& line : ConsoleCapture::lines()) {
    EXPECT_FALSE(line.contains(QStringLiteral("Secret-77"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("29901011234567"))) << line.toStdString();
  }
}

// A change of an employee the server takes without the stored details showing it (a financial
// transaction, an access level, a login account): details asked for before it and let in after
// those read since leave what the later read stored.
TEST_F(EmployeesDataTest, DetailsAskedForBeforeAChangeTheServerTookDoNotStoreOverALaterRead) {
  struct Change {
    const char* what;
    std::function<QCoro::Task<ApiResult<void>>(EmployeesUseCases&)> make;
  };
  // Each change is accepted by the server without the stored details being updated from its
  // answer, so a later read is what brings them up to date.
  const Change changes[] = {
      {"a transaction added",
       [](EmployeesUseCases& u) {
         return u.saveTransaction(12, QStringLiteral("500"), std::nullopt, QString(), QStringLiteral("عهدة"));
       }},
      {"a transaction deleted", [](EmployeesUseCases& u) { return u.deleteTransaction(9, 12); }},
      {"an access level", [](EmployeesUseCases& u) { return u.applyAccessLevel(12, true); }},
      {"an account created",
       [](EmployeesUseCases& u) -> QCoro::Task<ApiResult<void>> {
         // Creating an account returns its own result type. It is reduced to success or failure
         // here so that all four changes fit one function type.
         const ApiResult<EmployeeAccountResult> created =
             co_await u.createAccount(12, QStringLiteral("01012345678"), QStringLiteral("AdminEmployee"));
         if (created.isSuccess()) co_return ApiResult<void>(Success<std::monostate>{});
         co_return ApiResult<void>(ResultFailure{created.failure()});
       }},
  };
  // A second repository over the same two stores: a change made through it has to hold back a read
  // started by records_ as well.
  EmployeesUseCases useCases(std::make_shared<EmployeeRecordsRepository>(storage_, details_));
  store({staff(12, "هدى")});
  QString name;
  // The name is captured by reference and read each time the handler runs, so the name in an
  // answer tells which round and which read it belongs to.
  server_.handler = [&name](const RecordedRequest& r) -> std::optional<CannedAnswer> {
    if (r.method != QLatin1String("GET")) return CannedAnswer::json(200, Json{{"success", true}, {"status", true}});
    if (r.path != QLatin1String("/api/employee/info")) return std::nullopt;
    return CannedAnswer::json(200, detailsAnswer(name.toUtf8().constData()));
  };
  for (const Change& change : changes) {
    name = QStringLiteral("هدى");
    server_.holdAnswers(true);
    // Earlier rounds have left requests in the log, so the wait below looks for one more than
    // there are now.
    const auto asked = server_.requestsTo(QStringLiteral("/api/employee/info")).size();
    auto older = launch(records_.details(12));
    // The older request must have arrived before the hold is lifted, or its answer would not be
    // among those held back.
    waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/employee/info")).size() > asked; });
    server_.holdAnswers(false);

    // From here on details carry the change's own text as the name, so the later read differs from
    // the older one, which was asked for under "هدى".
    name = QString::fromUtf8(change.what);
    ASSERT_TRUE(runSync(change.make(useCases)).isSuccess()) << change.what;
    runSync(records_.details(12));
    // The older answer is let in only now, after the later read has ended: this is the order in
    // which it could overwrite newer details.
    server_.releaseHeld();
    waitUntil([&] { return older->done; });
    // An empty job, queued behind whatever the older read may have handed to the account's worker.
    // Once it has run, a late store would already be visible to the check below.
    runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {}));
    const std::optional<EmployeeDetailsData> stored = details_->getEmployeeDetails(QStringLiteral("12"));
    ASSERT_TRUE(stored) << change.what;
    EXPECT_EQ(stored->employee.name, name) << "after " << change.what;
  }
}

}  // namespace
}  // namespace corvel::testing
