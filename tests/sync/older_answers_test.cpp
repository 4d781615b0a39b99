// One record, one truth: an answer asked for before the office changed a record (edited it online,
// edited it without a connection, or deleted it) and let in after the change leaves no older value
// of that record in any table or copy the answer writes: the list's row, the case file, the stored
// details. An answer let in before the change stores as usual, and so does one asked for after it.

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "tests/sync/record_changes.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

using namespace changes;

// The expected end state depends on the kind of change: both edits must leave kEdited in every
// place, while remove must leave no place holding the record. editOffline differs from editOnline
// in that no request may reach the server while the change is made.
enum class Change { editOnline, editOffline, remove };

// A record as one answer stores it, and the office's changes of it.
struct RecordAnswer {
  const char* name;
  // Compared for equality with the request's path and also used to count and release requests, so
  // it has to be the exact path. In the last row of kAnswers it equals editPath and deletePath,
  // and only the method tells the three apart.
  const char* loadPath;  // GET
  // Called when a request comes in, with the value the server holds at that moment. The value has
  // to land in the field that the row's places read, or the first load already fails its check.
  std::function<Json(const QString& value)> answer;
  // Starts a fresh load on each call. One test calls it up to three times, and two of those loads
  // may overlap, so a row builds its repository inside the call and shares none between loads.
  std::function<QCoro::Task<void>()> load;
  // The write's method and path, and the call that makes it with the new value.
  const char* editMethod;
  const char* editPath;
  // Rows of kUnshownChanges ignore the value given here, so a test over them can look only for
  // values that came from a load.
  std::function<QCoro::Task<void>(const QString& value)> edit;
  const char* deleteMethod;
  const char* deletePath;
  std::function<QCoro::Task<void>()> remove;
  // Each query must give no row once the record is gone. A case file outlives a session or work
  // deleted from it, so those rows add a condition such as instr(value, '"id":31'): without it the
  // file would still be found after the delete and expectNowhere would fail.
  std::vector<Place> places;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages. Without it a parameter would be shown as raw bytes.
void PrintTo(const RecordAnswer& c, std::ostream* out) { *out << c.name; }

// Within a row the same id has to run through the answer, the edit, the delete and the queries.
// The first row lists session 901, edits and deletes 901 and reads server_id = '901'; with a
// different id in one of them the test would look at a record it had not changed. The name becomes
// part of a test name, so it must be unique in the table and hold only letters and digits.
const RecordAnswer kAnswers[] = {
    {"SessionInTheSessionsList", "/api/sessions",
     [](const QString& date) {
       return Json{{"data", Json::array({Json{{"id", 901}, {"case_id", 201}, {"session_title", "مرافعة"},
                                              {"session_date", json::toStd(date)}, {"session_time", "10:00"}}})}};
     },
     run([] {
       // The inner lambda is the coroutine and takes the repository as a parameter, because
       // parameters are kept in the coroutine's frame until it ends. A captured pointer would go
       // with the temporary lambda while the load is still suspended on a held answer. The other
       // rows that pass a shared_ptr this way do it for the same reason.
       auto list = std::make_shared<SessionsRepository>();
       return [](std::shared_ptr<SessionsRepository> l) -> QCoro::Task<void> { co_await l->getSessionsList(StillWanted()); }(list);
     }),
     "POST", "/api/sessions/edit", [](const QString& date) { return editSession(QStringLiteral("901"), date); },
     "DELETE", "/api/sessions/delete", [] { return deleteSession(QStringLiteral("901")); },
     {{"the sessions board's row", "SELECT session_date FROM sessions WHERE server_id = '901'"}}},
    {"SessionInItsCaseFile", "/api/cases/details",
     [](const QString& date) { return caseDetails(Json::array({sessionItem(date)}), Json::array(), Json::array()); },
     run([] {
       auto records = std::make_shared<CaseRecordsRepository>();
       return [](std::shared_ptr<CaseRecordsRepository> r) -> QCoro::Task<void> { co_await r->details(QStringLiteral("201")); }(records);
     }),
     "POST", "/api/sessions/edit", [](const QString& date) { return editSession(QStringLiteral("31"), date); },
     "DELETE", "/api/sessions/delete", [] { return deleteSession(QStringLiteral("31")); },
     {{"the sessions board's row", "SELECT session_date FROM sessions WHERE server_id = '31'"},
      {"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201' AND instr(value, '\"id\":31')",
       true}}},
    {"WorkInItsCaseFile", "/api/cases/details",
     [](const QString& title) { return caseDetails(Json::array(), Json::array({workItem(title)}), Json::array()); },
     run([] {
       auto records = std::make_shared<CaseRecordsRepository>();
       return [](std::shared_ptr<CaseRecordsRepository> r) -> QCoro::Task<void> { co_await r->details(QStringLiteral("201")); }(records);
     }),
     "POST", "/api/administrative-orders/update/32", [](const QString& title) { return editWork(32, title); },
     "POST", "/api/administrative-orders/delete/32", [] { return deleteWork(32); },
     {{"the works board's row", "SELECT administrative_work_name FROM administrative_works WHERE server_id = '32'"},
      {"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201' AND instr(value, '\"id\":32')",
       true}}},
    {"WorkInTheWorksList", "/api/administrative-orders",
     [](const QString& title) {
       return Json{{"data", Json::array({Json{{"id", 71}, {"administrative_work_name", json::toStd(title)}}})}};
     },
     run([] {
       auto records = std::make_shared<WorkRecords>();
       return [](std::shared_ptr<WorkRecords> r) -> QCoro::Task<void> { co_await r->refreshWorks(StillWanted()); }(records);
     }),
     "POST", "/api/administrative-orders/update/71", [](const QString& title) { return editWork(71, title); },
     "POST", "/api/administrative-orders/delete/71", [] { return deleteWork(71); },
     {{"the works board's row", "SELECT administrative_work_name FROM administrative_works WHERE server_id = '71'"}}},
    {"CaseInTheCasesList", "/api/cases",
     [](const QString& title) {
       return Json{{"data", Json::array({Json{{"id", 201}, {"case_title", json::toStd(title)}, {"client_id", 7}}})}};
     },
     run([] {
       auto records = std::make_shared<CaseRecordsRepository>();
       return [](std::shared_ptr<CaseRecordsRepository> r) -> QCoro::Task<void> { co_await r->refreshCases(StillWanted()); }(records);
     }),
     "POST", "/api/cases/edit", [](const QString& title) { return editCase(title); },
     "DELETE", "/api/cases/delete", [] { return deleteCase(); },
     {{"the cases board's row", "SELECT case_title FROM cases WHERE server_id = '201'"}}},
    {"CaseInItsDetails", "/api/cases/details",
     [](const QString& title) { return caseDetails(Json::array(), Json::array(), Json::array(), title); },
     run([] {
       // Here the value goes in as the case's own title, with all three lists empty, and one
       // answer has to fill two places: the edit copy and the case file. Both queries go by the
       // case itself, so a delete must remove both copies whole.
       auto records = std::make_shared<CaseRecordsRepository>();
       return [](std::shared_ptr<CaseRecordsRepository> r) -> QCoro::Task<void> { co_await r->details(QStringLiteral("201")); }(records);
     }),
     "POST", "/api/cases/edit", [](const QString& title) { return editCase(title); },
     "DELETE", "/api/cases/delete", [] { return deleteCase(); },
     {{"the case's edit copy", "SELECT details_json FROM case_details WHERE case_id = '201'"},
      {"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201'", true}}},
    {"ClientInTheClientsList", "/api/clients",
     [](const QString& name) { return Json{{"data", Json::array({Json{{"id", 7}, {"name", json::toStd(name)}}})}}; },
     run([] { return ClientsRepository::getClients(StillWanted()); }),
     "POST", "/api/clients/update/7", [](const QString& name) { return editClient(name); },
     "DELETE", "/api/clients/7", [] { return deleteClient(); },
     {{"the clients board's row", "SELECT name FROM clients WHERE server_id = '7'"}}},
    {"ClientInItsDetails", "/api/clients/info",
     [](const QString& name) {
       return Json{{"success", true}, {"data", Json{{"info", Json{{"id", 7}, {"name", json::toStd(name)}}}}}};
     },
     run([] {
       auto records = std::make_shared<ClientRecordsRepository>();
       return [](std::shared_ptr<ClientRecordsRepository> r) -> QCoro::Task<void> {
         co_await r->details(ClientKind::individual, QStringLiteral("7"));
       }(records);
     }),
     "POST", "/api/clients/update/7", [](const QString& name) { return editClient(name); },
     "DELETE", "/api/clients/7", [] { return deleteClient(); },
     {{"the client's details", "SELECT value FROM local_key_values WHERE kv_key = 'client_record:7:individual:7'", true}}},
    {"OpponentInTheOpponentsList", "/api/opponents",
     [](const QString& name) {
       return Json{{"status", true}, {"data", Json::array({Json{{"id", 61}, {"name", json::toStd(name)}}})}};
     },
     run([]() -> QCoro::Task<void> {
       // As the opponents board loads them: its list stored for the load's own session.
       const SessionTicket ticket = SessionTicket::current();
       // This lambda captures nothing, so it can be the coroutine itself: the ticket, the
       // repository and the list are locals in its frame and last across both awaits.
       OpponentsListRepository repository;
       QList<OpponentDetailsModel> listed = co_await repository.getOpponents();
       co_await LocalOpponentsStorage::storeFromServer(ticket, std::move(listed));
     }),
     "POST", "/api/opponents/61", [](const QString& name) { return editOpponent(name); },
     "DELETE", "/api/opponents/61", [] { return deleteOpponent(); },
     {{"the opponents board's row", "SELECT name FROM opponents WHERE server_id = '61'"}}},
    {"OpponentInItsDetails", "/api/opponents/61",
     [](const QString& name) { return Json{{"status", true}, {"data", Json{{"id", 61}, {"name", json::toStd(name)}}}}; },
     run([] {
       auto repository = std::make_shared<OpponentDetailsRepository>(std::make_shared<OpponentsListRepository>());
       return [](std::shared_ptr<OpponentDetailsRepository> r) -> QCoro::Task<void> { co_await r->details(61); }(repository);
     }),
     "POST", "/api/opponents/61", [](const QString& name) { return editOpponent(name); },
     "DELETE", "/api/opponents/61", [] { return deleteOpponent(); },
     {{"the opponent's details", "SELECT value FROM local_key_values WHERE kv_key = 'opponent_details:7:61'", true}}},
};

// Gives the middle part of the test names built for OlderAnswers. The switch has no default, so a
// compiler that checks enum switches can point out a Change added without a name here.
const char* changeName(Change change) {
  switch (change) {
    case Change::editOnline:
      return "EditedOnline";
    case Change::editOffline:
      return "EditedOffline";
    case Change::remove:
      return "Deleted";
  }
  // Reached only by a value outside the three cases; it keeps the function from ending without a
  // return.
  return "";
}

// The copies of one record, over a server that answers its loads with the value it holds now.
class RecordCopies : public SyncTest {
 protected:
  void open(const RecordAnswer& c) {
    // The row is kept by address, not copied, so it has to outlive the test. GetParam() gives a
    // reference to a parameter that GoogleTest keeps for that long; a temporary passed here would
    // dangle. It is set before the handler goes in, since the handler reads the row through
    // record().
    record_ = &c;
    startOwnerSession();
    // Carries both flags because the answers in these tables differ in which one they use: client
    // details have "success", opponents have "status".
    const Json done{{"success", true}, {"status", true}};
    server_.onJson(QString::fromLatin1(c.deleteMethod), QString::fromLatin1(c.deletePath), 200, done);
    // The list or details as the server holds them when the request comes in; an edit taken or,
    // while `refuseEdits_`, refused.
    server_.handler = [this, done](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      // Method and path are both needed: for an opponent's details the edit is a POST to the very
      // path that the load reads with GET. refuseEdits_ is read at each request, so a test can
      // start refusing after open() has run.
      if (request.method == QLatin1String(record().editMethod) && request.path == QLatin1String(record().editPath))
        return refuseEdits_ ? CannedAnswer::json(422, Json{{"message", json::toStd(kRefusal)}}) : CannedAnswer::json(200, done);
      // The delete matches neither case when its path or method differs from the edit's, and is
      // then left to the fixed answer set above with onJson.
      if (request.method != QLatin1String("GET") || request.path != QLatin1String(record().loadPath)) return std::nullopt;
      // The body is built as the request arrives, which is what makes an answer old: one asked for
      // under kOlder and held keeps kOlder, even if answerWith(kNewest) is called before it is let
      // in.
      return CannedAnswer::json(200, record().answer(serverValue_));
    };
  }
  const RecordAnswer& record() const { return *record_; }

  // Affects only requests that arrive from now on. An edit the server takes does not alter this
  // value, so a test has to set the new one itself before it loads again.
  void answerWith(const QString& value) { serverValue_ = value; }
  // What each place holds now; nothing for a place without the record.
  static std::optional<QString> held(const Place& place) { return heldIn(place); }
  // Looks for the value inside the text, not for equality, because some places hold a whole JSON
  // document. It records no failure, so it can be polled while the copies are still changing,
  // which expectEverywhere is not meant for.
  bool everywhere(const QString& value) const {
    for (const Place& place : record().places) {
      const std::optional<QString> text = held(place);
      if (!text || !text->contains(value)) return false;
    }
    return true;
  }
  // The changes:: qualifier is required: inside the class the plain name finds this member and
  // hides the free function of the same name.
  void expectEverywhere(const QString& value, const char* when) { changes::expectEverywhere(record().places, value, when); }
  void expectNowhere(const char* when) { changes::expectNowhere(record().places, when); }
  // Counts requests to the path whatever their method, so loads are counted along with writes when
  // they share a path. Callers therefore compare with a count taken earlier instead of with zero.
  int requestsTo(const char* path) const { return int(server_.requestsTo(QString::fromLatin1(path)).size()); }

  // The record as the server first gives it, in every place.
  void loadFirst() {
    answerWith(kFirst);
    // Gives the later steps something to change: an edit or delete needs the record stored, and
    // the refusal test needs kFirst as the value to come back to.
    runSync(record().load());
    settleStores();
    expectEverywhere(kFirst, "after the first load");
  }
  // A load asked for now, before the change, answered with what the server holds then and held
  // until let in; answers keep being held.
  std::shared_ptr<detail::Outcome<void>> askBeforeTheChange() {
    // The order matters. The value and the hold are set and the earlier requests counted before
    // the load starts; the wait then makes sure its request has reached the server, so its answer
    // is fixed at kOlder before the change begins. If one load was counted before, asked is 1 and
    // the wait ends at the second request. The outcome returned is still unfinished.
    answerWith(kOlder);
    server_.holdAnswers(true);
    const int asked = requestsTo(record().loadPath);
    auto loading = launch(record().load());
    waitUntil([&] { return requestsTo(record().loadPath) > asked; });
    return loading;
  }
  // The held load let in before the change: it stores.
  void letInBeforeTheChange(const std::shared_ptr<detail::Outcome<void>>& loading) {
    // Lets go only of the answer to this load, by method and path; it leaves the hold itself as it
    // was.
    server_.releaseHeld(QStringLiteral("GET"), QString::fromLatin1(record().loadPath));
    waitUntil([&] { return loading->done; });
    settleStores();
    // Also shows that this load does store when nothing has changed, so a missing kOlder in the
    // other order is not simply a load that writes nothing.
    expectEverywhere(kOlder, "from an answer let in before the change");
  }

  // Sent as the message of the 422 answer and looked for again in what the office is told, which
  // ties the notice to the server's own words.
  inline static const QString kRefusal = QStringLiteral("البيانات المرسلة غير صالحة");
  const RecordAnswer* record_ = nullptr;
  QString serverValue_;
  bool refuseEdits_ = false;
};

// The parameter is the row, the change, and whether the older answer is let in before the change.
// Ten rows, three changes and two orders make 60 tests.
class OlderAnswers : public RecordCopies, public ::testing::WithParamInterface<std::tuple<RecordAnswer, Change, bool>> {
 protected:
  void SetUp() override {
    // The fixture has to be set up first, as open() starts a session and configures the server.
    SyncTest::SetUp();
    open(std::get<0>(GetParam()));
  }
  static Change change() { return std::get<1>(GetParam()); }
  static bool answerFirst() { return std::get<2>(GetParam()); }

  // The office's change, made while the answer asked for before it is held; an online write is
  // answered at once.
  void makeChange() {
    const RecordAnswer& c = record();
    const bool offline = change() == Change::editOffline;
    // The connection goes before the change is launched, so the change takes the queueing path
    // from its start.
    if (offline) goOffline();
    const char* path = change() == Change::remove ? c.deletePath : c.editPath;
    // Counted beforehand because the path may already have requests: for an opponent's details the
    // loads used the same one.
    const int before = requestsTo(path);
    auto changing = launch(change() == Change::remove ? c.remove() : c.edit(kEdited));
    if (!offline) {
      // Waiting for done as well ends the wait if the change finishes without sending anything,
      // and the assertion below then reports its outcome.
      waitUntil([&] { return requestsTo(path) > before || changing->done; });
      // Answers are still being held, so the write's own answer has to be let go or the change
      // would not finish. Naming the method matters where the load shares the path: releasing by
      // path alone would let in the older answer too early.
      server_.releaseHeld(QString::fromLatin1(change() == Change::remove ? c.deleteMethod : c.editMethod),
                          QString::fromLatin1(path));
    }
    waitUntil([&] { return changing->done; });
    ASSERT_FALSE(changing->error) << "the change is made";
    if (offline) {
      EXPECT_EQ(requestsTo(path), before) << "without a connection the change is queued";
      goOnline();
    }
  }
};

TEST_P(OlderAnswers, LeaveTheRecordAsTheOfficeChangedItAndAnAnswerAskedForAfterStores) {
  const RecordAnswer& c = record();
  loadFirst();
  // A fatal assertion inside a helper ends only that helper, so the test has to ask for itself
  // whether to go on.
  if (HasFatalFailure()) return;

  auto loading = askBeforeTheChange();
  if (answerFirst()) letInBeforeTheChange(loading);
  makeChange();
  // The hold is lifted before the release, so that a request arriving after this point is answered
  // at once and not held with nobody left to release it.
  server_.holdAnswers(false);
  server_.releaseHeld();
  // Returns at once when the older answer was let in first, since that load has already finished.
  waitUntil([&] { return loading->done; });
  settleStores();
  if (change() == Change::remove)
    expectNowhere("after the delete");
  else
    expectEverywhere(kEdited, answerFirst() ? "after the edit" : "after the answer asked for before the edit");

  // A queued edit waits for its upload; what an answer that does not know it yet does is another
  // rule's.
  if (change() != Change::editOnline) return;
  // Asked for after the change: the server's values are stored.
  answerWith(kNewest);
  // The edit left kEdited in the copies, so finding kNewest shows that this load really stored,
  // and that the guard against older answers does not also shut out newer ones.
  runSync(c.load());
  settleStores();
  expectEverywhere(kNewest, "from an answer asked for after the edit");
}

INSTANTIATE_TEST_SUITE_P(
    Records, OlderAnswers,
    ::testing::Combine(::testing::ValuesIn(kAnswers),
                       ::testing::Values(Change::editOnline, Change::editOffline, Change::remove), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<RecordAnswer, Change, bool>>& info) {
      // GoogleTest needs each name in the suite to be unique and free of spaces and punctuation.
      // The parts join into names such as SessionInTheSessionsListDeletedAnswerLast.
      return std::string(std::get<0>(info.param).name) + changeName(std::get<1>(info.param)) +
             (std::get<2>(info.param) ? "AnswerFirst" : "AnswerLast");
    });

// A change queued without a connection that the server refuses when it is replayed leaves no
// trace: every copy it was laid over shows what the server holds again, and the office is told.
class RefusedChanges : public RecordCopies, public ::testing::WithParamInterface<RecordAnswer> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    open(GetParam());
  }
};

TEST_P(RefusedChanges, LeaveEveryCopyAsTheServerHoldsItAndTellTheOffice) {
  const RecordAnswer& c = record();
  loadFirst();
  if (HasFatalFailure()) return;

  goOffline();
  runSync(c.edit(kEdited));
  // There is no settleStores before this check: the queued edit has to be in every copy by the
  // time its task ends.
  expectEverywhere(kEdited, "after the edit made without a connection");
  if (HasFatalFailure()) return;

  goOnline();
  // The refusal and the spy are both in place before flush(), so the replay meets the 422 and its
  // signal is recorded; a QSignalSpy sees only what is emitted after it is made.
  refuseEdits_ = true;
  QSignalSpy told(&manager(), &OfflineSyncManager::writeRefused);
  flush();
  const auto replays = server_.requestsTo(QString::fromLatin1(c.editPath));
  // Counts by method too, because for an opponent's details the first load is among the requests
  // to this path. Exactly one replay is expected: a refused edit must not be sent again.
  ASSERT_EQ(std::count_if(replays.begin(), replays.end(),
                          [&](const RecordedRequest& r) { return r.method == QLatin1String(c.editMethod); }),
            1)
      << "the queued edit was replayed";
  // Polls for up to 5000 ms, as the copies may turn back only some time after flush(). The result
  // is dropped on purpose, since expectEverywhere below makes the same check and reports the
  // failure. The server has held kFirst since the first load, so that is the value to come back.
  QTest::qWaitFor([&] { return everywhere(kFirst); }, 5000);
  settleStores();
  expectEverywhere(kFirst, "after the server refused the edit");
  ASSERT_EQ(told.size(), 1) << "the office is told of the refusal";
  // The signal's arguments are read by position: 1 is the kind of write, 2 names the record and 3
  // carries the message. A change to the order of writeRefused's parameters has to be followed
  // here.
  EXPECT_EQ(told[0][1].toString(), QStringLiteral("update"));
  EXPECT_FALSE(told[0][2].toString().isEmpty()) << "the refused change names its record";
  EXPECT_TRUE(told[0][3].toString().contains(kRefusal)) << told[0][3].toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, RefusedChanges, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<RecordAnswer>& info) { return std::string(info.param.name); });

// Changes the server takes that the stored copies do not show until the next read: a session's
// decision, an expert session, a client's phone, a case's party or document. An answer asked for
// before such a change and let in after one asked for after it leaves what the newer one stored.
template <typename T>
QCoro::Task<void> accepted(QCoro::Task<ApiResult<T>> call) {
  const ApiResult<T> result = co_await std::move(call);
  // These calls report a refusal as a result value. Turning it into an exception puts it in the
  // launched task's error, which the test asserts on; otherwise a refused change would pass for
  // one the server took.
  if (!result.isSuccess()) throw ApiException(QStringLiteral("refused"), 422);
}

QCoro::Task<void> loadCaseFile() {
  // The repository is a local of the coroutine and lives in its frame until the load ends, so this
  // function can be used as a row's load directly, without a shared_ptr.
  CaseRecordsRepository records;
  co_await records.details(QStringLiteral("201"));
}

QCoro::Task<void> loadClientDetails() {
  ClientRecordsRepository records;
  co_await records.details(ClientKind::individual, QStringLiteral("7"));
}

QCoro::Task<void> loadExpertSessions() {
  ExpertSessionsRepository list;
  co_await list.fetch(StillWanted());
}

QCoro::Task<void> editExpertSession() {
  ExpertSessionRecordsRepository records(std::make_shared<ExpertSessionsRepository>());
  Json body = Json::object();
  // The ids match the loaded answers: case 201 is the file that kCaseFile reads, and 51 is the
  // expert session listed both in that file and in the expert sessions list.
  body["case_id"] = "201";
  body["expert_name"] = "م. سامي";
  co_await records.update(51, std::move(body));
}

Json caseFileAnswer(const QString& date) {
  Json answer = caseDetails(Json::array({sessionItem(date)}), Json::array(), Json::array());
  // The same date goes into the session and the expert session, so one answer serves rows that
  // change either. The value only marks which answer a copy came from; it is not what the change
  // writes.
  answer["data"]["expertSessions"] = Json::array({Json{{"id", 51}, {"date", json::toStd(date)}}});
  return answer;
}

Json clientDetailsAnswer(const QString& phone) {
  // The value travels as the phone number while the name stays fixed. Rows that add an address or
  // delete a document use it too, simply to tell one stored answer from another.
  return Json{{"success", true},
              {"data", Json{{"info", Json{{"id", 7}, {"name", "سعيد"}}},
                            {"phones", Json::array({Json{{"type", "موبايل"}, {"phone", json::toStd(phone)}}})}}}};
}

RecordAnswer unshown(const char* name, const char* loadPath, std::function<Json(const QString&)> answer,
                     std::function<QCoro::Task<void>()> load, const char* method, const char* path,
                     std::function<QCoro::Task<void>()> change, std::vector<Place> places) {
  // Fits a change without a visible value into a RecordAnswer: the edit drops its argument, and
  // the same method, path and call also fill the delete's fields. The change is copied into both,
  // so it must not be moved into the first.
  return RecordAnswer{name,   loadPath, std::move(answer),
                      std::move(load), method,   path,
                      [change](const QString&) { return change(); },
                      method, path,     change,
                      std::move(places)};
}

// Unlike the case-file queries in kAnswers, this one has no condition on a record's id, because
// these tests expect the file to stay and only compare the value in it.
const Place kCaseFile{"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201'", true};
const Place kSessionRow{"the sessions board's row", "SELECT session_date FROM sessions WHERE server_id = '31'"};
const Place kClientDetails{"the client's details",
                           "SELECT value FROM local_key_values WHERE kv_key = 'client_record:7:individual:7'", true};

// Each name gives the copy that is read and then the change made. The path has to match the real
// write exactly, since that is how the handler recognises it and answers that it was taken.
const RecordAnswer kUnshownChanges[] = {
    unshown("CaseFileASessionDecision", "/api/cases/details", caseFileAnswer, loadCaseFile, "POST",
            "/api/sessions/update/31",
            run([] {
              return sessionRecords()->saveDecision(QStringLiteral("31"), Json{{"decision", "حجز للحكم"}});
            }),
            {kCaseFile, kSessionRow}),
    unshown("CaseFileASessionOutcome", "/api/cases/details", caseFileAnswer, loadCaseFile, "POST",
            "/api/sessions/update/31",
            run([]() -> QCoro::Task<void> {
              SessionOutcomeRepository outcomes;
              const Json answer = co_await outcomes.updateSessionOutcome(QStringLiteral("31"), SessionOutcomeModel{});
              // A refusal comes back inside the answer here, so it is checked for and thrown,
              // which lets the test see it as the change's error.
              if (session_outcome_answers::refusal(answer, QStringLiteral("refused")))
                throw ApiException(QStringLiteral("refused"), 422);
            }),
            {kCaseFile, kSessionRow}),
    unshown("CaseFileAReportPostponed", "/api/cases/details", caseFileAnswer, loadCaseFile, "POST",
            "/api/sessions/31/postpone-report",
            run([] {
              return accepted(ExpertReportRepository().postpone(QStringLiteral("31"), QStringLiteral("2027-02-01"), {}));
            }),
            {kCaseFile, kSessionRow}),
    unshown("CaseFileAnExpertSessionEdited", "/api/cases/details", caseFileAnswer, loadCaseFile, "POST",
            "/api/update/expertSessions", editExpertSession, {kCaseFile}),
    unshown("ExpertSessionsListAnExpertSessionEdited", "/api/expert-sessions",
            [](const QString& date) {
              // This list calls the date session_date, while the case file's expertSessions call
              // it date.
              return Json{{"data", Json::array({Json{{"id", 51}, {"case_id", 201}, {"session_date", json::toStd(date)}}})}};
            },
            loadExpertSessions, "POST", "/api/update/expertSessions", editExpertSession,
            {{"the expert sessions board's copy", "SELECT value FROM local_key_values WHERE kv_key = 'expert_sessions_list:7'",
              true}}),
    unshown("CaseFileReactivated", "/api/cases/details", caseFileAnswer, loadCaseFile, "POST", "/api/cases/reactivate",
            run([] { return CaseRecordsRepository().reactivate(QStringLiteral("201")); }), {kCaseFile}),
    unshown("CaseFileAPartyAdded", "/api/cases/details", caseFileAnswer, loadCaseFile, "POST", "/api/add/case_parties",
            run([] {
              return CaseRecordsRepository().addParty(QStringLiteral("201"), Json{{"id", "7"}, {"type", "individual"}},
                                                     std::nullopt);
            }),
            {kCaseFile}),
    unshown("CaseFileADocumentDeleted", "/api/cases/details", caseFileAnswer, loadCaseFile, "DELETE",
            "/api/case-documents/5",
            run([]() -> QCoro::Task<void> {
              // The temporary repository lives to the end of the full expression, which includes
              // the await, so it is still there when the answer comes.
              co_await CaseRecordsRepository().deleteDocument(QStringLiteral("201"), QStringLiteral("5"));
            }),
            {kCaseFile}),
    unshown("ClientDetailsAPhoneAdded", "/api/clients/info", clientDetailsAnswer, loadClientDetails, "POST",
            "/api/add/phone",
            run([] {
              return accepted(ClientsUseCases().addPhone(ClientKind::individual, QStringLiteral("7"),
                                                         QStringLiteral("01001234567"), QStringLiteral("عمل")));
            }),
            {kClientDetails}),
    unshown("ClientDetailsAnAddressAdded", "/api/clients/info", clientDetailsAnswer, loadClientDetails, "POST",
            "/api/add/address",
            run([] {
              return accepted(ClientsUseCases().addAddress(ClientKind::individual, QStringLiteral("7"),
                                                           QStringLiteral("شارع الهرم"), QStringLiteral("عمل")));
            }),
            {kClientDetails}),
    unshown("ClientDetailsAPowerOfAttorneyAdded", "/api/clients/info", clientDetailsAnswer, loadClientDetails, "POST",
            "/api/add/poa",
            run([] {
              PowerOfAttorney poa;
              poa.type = QStringLiteral("عام");
              poa.number = QStringLiteral("1234");
              poa.year = QStringLiteral("2024");
              poa.poaAttribute = QStringLiteral("بشخصه");
              return accepted(ClientsUseCases().addPoa(ClientKind::individual, QStringLiteral("7"), poa));
            }),
            {kClientDetails}),
    unshown("ClientDetailsAnAccountCreated", "/api/clients/info", clientDetailsAnswer, loadClientDetails, "POST",
            "/api/createUserAccount",
            run([]() -> QCoro::Task<void> {
              co_await ClientRecordsRepository().createAccount(ClientKind::individual, QStringLiteral("7"),
                                                               QStringLiteral("01001234567"));
            }),
            {kClientDetails}),
    unshown("ClientDetailsAnAccountDeleted", "/api/clients/info", clientDetailsAnswer, loadClientDetails, "DELETE",
            "/api/client/delete-user-account",
            run([] { return ClientAccountsRepository().deleteAccount(QStringLiteral("7"), false); }), {kClientDetails}),
    unshown("ClientDetailsADocumentDeleted", "/api/clients/info", clientDetailsAnswer, loadClientDetails, "DELETE",
            "/api/client-documents/5",
            run([] {
              return accepted(ClientsUseCases().deleteDocument(ClientKind::individual, QStringLiteral("7"),
                                                               QStringLiteral("5")));
            }),
            {kClientDetails}),
};

class UnshownChanges : public RecordCopies, public ::testing::WithParamInterface<std::tuple<RecordAnswer, bool>> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    open(std::get<0>(GetParam()));
  }
  static bool answerFirst() { return std::get<1>(GetParam()); }
};

TEST_P(UnshownChanges, AnAnswerAskedForBeforeTheChangeDoesNotStoreOverOneAskedForAfterIt) {
  const RecordAnswer& c = record();
  loadFirst();
  if (HasFatalFailure()) return;

  auto older = askBeforeTheChange();
  // Ends the hold for new requests only: the older answer stays held until releaseHeld, while the
  // change and the newer load below are answered at once.
  server_.holdAnswers(false);
  // In this order the older answer stores kOlder normally, and the newer load then has to replace
  // it.
  if (answerFirst()) letInBeforeTheChange(older);

  // The change, taken by the server; what is read from here on holds it.
  answerWith(kNewest);
  auto changing = launch(c.edit(kEdited));
  waitUntil([&] { return changing->done; });
  ASSERT_FALSE(changing->error) << "the server took the change";
  // Runs to its end while the older load may still be waiting, so the load asked for later stores
  // first.
  runSync(c.load());
  settleStores();
  // Has to hold before the older answer is let in; otherwise the last check could not tell a copy
  // that was overwritten from one that was never updated.
  expectEverywhere(kNewest, "from an answer asked for after the change");

  // The older load now finishes with kOlder in hand. It has to complete without writing it, though
  // the copies give no sign of the change itself. If it was let in earlier, its wait ends at once.
  server_.releaseHeld();
  waitUntil([&] { return older->done; });
  settleStores();
  expectEverywhere(kNewest, answerFirst() ? "at the end" : "after the answer asked for before the change came in");
}

INSTANTIATE_TEST_SUITE_P(Records, UnshownChanges, ::testing::Combine(::testing::ValuesIn(kUnshownChanges), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<RecordAnswer, bool>>& info) {
                           // The suffix keeps the two orders of one row apart, as in
                           // CaseFileReactivatedAnswerFirst and CaseFileReactivatedAnswerLast.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "AnswerFirst" : "AnswerLast");
                         });

}  // namespace
}  // namespace corvel::testing
