// What the office changed and the server has not answered yet is the office's: while a change is
// queued, backing off or on its way, every copy of its record shows it, however the server answers
// the reads meanwhile; the record's changes reach the server in the order they were made; the
// server's trouble is waited out and only its refusal undoes a change, and exactly that change; and
// a change the server took makes the record the server's again, a colleague's delete included.

#include <QSignalSpy>

#include "corvel/core/services/data_sync_service.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/open_changes.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/record_changes.h"

// Named apart: the tests of one folder are compiled together.
namespace corvel::testing::open_change_tests {
namespace {

using namespace changes;

// The answer to one read for what the server holds (`value`) while it has the record (`exists`);
// none for a read that then answers 404.
using Answer = std::function<std::optional<Json>(const QString& value, bool exists)>;

struct Read {
  const char* path;  // GET
  Answer answer;
  std::function<QCoro::Task<void>()> load;
};

// A record of one kind: the reads that store it (its list and its details or case file), the
// office's edit and delete of it, and every copy that holds it.
struct RecordKind {
  const char* name;
  std::vector<Read> reads;
  const char* editMethod;
  const char* editPath;
  std::function<QCoro::Task<void>(const QString& value)> edit;
  const char* deleteMethod;
  const char* deletePath;
  std::function<QCoro::Task<void>()> remove;
  std::vector<Place> copies;
};

void PrintTo(const RecordKind& kind, std::ostream* out) { *out << kind.name; }

Json listOf(bool exists, const Json& item) { return exists ? Json::array({item}) : Json::array(); }

// A call on a repository that lives in the call's own frame, as long as the call.
template <typename Repository, typename Call>
std::function<QCoro::Task<void>()> on(Call call) {
  return [call]() -> QCoro::Task<void> {
    Repository repository;
    auto running = call(repository);
    co_await std::move(running);
  };
}

QCoro::Task<void> editCompany(QString name) {
  ClientWriteRepository repository;
  CompanyClientDraft draft;
  draft.companyName = name;
  QCoro::Task<ClientSaveResult> saving = repository.updateCompany(QStringLiteral("8"), draft);
  co_await std::move(saving);
}

QCoro::Task<void> deleteCompany() {
  ClientRecordsRepository repository;
  QCoro::Task<void> removing = repository.remove(ClientKind::company, QStringLiteral("8"));
  co_await std::move(removing);
}

QCoro::Task<void> loadOpponents() {
  // As the opponents board loads them: its list stored for the load's own session.
  const SessionTicket ticket = SessionTicket::current();
  OpponentsListRepository repository;
  QList<OpponentDetailsModel> listed = co_await repository.getOpponents();
  co_await LocalOpponentsStorage::storeFromServer(ticket, std::move(listed));
}

const Read kCaseFile{"/api/cases/details",
                     [](const QString&, bool) -> std::optional<Json> {
                       return caseDetails(Json::array(), Json::array(), Json::array());
                     },
                     on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.details(QStringLiteral("201")); })};

// The case file with one session or one work of it, gone once the server deleted that record.
Read caseFileWith(const char* section, std::function<Json(const QString&)> item) {
  return Read{"/api/cases/details",
              [section, item](const QString& value, bool exists) -> std::optional<Json> {
                Json answer = caseDetails(Json::array(), Json::array(), Json::array());
                answer["data"][section] = listOf(exists, item(value));
                return answer;
              },
              kCaseFile.load};
}

const RecordKind kKinds[] = {
    {"Client",
     {{"/api/clients",
       [](const QString& v, bool exists) -> std::optional<Json> {
         return Json{{"data", listOf(exists, Json{{"id", 7}, {"name", json::toStd(v)}})}};
       },
       run([] { return ClientsRepository::getClients(StillWanted()); })},
      {"/api/clients/info",
       [](const QString& v, bool exists) -> std::optional<Json> {
         if (!exists) return std::nullopt;
         return Json{{"success", true}, {"data", Json{{"info", Json{{"id", 7}, {"name", json::toStd(v)}}}}}};
       },
       on<ClientRecordsRepository>(
           [](ClientRecordsRepository& r) { return r.details(ClientKind::individual, QStringLiteral("7")); })}},
     "POST", "/api/clients/update/7", editClient, "DELETE", "/api/clients/7", deleteClient,
     {{"the clients board's row", "SELECT name FROM clients WHERE server_id = '7'"},
      {"the client's details", "SELECT value FROM local_key_values WHERE kv_key = 'client_record:7:individual:7'", true}}},
    {"Company",
     {{"/api/getCompanyList",
       [](const QString& v, bool exists) -> std::optional<Json> {
         return Json{{"data", listOf(exists, Json{{"id", 8}, {"name", json::toStd(v)}})}};
       },
       run([] { return CorporateClientRepository::getClients(StillWanted()); })},
      {"/api/company/info",
       [](const QString& v, bool exists) -> std::optional<Json> {
         if (!exists) return std::nullopt;
         return Json{{"success", true}, {"data", Json{{"info", Json{{"id", 8}, {"name", json::toStd(v)}}}}}};
       },
       on<ClientRecordsRepository>(
           [](ClientRecordsRepository& r) { return r.details(ClientKind::company, QStringLiteral("8")); })}},
     "POST", "/api/company/update", editCompany, "DELETE", "/api/company/delete", deleteCompany,
     {{"the companies board's row", "SELECT name FROM corporate_clients WHERE server_id = '8'"},
      {"the company's details", "SELECT value FROM local_key_values WHERE kv_key = 'client_record:7:company:8'", true}}},
    {"Case",
     {{"/api/cases",
       [](const QString& v, bool exists) -> std::optional<Json> {
         return Json{{"data", listOf(exists, Json{{"id", 201}, {"case_title", json::toStd(v)}, {"client_id", 7}})}};
       },
       on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.refreshCases(StillWanted()); })},
      {"/api/cases/details",
       [](const QString& v, bool exists) -> std::optional<Json> {
         if (!exists) return std::nullopt;
         return caseDetails(Json::array(), Json::array(), Json::array(), v);
       },
       kCaseFile.load}},
     "POST", "/api/cases/edit", editCase, "DELETE", "/api/cases/delete", deleteCase,
     {{"the cases board's row", "SELECT case_title FROM cases WHERE server_id = '201'"},
      {"the case's edit copy", "SELECT details_json FROM case_details WHERE case_id = '201'"},
      {"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201'", true}}},
    {"Session",
     {{"/api/sessions",
       [](const QString& v, bool exists) -> std::optional<Json> {
         return Json{{"data", listOf(exists, Json{{"id", 31}, {"case_id", 201}, {"session_title", "مرافعة"},
                                                  {"session_date", json::toStd(v)}, {"session_time", "10:00"}})}};
       },
       on<SessionsRepository>([](SessionsRepository& r) { return r.getSessionsList(StillWanted()); })},
      caseFileWith("sessions", sessionItem)},
     "POST", "/api/sessions/edit", [](const QString& v) { return editSession(QStringLiteral("31"), v); }, "DELETE",
     "/api/sessions/delete", [] { return deleteSession(QStringLiteral("31")); },
     {{"the sessions board's row", "SELECT session_date FROM sessions WHERE server_id = '31'"},
      {"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201' AND instr(value, '\"id\":31')",
       true}}},
    {"Work",
     {{"/api/administrative-orders",
       [](const QString& v, bool exists) -> std::optional<Json> {
         return Json{
             {"data", listOf(exists, Json{{"id", 32}, {"case_id", 201}, {"administrative_work_name", json::toStd(v)}})}};
       },
       on<WorkRecords>([](WorkRecords& r) { return r.refreshWorks(StillWanted()); })},
      caseFileWith("tasks", workItem)},
     "POST", "/api/administrative-orders/update/32", [](const QString& v) { return editWork(32, v); }, "POST",
     "/api/administrative-orders/delete/32", [] { return deleteWork(32); },
     {{"the works board's row", "SELECT administrative_work_name FROM administrative_works WHERE server_id = '32'"},
      {"the case file", "SELECT value FROM local_key_values WHERE kv_key = 'case_record:7:201' AND instr(value, '\"id\":32')",
       true}}},
    {"Opponent",
     {{"/api/opponents",
       [](const QString& v, bool exists) -> std::optional<Json> {
         return Json{{"status", true}, {"data", listOf(exists, Json{{"id", 61}, {"name", json::toStd(v)}})}};
       },
       loadOpponents},
      {"/api/opponents/61",
       [](const QString& v, bool exists) -> std::optional<Json> {
         if (!exists) return std::nullopt;
         return Json{{"status", true}, {"data", Json{{"id", 61}, {"name", json::toStd(v)}}}};
       },
       run([] {
         auto repository = std::make_shared<OpponentDetailsRepository>(std::make_shared<OpponentsListRepository>());
         return [](std::shared_ptr<OpponentDetailsRepository> r) -> QCoro::Task<void> { co_await r->details(61); }(repository);
       })}},
     "POST", "/api/opponents/61", editOpponent, "DELETE", "/api/opponents/61", deleteOpponent,
     {{"the opponents board's row", "SELECT name FROM opponents WHERE server_id = '61'"},
      {"the opponent's details", "SELECT value FROM local_key_values WHERE kv_key = 'opponent_details:7:61'", true}}},
};

// How the server answers the office's writes of the record.
enum class Writes { taken, dropped, refused };

// A record of one kind on a server that answers its reads with what it holds now and takes, drops
// or refuses its writes.
class RecordOnAServer : public SyncTest {
 protected:
  void open(const RecordKind& kind) {
    kind_ = &kind;
    startOwnerSession();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      for (const Read& read : kind_->reads) {
        if (request.method != QLatin1String("GET") || request.path != QLatin1String(read.path)) continue;
        const std::optional<Json> answer = read.answer(value_, exists_);
        return answer ? CannedAnswer::json(200, *answer) : CannedAnswer::json(404, Json{{"message", "غير موجود"}});
      }
      const bool edit = request.method == QLatin1String(kind_->editMethod) && request.path == QLatin1String(kind_->editPath);
      const bool remove =
          request.method == QLatin1String(kind_->deleteMethod) && request.path == QLatin1String(kind_->deletePath);
      if (!edit && !remove) return std::nullopt;
      ++writes_;
      if (writes == Writes::dropped) return CannedAnswer::dropped();
      if (writes == Writes::refused) return CannedAnswer::json(422, Json{{"message", json::toStd(kRefusal)}});
      if (edit) value_ = kEdited;
      else exists_ = false;
      return CannedAnswer::json(200, Json{{"success", true}, {"status", true}});
    };
  }
  const RecordKind& kind() const { return *kind_; }

  // Every read of the record, as its pages make them; a read of a record gone from the server fails.
  void readAll() {
    for (const Read& read : kind().reads) {
      try {
        runSync(read.load());
      } catch (const std::exception&) {
        // A 404 once the server deleted the record.
      }
    }
    settleStores();
  }
  static std::optional<QString> held(const Place& copy) { return heldIn(copy); }
  void expectEverywhere(const QString& value, const char* when) { changes::expectEverywhere(kind().copies, value, when); }
  void expectNowhere(const char* when) { changes::expectNowhere(kind().copies, when); }
  // Flushes until the outbox is empty: a flush started by a write may be running.
  void flushAll() {
    for (int round = 0; round < 5 && !entries().empty(); ++round) {
      settle();
      runSync(manager().flushNow());
    }
    settle();
  }

  inline static const QString kRefusal = QStringLiteral("البيانات المرسلة غير صالحة");
  const RecordKind* kind_ = nullptr;
  QString value_ = kFirst;
  bool exists_ = true;
  Writes writes = Writes::taken;
  int writes_ = 0;
};

// --- While a change is open, every copy shows it; once taken, the record is the server's again.

// The office's change, and what the server does once it has taken it.
enum class Scene { editThenColleagueEdit, editThenServerDelete, deleteIt };

class OpenChange : public RecordOnAServer, public ::testing::WithParamInterface<std::tuple<RecordKind, Scene>> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    open(std::get<0>(GetParam()));
  }
  static Scene scene() { return std::get<1>(GetParam()); }
  static bool deletes() { return scene() == Scene::deleteIt; }
};

TEST_P(OpenChange, IsShownOverEveryReadUntilTheServerTakesItAndThenTheServerHasTheRecord) {
  readAll();
  expectEverywhere(kFirst, "after the first reads");
  if (HasFatalFailure()) return;

  // The server answers the reads but drops the change: it waits in the outbox.
  writes = Writes::dropped;
  if (deletes()) runSync(kind().remove());
  else runSync(kind().edit(kEdited));
  ASSERT_FALSE(entries().empty()) << "the change waits in the outbox";
  const char* queued = deletes() ? "after the delete was queued" : "after the edit was queued";
  if (deletes()) expectNowhere(queued);
  else expectEverywhere(kEdited, queued);

  readAll();
  const char* reread = "after reads the server answered while the change waited";
  if (deletes()) expectNowhere(reread);
  else expectEverywhere(kEdited, reread);
  if (HasFatalFailure()) return;

  writes = Writes::taken;
  flushAll();
  ASSERT_TRUE(entries().empty()) << "the server took the change";
  switch (scene()) {
    case Scene::editThenColleagueEdit:
      value_ = kNewest;
      readAll();
      expectEverywhere(kNewest, "after a colleague changed it on the server");
      break;
    case Scene::editThenServerDelete:
      exists_ = false;
      readAll();
      expectNowhere("after a colleague deleted it on the server");
      break;
    case Scene::deleteIt:
      readAll();
      expectNowhere("after the server took the delete");
      break;
  }
}

std::string sceneName(const ::testing::TestParamInfo<std::tuple<RecordKind, Scene>>& info) {
  const char* const scenes[] = {"EditedThenChangedByAColleague", "EditedThenDeletedOnTheServer", "Deleted"};
  return std::string(std::get<0>(info.param).name) + scenes[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Records, OpenChange,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(Scene::editThenColleagueEdit, Scene::editThenServerDelete,
                                                              Scene::deleteIt)),
                         sceneName);

// --- A record's changes reach the server in the order made.

// Two edits of a client's name, or of two clients' names (the control): the first gets no answer and
// backs off; the server answers again before its back-off ends.
class ChangeOrder : public SyncTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    startOwnerSession();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (!request.path.startsWith(QLatin1String("/api/clients/update/"))) return std::nullopt;
      if (dropWrites_) return CannedAnswer::dropped();
      const QString name = sentName(request);
      received_ << request.path.section(QLatin1Char('/'), -1) + QLatin1Char(' ') + name;
      names_.insert(request.path.section(QLatin1Char('/'), -1), name);
      return CannedAnswer::json(200, Json{{"success", true}, {"status", true}});
    };
  }
  static bool sameRecord() { return GetParam(); }
  static QString sentName(const RecordedRequest& request) {
    const Json body = request.json();
    if (body.is_object()) return text(body, "name");
    return QString::fromUtf8(formField(request.body, "name"));
  }
  static QCoro::Task<ClientSaveResult> rename(QString id, QString name) {
    ClientWriteRepository repository;
    IndividualClientDraft draft;
    draft.name = name;
    QCoro::Task<ClientSaveResult> saving = repository.updateIndividual(id, draft);
    co_return co_await std::move(saving);
  }

  bool dropWrites_ = false;
  QStringList received_;
  QHash<QString, QString> names_;  // by client, as the server holds it
};

TEST_P(ChangeOrder, AChangeNeverGoesOutAheadOfAnOlderOneOfItsRecord) {
  const QString second = sameRecord() ? QStringLiteral("7") : QStringLiteral("9");
  dropWrites_ = true;
  EXPECT_FALSE(runSync(rename(QStringLiteral("7"), QStringLiteral("الاسم الأول"))).synced);
  settle();
  const std::vector<Json> first = entries();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(text(first[0], "status"), QStringLiteral("failed")) << "the first edit backs off";

  // The server answers again before the first edit's back-off ends; the second edit is made.
  dropWrites_ = false;
  const bool secondSynced = runSync(rename(second, QStringLiteral("الاسم الثاني"))).synced;
  settle();
  if (sameRecord()) {
    EXPECT_FALSE(secondSynced) << "the newer change waits behind the older one";
    EXPECT_TRUE(received_.isEmpty()) << received_.join(QStringLiteral(", ")).toStdString();
  } else {
    EXPECT_TRUE(secondSynced) << "another record's change goes while the first backs off";
    EXPECT_EQ(received_, QStringList{QStringLiteral("9 الاسم الثاني")});
  }

  // The back-off ends.
  clock_.set(clock_.now().addSecs(60));
  flush();
  settle();
  EXPECT_TRUE(entries().empty());
  if (sameRecord()) {
    EXPECT_EQ(received_, (QStringList{QStringLiteral("7 الاسم الأول"), QStringLiteral("7 الاسم الثاني")}));
    EXPECT_EQ(names_.value(QStringLiteral("7")), QStringLiteral("الاسم الثاني")) << "the server ends with the newer values";
  } else {
    EXPECT_EQ(received_, (QStringList{QStringLiteral("9 الاسم الثاني"), QStringLiteral("7 الاسم الأول")}));
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, ChangeOrder, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "OfOneRecord" : "OfTwoRecords");
});

// --- The server's trouble is waited out; only its refusal parks, undoes and tells.

struct Trouble {
  const char* name;
  std::function<CannedAnswer()> answer;  // to the replayed edit
  int attemptsBefore;
  bool refusal;
};

const Trouble kTroubles[] = {
    {"NoAnswer", [] { return CannedAnswer::dropped(); }, 0, false},
    {"RateLimited", [] { return CannedAnswer::json(429, Json{{"message", "مهلاً"}}); }, 0, false},
    {"UnavailablePastTheOldAttemptLimit", [] { return CannedAnswer::json(503, Json::object()); }, 9, false},
    {"TimedOut", [] { return CannedAnswer::json(408, Json::object()); }, 0, false},
    {"UnauthorizedAndNotRenewed", [] { return CannedAnswer::json(401, Json{{"message", "Unauthenticated"}}); }, 0, false},
    {"Refused", [] { return CannedAnswer::json(422, Json{{"message", "الاسم مستخدم"}}); }, 0, true},
};

void PrintTo(const Trouble& trouble, std::ostream* out) { *out << trouble.name; }

class ServerTrouble : public RecordOnAServer, public ::testing::WithParamInterface<Trouble> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    open(kKinds[0]);  // a client
    ApiHelper::setTimeoutsForTesting(std::pair{2000, 1000});
  }
  void TearDown() override {
    ApiHelper::setTimeoutsForTesting(std::nullopt);
    RecordOnAServer::TearDown();
  }
};

TEST_P(ServerTrouble, KeepsTheChangeWaitingAndOnlyARefusalUndoesAndTellsIt) {
  const Trouble& trouble = GetParam();
  readAll();
  goOffline();
  runSync(kind().edit(kEdited));
  goOnline();
  ASSERT_EQ(entries().size(), 1u);
  const qint64 id = json::toInt(entries()[0]["id"]).value_or(0);
  sql::exec(db(), QStringLiteral("UPDATE pending_mutations SET attempts = ?"), {trouble.attemptsBefore});

  // The replayed edit meets the trouble; the session's renewal is refused with it.
  const auto handler = server_.handler;
  server_.handler = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/refresh")) return CannedAnswer::json(401, Json{{"message", "expired"}});
    if (request.method == QLatin1String(kind().editMethod) && request.path == QLatin1String(kind().editPath))
      return trouble.answer();
    return handler(request);
  };
  QSignalSpy told(&manager(), &OfflineSyncManager::writeRefused);
  flush();
  settleStores();

  const Json entry = this->entry(id);
  ASSERT_FALSE(entry.is_null()) << "the change is still in the outbox";
  const QString parkedFrom = OutboxService::timestamp(clock_.now().addDays(365));
  if (trouble.refusal) {
    EXPECT_GE(text(entry, "next_attempt_at"), parkedFrom) << "a refusal parks the change";
    EXPECT_EQ(told.size(), 1) << "the office is told";
    (void)QTest::qWaitFor([&] { return held(kind().copies[1]).has_value(); }, 5000);
    settleStores();
    expectEverywhere(kFirst, "after the server refused the edit");
    return;
  }
  EXPECT_LT(text(entry, "next_attempt_at"), parkedFrom) << "the server's trouble parked the change";
  EXPECT_EQ(entry["attempts"], trouble.attemptsBefore + 1);
  EXPECT_EQ(told.size(), 0) << "the server's trouble was told as a refusal";
  expectEverywhere(kEdited, "after the server's trouble");

  // The trouble passes (a new sign-in, for a session the server no longer took): the change goes.
  server_.handler = handler;
  startOwnerSession();
  clock_.set(clock_.now().addSecs(7200));
  flush();
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(value_, kEdited) << "the server has the change";
}

INSTANTIATE_TEST_SUITE_P(Answers, ServerTrouble, ::testing::ValuesIn(kTroubles),
                         [](const ::testing::TestParamInfo<Trouble>& info) { return std::string(info.param.name); });

// A write that met a session the server no longer took waits for the next sign-in, not for its
// back-off.
TEST_F(ServerTrouble, AWriteRefusedItsSessionGoesAtTheNextSignIn) {
  readAll();
  goOffline();
  runSync(kind().edit(kEdited));
  goOnline();
  const auto handler = server_.handler;
  server_.handler = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/refresh")) return CannedAnswer::json(401, Json{{"message", "expired"}});
    if (request.method == QLatin1String("POST") && request.path == QLatin1String(kind().editPath))
      return CannedAnswer::json(401, Json{{"message", "Unauthenticated"}});
    return handler(request);
  };
  flush();
  server_.handler = handler;
  flush();
  EXPECT_EQ(entries().size(), 1u) << "the same session tries again only after the back-off";

  startOwnerSession();
  flush();
  EXPECT_TRUE(entries().empty()) << "the next sign-in lets it go";
  EXPECT_EQ(value_, kEdited);
}

// --- A refusal undoes exactly what it refused.

// A client's edit the server refuses, followed by a later change of the same client that waits
// while the refusal comes in (an edit, or a delete) and is then taken.
class RefusalAndALaterChange : public RecordOnAServer, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    open(kKinds[0]);
  }
  static bool laterDelete() { return GetParam(); }
  inline static const QString kRefused = QStringLiteral("اسم مرفوض");
};

TEST_P(RefusalAndALaterChange, TheLaterChangeKeepsItsEffectAndTheServerHasIt) {
  readAll();
  goOffline();
  runSync(kind().edit(kRefused));
  if (laterDelete()) runSync(kind().remove());
  else runSync(kind().edit(kEdited));
  goOnline();
  const std::vector<Json> queued = entries();
  ASSERT_EQ(queued.size(), 2u);
  // The later change backs off while the server answers the first.
  OutboxService::markFailed(json::toInt(queued[1]["id"]).value_or(0), QStringLiteral("no answer"),
                            OutboxService::timestamp(clock_.now().addSecs(600)));
  const auto handler = server_.handler;
  server_.handler = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String(kind().editPath) && text(request.json(), "name") == kRefused)
      return CannedAnswer::json(422, Json{{"message", "الاسم مستخدم"}});
    return handler(request);
  };
  QSignalSpy told(&manager(), &OfflineSyncManager::writeRefused);
  flush();
  settleStores();
  ASSERT_EQ(told.size(), 1) << "the refusal is told";
  const char* when = "after the first change was refused while the later one waited";
  if (laterDelete()) expectNowhere(when);
  else expectEverywhere(kEdited, when);
  if (HasFatalFailure()) return;

  clock_.set(clock_.now().addSecs(3600));
  flush();
  settleStores();
  // The refused change stays parked among the rejected; nothing else is left.
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(json::toInt(entries()[0]["id"]), json::toInt(queued[0]["id"])) << "the later change was taken";
  readAll();
  if (laterDelete()) {
    EXPECT_FALSE(exists_) << "the server deleted the client";
    expectNowhere("after the server took the delete");
  } else {
    EXPECT_EQ(value_, kEdited) << "the server has the later edit";
    expectEverywhere(kEdited, "after the server took the later edit");
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, RefusalAndALaterChange, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "LaterDelete" : "LaterEdit");
                         });

// A client with its case, session and work on their boards, as a client's delete takes them.
const RecordKind kClientWithItsRecords{
    "ClientWithItsRecords",
    {kKinds[0].reads[0], kKinds[0].reads[1],
     {"/api/cases",
      [](const QString&, bool) -> std::optional<Json> {
        return Json{{"data", Json::array({Json{{"id", 201}, {"case_title", "إيجار"}, {"client_id", 7}}})}};
      },
      on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.refreshCases(StillWanted()); })},
     {"/api/sessions",
      [](const QString&, bool) -> std::optional<Json> {
        return Json{{"data", Json::array({Json{{"id", 31}, {"case_id", 201}, {"client_id", 7}, {"session_title", "مرافعة"},
                                               {"session_date", "2025-03-03"}}})}};
      },
      on<SessionsRepository>([](SessionsRepository& r) { return r.getSessionsList(StillWanted()); })},
     {"/api/administrative-orders",
      [](const QString&, bool) -> std::optional<Json> {
        return Json{{"data", Json::array({Json{{"id", 32}, {"client_id", 7}, {"administrative_work_name", "توكيل"}}})}};
      },
      on<WorkRecords>([](WorkRecords& r) { return r.refreshWorks(StillWanted()); })}},
    kKinds[0].editMethod,
    kKinds[0].editPath,
    kKinds[0].edit,
    kKinds[0].deleteMethod,
    kKinds[0].deletePath,
    kKinds[0].remove,
    {kKinds[0].copies[0], kKinds[0].copies[1],
     {"the client's case on the cases board", "SELECT server_id FROM cases WHERE server_id = '201'"},
     {"the client's session on the sessions board", "SELECT server_id FROM sessions WHERE server_id = '31'"},
     {"the client's work on the works board", "SELECT server_id FROM administrative_works WHERE server_id = '32'"}}};

// A delete the server refuses puts the record back where the delete took it from.
class RefusedDelete : public RecordOnAServer, public ::testing::WithParamInterface<RecordKind> {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    open(GetParam());
  }
  bool everywhere() const {
    return std::all_of(kind().copies.begin(), kind().copies.end(), [](const Place& copy) { return held(copy).has_value(); });
  }
};

TEST_P(RefusedDelete, PutsTheRecordBackWhereTheDeleteTookItFrom) {
  readAll();
  for (const Place& copy : kind().copies) ASSERT_TRUE(held(copy)) << copy.what << " after the first reads";
  goOffline();
  runSync(kind().remove());
  goOnline();
  expectNowhere("after the delete was queued");

  writes = Writes::refused;
  QSignalSpy told(&manager(), &OfflineSyncManager::writeRefused);
  flush();
  (void)QTest::qWaitFor([&] { return everywhere(); }, 5000);
  settleStores();
  for (const Place& copy : kind().copies) EXPECT_TRUE(held(copy)) << copy.what << " after the server refused the delete";
  ASSERT_EQ(told.size(), 1) << "the office is told";
  EXPECT_EQ(told[0][1].toString(), QStringLiteral("delete"));
}

INSTANTIATE_TEST_SUITE_P(Records, RefusedDelete, ::testing::Values(kKinds[3], kKinds[4], kClientWithItsRecords),
                         [](const ::testing::TestParamInfo<RecordKind>& info) { return std::string(info.param.name); });

// A create the server refuses is told, and its row is listed as not saved.
TEST_F(ServerTrouble, ARefusedCreateIsToldAndItsRowMarkedAsNotSaved) {
  goOffline();
  ClientWriteRepository repository;
  IndividualClientDraft draft;
  draft.name = QStringLiteral("موكل جديد");
  runSync(repository.addIndividual(draft));
  goOnline();
  const QStringList listed = serverIds("clients");
  ASSERT_EQ(listed.size(), 1);
  const QString tempId = listed.front();
  ASSERT_TRUE(OutboxService::isTempId(tempId));

  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/createClientIndividual"), 422,
                 Json{{"message", "الرقم القومي مسجل"}});
  QSignalSpy told(&manager(), &OfflineSyncManager::writeRefused);
  flush();
  ASSERT_EQ(told.size(), 1) << "a refused create is told";
  EXPECT_EQ(told[0][0].toString(), QStringLiteral("client"));
  EXPECT_EQ(told[0][1].toString(), QStringLiteral("create"));
  EXPECT_EQ(told[0][2].toString(), QStringLiteral("موكل جديد"));
  EXPECT_TRUE(told[0][3].toString().contains(QStringLiteral("الرقم القومي مسجل")));
  EXPECT_EQ(sql::scalar(db(), QStringLiteral("SELECT sync_status FROM clients WHERE server_id = ?"), {tempId})->toString(),
            QString::fromLatin1(DataSyncService::kRefusedStatus))
      << "its row is marked as not saved";
  EXPECT_EQ(OutboxService::refusedCreates(QStringLiteral("client")).value(tempId), QStringLiteral("الرقم القومي مسجل"));
}

// The pickers' list, asked for while a client's and a case's edits wait, picks them as the office
// left them.
TEST_F(ServerTrouble, ThePickersShowWhatTheOfficeChangedWhileItWaits) {
  readAll();
  server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/cases"), 200,
                 Json{{"data", Json::array({Json{{"id", 201}, {"case_title", json::toStd(kFirst)}, {"client_id", 7}}})}});
  runSync(on<CaseRecordsRepository>([](CaseRecordsRepository& r) { return r.refreshCases(StillWanted()); })());
  goOffline();
  runSync(kind().edit(kEdited));
  runSync(editCase(kEdited));
  goOnline();
  ASSERT_EQ(entries().size(), 2u);

  ClientWithCasesModel listed;
  listed.id = QStringLiteral("7");
  listed.name = kFirst;
  listed.type = QStringLiteral("فرد");
  ClientCaseEntry caseEntry;
  caseEntry.id = QStringLiteral("201");
  caseEntry.caseTitle = kFirst;
  listed.cases = {caseEntry};
  const QList<ClientWithCasesModel> shown =
      runSync(LocalClientsWithCasesStorage::storeClientsWithCases(SessionTicket::current(), {listed}));
  const std::optional<QList<ClientWithCasesModel>> stored = LocalClientsWithCasesStorage::getClientsWithCases();
  ASSERT_TRUE(stored);
  for (const QList<ClientWithCasesModel>* list : {&shown, &*stored}) {
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ(list->front().name, kEdited) << "the client's edit";
    ASSERT_EQ(list->front().cases.size(), 1);
    EXPECT_EQ(list->front().cases.front().caseTitle, kEdited) << "the case's edit";
  }
}

}  // namespace
}  // namespace corvel::testing::open_change_tests
