// Court and expert sessions against a server on 127.0.0.1: ids in paths, the add with its
// duplicate guard and offline row, edits sent, queued and refused, deletes of records the server
// may not know yet, decisions, the list refresh, expert-session writes and their stored list, and
// the postponement until the expert report.

#include "corvel/core/database/db_manager.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "corvel/core/models/user_model.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Unwraps the parse result with value(), so it is meant for text known to be valid JSON. Text that
// may be unreadable, such as a queue entry's payload, goes through value_or(Json()) instead.
Json parsed(const char* text) { return json::parse(std::string_view(text)).value(); }

// Expected when a decision, a postponement or an edit gets an id that cannot be sent, such as
// tmp_1_2. Comparing the exact text separates this local refusal from one the server answered.
const QString kNotOnServer = QStringLiteral("الجلسة لم تُرفع إلى الخادم بعد");

// Remembers every address as the client sent it, percent-encoding kept.
class SentUrls final : public QNetworkAccessManager {
 public:
  QStringList paths;

 protected:
  // Qt's get, post and similar calls all pass through this hook. Handing the request on to the
  // base class keeps it a real request that reaches the test server.
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
    // FullyEncoded keeps an escape such as %2F visible. A decoded path would show it as a plain
    // slash, and an id that had been escaped would look the same as one that had not.
    paths << request.url().path(QUrl::FullyEncoded);
    return QNetworkAccessManager::createRequest(op, request, data);
  }
};

// Fixture that drives the session use cases through their real repositories. Requests leave
// through sent_ and are answered from canned_; the tests then look at the returned result, the
// sessions table, the queued entries and the refresh events, because an operation can be right in
// one of these and wrong in another.
class SessionsTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // The expert list test depends on this id: it expects the storage key to end in 7.
    signInAs(7);
    // From here on ApiHelper's requests run through the recorder, so sent_.paths fills without any
    // help from the tests.
    ApiHelper::setNetworkManagerForTesting(&sent_);
  }

  // Waits until the session has started, so the id and the token are in place for the next call. A
  // second call within a test switches the account, as the expert list test does with 8.
  void signInAs(qint64 id) {
    const Json user{{"id", id},  {"name", "م"}, {"email", "m@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("sync-token"), false));
  }

  // Answers the path with this body until replaced; other paths get the server's default.
  void reply(const QString& path, int status, const Json& body) {
    // Assigning through operator[] replaces an earlier answer for the same path and leaves the
    // others alone, so a test can prepare the add and the delete side by side and change one of
    // them later.
    canned_[path] = CannedAnswer::json(status, body);
    // The handler reads canned_ when a request arrives, not when it is installed, so installing it
    // again on every call does no harm. It matches on the path alone: method and query play no
    // part.
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      const auto it = canned_.constFind(r.path);
      if (it == canned_.constEnd()) return std::nullopt;
      return *it;
    };
  }

  // Gives a success a text of its own, so a comparison with an expected message fails readably
  // instead of reaching for a failure that is not there.
  static QString failureText(const ApiResult<void>& result) {
    return result.isFailure() ? result.failure()->message() : QStringLiteral("<success>");
  }
  // Keeps three cases apart: a ServerFailure with a code gives the code, one without a code gives
  // nullopt, and another kind of failure, or none, gives -1. Expecting nullopt therefore also
  // proves that the failure is a ServerFailure.
  static std::optional<int> statusOf(const FailureRef& failure) {
    const auto* server = failure ? failure->as<ServerFailure>() : nullptr;
    return server ? server->statusCode() : std::optional<int>(-1);
  }
  // The payload is stored as text inside the entry. Unreadable text becomes a null Json, which
  // then fails the comparison in the test.
  static Json payloadOf(const Json& entry) { return json::parse(text(entry, "payload_json")).value_or(Json()); }
  // Reads the table directly, so columns such as sync_status can be checked as stored. The
  // server_id column also holds the temporary id of a row added offline; no match gives a null
  // Json.
  static Json sessionRow(const QString& serverId) {
    const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM sessions WHERE server_id = ?"), {serverId});
    return rows.empty() ? Json() : rows.front();
  }
  // Seeds a row for edits and deletes to work on. Its title is the old value that a refused edit
  // has to leave in place. The tests count on the save queueing nothing: after an offline edit
  // they expect a single entry.
  SessionModel stored(const QString& id, const QString& caseId = QStringLiteral("12")) {
    SessionModel model;
    model.id = id;
    model.sessionTitle = QStringLiteral("جلسة أولى");
    model.caseId = caseId;
    model.sessionDate = QStringLiteral("2026-12-20");
    model.sessionTime = QStringLiteral("10:30");
    table_->save(model);
    return model;
  }
  // A session added offline: its row's temporary id.
  QString addedOffline(const QString& caseId = QStringLiteral("12")) {
    setOnline(false);
    // After the date come an empty text, the requirements, the time and the title, as the queued
    // payload checked below shows. All of them are strings, so a swapped pair would still compile.
    const auto added = runSync(useCases_.addSession(caseId, QStringLiteral("2026-12-24"), QString(),
                                                    QStringLiteral("المستندات"), QStringLiteral("صباحي"),
                                                    QStringLiteral("جلسة مرافعة")));
    setOnline(true);
    // A success whose data is false marks an add that was only queued. An add the server took
    // gives true, and so does a skipped duplicate.
    EXPECT_TRUE(added.isSuccess() && !added.data());
    settle();
    // The callers start without other sessions in the table, so the last id is the one just
    // created.
    return serverIds("sessions").last();
  }

  SentUrls sent_;
  QHash<QString, CannedAnswer> canned_;
  std::shared_ptr<SessionRepository> table_ = std::make_shared<SessionRepository>();
  std::shared_ptr<ExpertSessionsRepository> expertList_ = std::make_shared<ExpertSessionsRepository>();
  // Has to stay below table_ and expertList_: members are initialised in declaration order, and
  // both pointers must be set before they are passed in here.
  SessionsUseCases useCases_{
      std::make_shared<SessionRecordsRepository>(std::make_shared<AddSessionRepository>(), table_),
      std::make_shared<ExpertSessionRecordsRepository>(expertList_),
      std::make_shared<PostponeForExpertReport>(std::make_shared<ExpertReportRepository>())};
};

// --- Ids in request paths --------------------------------------------------------------------

struct PathCase {
  const char* id;
  const char* segment;  // nullptr: refused, nothing sent
};

// Combines the fixture with a parameter, so each id runs as a test of its own with an empty sent_.
class SessionPaths : public SessionsTest, public ::testing::WithParamInterface<PathCase> {};

// Runs one id through both the decision and the postponement, as each builds a path from it. An
// accepted id must appear in the path unchanged; a refused one must fail before a request is made.
TEST_P(SessionPaths, DecisionAndPostponementSendADecimalIdOrNothing) {
  const QString id = QString::fromUtf8(GetParam().id);
  // Every path gets a success, so a wrongly built address would still be answered and would show
  // up in the path comparison below.
  server_.handler = [](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(200, Json{{"success", true}});
  };
  const auto decided = runSync(useCases_.saveDecision(id, Json{{"decision", "تأجيل"}}));
  const auto postponed = runSync(useCases_.postponeForExpertReport(id, QStringLiteral("2027-01-05"), QString()));
  if (!GetParam().segment) {
    EXPECT_EQ(failureText(decided), kNotOnServer);
    EXPECT_EQ(failureText(postponed), kNotOnServer);
    // A ServerFailure without a status, since no server gave an answer.
    EXPECT_EQ(statusOf(decided.failure()), std::nullopt);
    EXPECT_TRUE(server_.requests().empty());
    return;
  }
  ASSERT_TRUE(decided.isSuccess()) << failureText(decided).toStdString();
  ASSERT_TRUE(postponed.isSuccess()) << failureText(postponed).toStdString();
  // An assertion rather than an expectation, because requests()[0] is read below.
  ASSERT_EQ(server_.requests().size(), 2u);
  const QString segment = QString::fromUtf8(GetParam().segment);
  EXPECT_EQ(sent_.paths, (QStringList{QStringLiteral("/api/sessions/update/") + segment,
                                      QStringLiteral("/api/sessions/") + segment + QStringLiteral("/postpone-report")}));
  // An id with a question mark would end the path early and spill its rest into the query.
  EXPECT_TRUE(server_.requests()[0].query.isEmpty());
}

// The refused ids each go wrong in their own way: 7/x adds a segment, 7?y=1 starts a query, a%b is
// a broken escape and the dots can be folded away as relative segments. A newline, a leading space
// or a plus could slip through a lenient number parser, and 0 is decimal but still refused.
INSTANTIATE_TEST_SUITE_P(Ids, SessionPaths,
                         ::testing::Values(PathCase{"41", "41"}, PathCase{"7/x", nullptr}, PathCase{"7?y=1", nullptr},
                                           PathCase{"a%b", nullptr}, PathCase{"12\n", nullptr}, PathCase{" 12", nullptr},
                                           PathCase{"+12", nullptr}, PathCase{"0", nullptr}, PathCase{"", nullptr},
                                           PathCase{".", nullptr}, PathCase{"..", nullptr}, PathCase{"tmp_1_2", nullptr}));

// --- Add ----------------------------------------------------------------------------------------

TEST_F(SessionsTest, BlankTitleOrDateIsRefusedBeforeAnything) {
  // The first pair has a blank title, the second a blank date. Spaces count as blank, and both
  // pairs give the same message.
  for (const auto& [date, title] : QList<std::pair<QString, QString>>{{"2026-12-24", "   "}, {" ", "جلسة"}}) {
    const auto added = runSync(useCases_.addSession("12", date, QString(), QString(), QString(), title));
    ASSERT_TRUE(added.isFailure());
    EXPECT_EQ(added.failure()->message(), QStringLiteral("عنوان الجلسة وتاريخها مطلوبان"));
    EXPECT_EQ(statusOf(added.failure()), std::nullopt);
  }
  EXPECT_TRUE(server_.requests().empty());
  // Nothing may be queued either, or the refused add would be sent later.
  EXPECT_TRUE(entries().empty());
}

// One offline add has to leave three traces that agree: a row under a temporary id, one queue
// entry and the refresh events for the session and its case.
TEST_F(SessionsTest, OfflineAddKeepsAPendingRowAndQueuesTheSamePayload) {
  const QString tempId = addedOffline();
  EXPECT_TRUE(tempId.startsWith(QStringLiteral("tmp_")));
  const Json row = sessionRow(tempId);
  EXPECT_EQ(text(row, "sync_status"), QStringLiteral("pending"));
  EXPECT_EQ(text(row, "can_update_status"), QStringLiteral("1"));
  EXPECT_EQ(text(row, "session_title"), QStringLiteral("جلسة مرافعة"));
  // The single date argument lands in the row's date_next and in the payload's session_date.
  EXPECT_EQ(text(row, "date_next"), QStringLiteral("2026-12-24"));
  EXPECT_EQ(text(row, "notes"), QString());
  EXPECT_FALSE(row["notes"].is_null());  // written empty, not left out
  ASSERT_EQ(entries().size(), 1u);
  const Json payload = payloadOf(entries().front());
  // Comparing the dumps covers the whole body, so a missing or an extra key fails too. The empty
  // session_nature is expected to be sent, not dropped.
  EXPECT_EQ(json::dump(payload), json::dump(parsed(R"({"case_id": "12", "session_title": "جلسة مرافعة", "session_nature": "",
      "session_date": "2026-12-24", "session_time": "صباحي", "requirements": "المستندات"})")));
  EXPECT_TRUE(refreshes_.contains(RefreshType::session));
  EXPECT_TRUE(refreshes_.contains(RefreshType::caseEntity));

  // A refresh keeps the row that waits for its upload.
  reply("/api/sessions", 200, parsed(R"({"data": [{"id": 5, "session_title": "من الخادم", "case_id": 12}]})"));
  const auto refreshed = runSync(useCases_.refreshSessions());
  ASSERT_TRUE(refreshed.isSuccess());
  // The refresh hands back only what the server listed, session 5, while the table keeps two rows.
  // Removing every row absent from the answer would lose the session that is still waiting in the
  // queue.
  ASSERT_EQ(refreshed.data().size(), 1);
  EXPECT_EQ(refreshed.data().front().id, QStringLiteral("5"));
  EXPECT_TRUE(serverIds("sessions").contains(tempId));
  EXPECT_TRUE(serverIds("sessions").contains(QStringLiteral("5")));
}

// The case has a temporary id itself. The reference records which payload field holds such an id,
// here case_id with tmp_9_1, and so ties the entry to the case it depends on.
TEST_F(SessionsTest, AddToACaseNotYetUploadedCarriesAParentReference) {
  addedOffline(QStringLiteral("tmp_9_1"));
  ASSERT_EQ(entries().size(), 1u);
  const Json refs = json::parse(text(entries().front(), "parent_refs_json")).value_or(Json());
  EXPECT_EQ(json::dump(refs), json::dump(Json::array({ParentRef{QStringLiteral("case_id"), QStringLiteral("tmp_9_1")}.toJson()})));
}

// Makes the same add three times. The first is sent, the second succeeds without a request, and
// after the delete the third is sent again, so the request count goes 1, 1, 2.
TEST_F(SessionsTest, OnlineDuplicateSendsNothingUntilTheFirstIsDeleted) {
  reply("/api/add/session", 200,
        parsed(R"({"success": true, "data": {"id": 31, "case_id": "12", "session_date": "2026-12-24", "session_time": "صباحي"}})"));
  reply("/api/sessions/delete", 200, parsed(R"({"success": true})"));
  auto add = [this] {
    return runSync(useCases_.addSession("12", "2026-12-24", QString(), QString(), QStringLiteral("صباحي"), QStringLiteral("جلسة")));
  };
  ASSERT_TRUE(add().data());
  // An idempotency key lets the receiver recognise a repeated write, so it already has to travel
  // with the first attempt.
  EXPECT_FALSE(server_.requestsTo("/api/add/session").front().header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(serverIds("sessions"), QStringList{QStringLiteral("31")});
  ASSERT_TRUE(add().data());
  EXPECT_EQ(server_.requestsTo("/api/add/session").size(), 1u);
  // A guard that still counted the deleted session would swallow the next add unnoticed, because a
  // skipped duplicate also reports success.
  ASSERT_TRUE(runSync(useCases_.remove(QStringLiteral("31"))).isSuccess());
  ASSERT_TRUE(add().data());
  EXPECT_EQ(server_.requestsTo("/api/add/session").size(), 2u);
}

// A 422 status on the add becomes an UnknownFailure, whereas an edit refused in the answer's body
// becomes a ServerFailure. Nothing is queued: the server did answer, so this is not an offline
// add.
TEST_F(SessionsTest, RefusedAddIsAnUnknownFailure) {
  reply("/api/add/session", 422, parsed(R"({"message": "مرفوض"})"));
  const auto added = runSync(useCases_.addSession("12", "2026-12-24", QString(), QString(), QString(), QStringLiteral("جلسة")));
  ASSERT_TRUE(added.isFailure());
  EXPECT_TRUE(added.failure()->is<UnknownFailure>());
  EXPECT_TRUE(entries().empty());
}

// --- Edit -----------------------------------------------------------------------------------------

TEST_F(SessionsTest, OfflineEditPatchesTheRowAndQueuesOneEditWithItsId) {
  stored(QStringLiteral("41"));
  setOnline(false);
  const auto edited = runSync(useCases_.edit(QStringLiteral("41"), QStringLiteral(" 2026-12-28 "), QStringLiteral(" ملاحظة "),
                                             QStringLiteral("الطلبات"), QStringLiteral("مسائي"), QStringLiteral(" عنوان جديد ")));
  setOnline(true);
  settle();
  ASSERT_TRUE(edited.isSuccess()) << failureText(edited).toStdString();
  const Json row = sessionRow(QStringLiteral("41"));
  // The title, the date and the notes were passed with spaces around them; the row has to hold
  // them trimmed.
  EXPECT_EQ(text(row, "session_title"), QStringLiteral("عنوان جديد"));
  EXPECT_EQ(text(row, "session_date"), QStringLiteral("2026-12-28"));
  EXPECT_EQ(text(row, "session_time"), QStringLiteral("مسائي"));
  EXPECT_EQ(text(row, "requirements"), QStringLiteral("الطلبات"));
  // The one requirements argument fills two columns, requirements and details.
  EXPECT_EQ(text(row, "details"), QStringLiteral("الطلبات"));
  EXPECT_EQ(text(row, "notes"), QStringLiteral("ملاحظة"));
  EXPECT_EQ(text(row, "sync_status"), QStringLiteral("pending"));
  EXPECT_TRUE(refreshes_.contains(RefreshType::session));
  EXPECT_TRUE(refreshes_.contains(RefreshType::caseEntity));
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(text(queued.front(), "endpoint"), QStringLiteral("/sessions/edit"));
  EXPECT_EQ(text(queued.front(), "op"), QStringLiteral("update"));
  // The id travels as text in the body, since the endpoint is the same for every session.
  EXPECT_EQ(payloadOf(queued.front())["id"], "41");
}

// The refusals arrive inside answers with status 200, so only the body can tell them from a save.
TEST_F(SessionsTest, OnlineEditIsKeyedAndARefusalChangesNothing) {
  stored(QStringLiteral("41"));
  struct Case {
    const char* answer;
    QString failure;  // empty: saved
  };
  // All cases share row 41, so the order matters: the refusals run first, while the stored title
  // can still be checked, and the success that changes it comes last. A message from the server is
  // passed on; without one a fixed text appears.
  const QList<Case> cases{
      {R"({"success": false, "message": "الجلسة مقفلة"})", QStringLiteral("الجلسة مقفلة")},
      {R"({"status": false})", QStringLiteral("فشل في تحديث بيانات الجلسة")},
      {R"({"status": "error"})", QStringLiteral("فشل في تحديث بيانات الجلسة")},
      {R"({"success": true, "data": {"id": 41, "case_id": 12, "session_title": "من الخادم"}})", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    reply("/api/sessions/edit", 200, parsed(c.answer));
    const auto edited = runSync(useCases_.edit("41", "2026-12-28", QString(), QString(), QStringLiteral("10:30"), QStringLiteral("عنوان")));
    const Json row = sessionRow(QStringLiteral("41"));
    if (c.failure.isEmpty()) {
      ASSERT_TRUE(edited.isSuccess());
      // The title comes from the answer's data, not from the edit that was sent.
      EXPECT_EQ(text(row, "session_title"), QStringLiteral("من الخادم"));
    } else {
      EXPECT_EQ(failureText(edited), c.failure);
      // The server answered 200; the 422 is assigned on the client to mark a refusal found in the
      // body.
      EXPECT_EQ(statusOf(edited.failure()), 422);
      EXPECT_EQ(text(row, "session_title"), QStringLiteral("جلسة أولى"));
    }
  }
  EXPECT_TRUE(entries().empty());
  const auto sent = server_.requestsTo("/api/sessions/edit");
  // Four cases and four requests: no refusal was tried again.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_FALSE(sent.front().header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(sent.front().json()["id"], "41");
}

// The connection is back here, yet the edit is still refused, because the server has no record
// under the temporary id. The edit is not queued behind the create either.
TEST_F(SessionsTest, EditOfASessionNotYetUploadedSendsNothing) {
  const QString tempId = addedOffline();
  const auto edited = runSync(useCases_.edit(tempId, "2026-12-28", QString(), QString(), QString(), QStringLiteral("عنوان")));
  EXPECT_EQ(failureText(edited), kNotOnServer);
  EXPECT_EQ(entries().size(), 1u);  // the create alone
  EXPECT_TRUE(server_.requestsTo("/api/sessions/edit").empty());
}

// --- Delete -----------------------------------------------------------------------------------

TEST_F(SessionsTest, DeleteOfAQueuedCreateCancelsItAndSendsNothing) {
  const QString tempId = addedOffline();
  // The create is still waiting, so dropping the entry and the row is enough. A request would name
  // a record the server never had.
  ASSERT_TRUE(runSync(useCases_.remove(tempId)).isSuccess());
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(serverIds("sessions").isEmpty());
  EXPECT_TRUE(server_.requests().empty());
}

// Covers a caller that still holds the temporary id after the upload gave the session the id 77.
// The delete has to translate the id before sending it.
TEST_F(SessionsTest, DeleteAfterTheCreateWasReplayedSendsTheServerId) {
  const QString tempId = addedOffline();
  reply("/api/add/session", 200, parsed(R"({"success": true, "data": {"id": 77}})"));
  reply("/api/sessions/delete", 200, parsed(R"({"success": true})"));
  // Sends the queued create. Its answer is what links the temporary id to 77.
  flush();
  ASSERT_EQ(server_.requestsTo("/api/add/session").size(), 1u);
  ASSERT_TRUE(runSync(useCases_.remove(tempId)).isSuccess());
  const auto deletes = server_.requestsTo("/api/sessions/delete");
  ASSERT_EQ(deletes.size(), 1u);
  // The id goes out as text although the server gave it as a number.
  EXPECT_EQ(json::dump(deletes.front().json()), QStringLiteral(R"({"id":"77"})"));
  // Both ids are checked, since a row could have survived under either one.
  EXPECT_FALSE(serverIds("sessions").contains(QStringLiteral("77")));
  EXPECT_FALSE(serverIds("sessions").contains(tempId));
}

TEST_F(SessionsTest, DeleteRemovesTheWorksTheServerListsAndReportsARefusal) {
  // Three works are stored and the answer will name two of them, so the third shows that nothing
  // else is removed.
  for (qint64 id : {7, 8, 9}) {
    AdministrativeWorkModel work;
    work.id = id;
    work.clientId = 1;
    work.administrativeWorkName = QStringLiteral("عمل");
    LocalAdministrativeWorksStorage::addOrUpdateWork(work);
  }
  stored(QStringLiteral("41"));
  // The list mixes a number, a numeric text and a text that is no id: 7 and "8" are both removed,
  // "x" is passed over without failing the delete, and 9 stays.
  reply("/api/sessions/delete", 200, parsed(R"({"success": true, "data": {"deleted_admin_order_ids": [7, "8", "x"]}})"));
  ASSERT_TRUE(runSync(useCases_.remove(QStringLiteral("41"))).isSuccess());
  settle();
  EXPECT_EQ(serverIds("administrative_works"), QStringList{QStringLiteral("9")});
  EXPECT_TRUE(refreshes_.contains(RefreshType::administrativeWork));
  EXPECT_TRUE(serverIds("sessions").isEmpty());

  stored(QStringLiteral("42"));
  reply("/api/sessions/delete", 200, parsed(R"({"success": false})"));
  const auto refused = runSync(useCases_.remove(QStringLiteral("42")));
  EXPECT_EQ(failureText(refused), QStringLiteral("فشل في حذف الجلسة"));
  // The row must outlive a refused delete, or the device would hide a session the server still
  // has.
  EXPECT_EQ(serverIds("sessions"), QStringList{QStringLiteral("42")});
}

// --- Decision and refresh -------------------------------------------------------------------------

TEST_F(SessionsTest, DecisionRefusalsAndAnswersThatAreNoMap) {
  const Json decision = parsed(R"({"decision": "تأجيل", "next_session_date": "2027-01-05T00:00:00.000"})");
  // Either flag can carry the refusal. Unlike the edit, the decision does not pass the server's
  // message on: x is replaced by the fixed text.
  for (const char* answer : {R"({"success": false})", R"({"status": false, "message": "x"})"}) {
    reply("/api/sessions/update/41", 200, parsed(answer));
    const auto saved = runSync(useCases_.saveDecision("41", decision));
    EXPECT_EQ(failureText(saved), QStringLiteral("تعذّر حفظ نتيجة الجلسة")) << answer;
    EXPECT_EQ(statusOf(saved.failure()), 422);
  }
  // A bare string has no flag to read, and the decision counts as saved.
  reply("/api/sessions/update/41", 200, Json("تم"));
  EXPECT_TRUE(runSync(useCases_.saveDecision("41", decision)).isSuccess());
  // The map goes out as it was given, with the time part of the date kept.
  EXPECT_EQ(json::dump(server_.requestsTo("/api/sessions/update/41").back().json()), json::dump(decision));
  setOnline(false);
  // A closed port makes the connection itself fail, in addition to the offline state set above.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  const auto offline = runSync(useCases_.saveDecision("41", decision));
  ASSERT_TRUE(offline.isFailure());
  EXPECT_TRUE(offline.failure()->is<NetworkFailure>());
  // An offline decision is not queued as an add or an edit would be; it fails and has to be made
  // again.
  EXPECT_TRUE(entries().empty());
}

// The answer's data is a map where a list is expected. Reading it as an empty list could clear the
// table, so it has to be a failure that leaves the stored row alone.
TEST_F(SessionsTest, RefreshOfAnotherShapeFailsAndKeepsTheRows) {
  stored(QStringLiteral("41"));
  reply("/api/sessions", 200, parsed(R"({"data": {"id": 1}})"));
  const auto refreshed = runSync(useCases_.refreshSessions());
  ASSERT_TRUE(refreshed.isFailure());
  EXPECT_TRUE(refreshed.failure()->is<UnknownFailure>());
  EXPECT_EQ(refreshed.failure()->message(), QStringLiteral("خطأ في جلب قائمة الجلسات: صيغة البيانات المرجعة غير صحيحة"));
  EXPECT_EQ(useCases_.localSessions().size(), 1);
}

// --- Expert sessions --------------------------------------------------------------------------------

TEST_F(SessionsTest, ExpertListIsStoredWholePerAccount) {
  reply("/api/expert-sessions", 200, parsed(R"({"data": [{"id": 3, "title": "معاينة", "case_id": 12}, 5]})"));
  const auto fetched = runSync(useCases_.refreshExpertSessions());
  ASSERT_TRUE(fetched.isSuccess());
  ASSERT_EQ(fetched.data().size(), 1);
  EXPECT_EQ(fetched.data().front().id, QStringLiteral("3"));
  // The key ends in the account id. The stored value keeps the answer's list as it came, with the
  // 5 that is no map, while the parsed result above skipped it and holds one session.
  EXPECT_EQ(json::dump(LocalKeyValueStorage::get(QStringLiteral("expert_sessions_list:7"))),
            json::dump(parsed(R"([{"id": 3, "title": "معاينة", "case_id": 12}, 5])")));

  // This answer has no list, so it must not overwrite the stored one: the local read still gives
  // one session.
  reply("/api/expert-sessions", 200, parsed(R"({"success": true})"));
  const auto refused = runSync(useCases_.refreshExpertSessions());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_TRUE(refused.failure()->is<UnknownFailure>());
  EXPECT_EQ(runSync(useCases_.localExpertSessions()).size(), 1);

  // Account 8 reads under its own key and so must not see the list fetched for account 7.
  signInAs(8);
  EXPECT_TRUE(runSync(useCases_.localExpertSessions()).isEmpty());
  EXPECT_EQ(ExpertSessionsRepository::cacheKey(), QStringLiteral("expert_sessions_list:8"));
  // Signed out, the key takes a fixed word as its suffix, which cannot collide with a numeric
  // account id.
  runSync(AuthStorageService::logout());
  EXPECT_EQ(ExpertSessionsRepository::cacheKey(), QStringLiteral("expert_sessions_list:anonymous"));
}

// A draft that passes every check, so a test can break one field and see just that problem. The
// case id and the title carry spaces, which lets the body comparison show the trimming as well.
ExpertSessionDraft fullDraft() {
  ExpertSessionDraft draft;
  draft.caseId = QStringLiteral(" 12 ");
  draft.title = QStringLiteral(" إحالة للخبراء ");
  draft.date = QStringLiteral("2027-01-10");
  draft.time = QStringLiteral("10:00");
  draft.mission = QStringLiteral("معاينة");
  draft.requirements = QStringLiteral("المستندات");
  return draft;
}

// Each case blanks a single field of a complete draft, so the message can only belong to that
// field. Spaces alone count as blank too, as the case id and the mission show.
TEST_F(SessionsTest, ExpertDraftsGiveTheirFirstProblem) {
  struct Case {
    std::function<void(ExpertSessionDraft&)> change;
    const char* message;
  };
  const QList<Case> cases{{[](auto& d) { d.caseId = " "; }, "اختر القضية"},
                          {[](auto& d) { d.title = ""; }, "يرجى إدخال عنوان الجلسة"},
                          {[](auto& d) { d.date = ""; }, "يرجى اختيار التاريخ"},
                          {[](auto& d) { d.time = ""; }, "يرجى اختيار الوقت"},
                          {[](auto& d) { d.mission = " "; }, "يرجى إدخال المهمة"},
                          {[](auto& d) { d.requirements = ""; }, "يرجى إدخال المتطلبات"}};
  for (const Case& c : cases) {
    ExpertSessionDraft draft = fullDraft();
    c.change(draft);
    const auto saved = runSync(useCases_.saveExpertSession(draft));
    EXPECT_EQ(failureText(saved), QString::fromUtf8(c.message));
  }
  // The problems come out one at a time. The action type is matched exactly, so Refer is refused
  // and refer is accepted; then the blank decision text shows, and last the cleared date.
  ExpertOutcomeDraft outcome{QStringLiteral("Refer"), QStringLiteral("قرار"), QStringLiteral("2027-01-10"), {}, {}};
  EXPECT_EQ(outcome.problem(), QStringLiteral("اختر نوع الإجراء أولاً"));
  outcome.actionType = QStringLiteral("refer");
  outcome.outcome = QStringLiteral(" ");
  EXPECT_EQ(outcome.problem(), QStringLiteral("يرجى إدخال القرار"));
  outcome.outcome = QStringLiteral("قرار");
  outcome.date.clear();
  EXPECT_EQ(outcome.problem(), QStringLiteral("يرجى إدخال تاريخ الجلسة"));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SessionsTest, ExpertWritesSendTheirBodiesAndReadTheAnswers) {
  reply("/api/add/expertSessions", 200, parsed(R"({"success": false})"));
  const auto refused = runSync(useCases_.saveExpertSession(fullDraft()));
  EXPECT_EQ(failureText(refused), QStringLiteral("تعذّر حفظ جلسة الخبراء"));
  EXPECT_EQ(statusOf(refused.failure()), 422);
  // A refused save must not announce a change.
  EXPECT_TRUE(refreshes_.isEmpty());

  // The value is the text false, not the boolean, and the save counts as done.
  reply("/api/add/expertSessions", 200, parsed(R"({"status": "false"})"));
  ASSERT_TRUE(runSync(useCases_.saveExpertSession(fullDraft())).isSuccess());
  // Optional fields are sent as empty texts rather than left out, and Mission and Requirements
  // keep their capitals. The case id has lost its spaces.
  EXPECT_EQ(json::dump(server_.requestsTo("/api/add/expertSessions").back().json()),
            json::dump(parsed(R"({"title": "إحالة للخبراء", "date": "2027-01-10", "time": "10:00", "Mission": "معاينة",
                "Requirements": "المستندات", "notes": "", "outgoing_number": "", "outgoing_date": "", "incoming_number": "",
                "incoming_date": "", "expert_name": "", "expert_place": "", "expert_work_days": "", "case_id": "12"})")));
  EXPECT_TRUE(refreshes_.contains(RefreshType::caseEntity));

  reply("/api/update/expertSessions", 200, parsed(R"({"success": true})"));
  // The second argument turns the save into an update: another endpoint, and the id placed in
  // front of the body as a number.
  ASSERT_TRUE(runSync(useCases_.saveExpertSession(fullDraft(), 9)).isSuccess());
  const Json update = server_.requestsTo("/api/update/expertSessions").back().json();
  EXPECT_EQ(update.begin().key(), "session_id");
  EXPECT_EQ(update["session_id"], 9);

  // The saves above already left events, which would hide whether the outcome sends its own.
  refreshes_.clear();
  reply("/api/outcome/expertSessions", 200, parsed(R"({"success": true})"));
  const ExpertOutcomeDraft outcome{QStringLiteral("postpone"), QStringLiteral(" قرار "), QStringLiteral("2027-02-01"), {}, {}};
  ASSERT_TRUE(runSync(useCases_.saveExpertOutcome(9, outcome, QStringLiteral("  "))).isSuccess());
  // The draft's last two fields were left unset and arrive as an empty time and an empty required.
  EXPECT_EQ(json::dump(server_.requestsTo("/api/outcome/expertSessions").back().json()),
            json::dump(parsed(R"({"session_id": 9, "outcome": "قرار", "action_type": "postpone", "date": "2027-02-01",
                "time": "", "required": ""})")));
  EXPECT_TRUE(refreshes_.contains(RefreshType::session));
  EXPECT_FALSE(refreshes_.contains(RefreshType::caseEntity));  // no case id: no case told
}

TEST_F(SessionsTest, ExpertDeleteEncodesTheIdAndReportsARefusalWithTheServersWords) {
  struct Case {
    const char* answer;
    QString failure;
  };
  // The first answer contradicts itself, and status true wins over success false. The other two
  // are refusals, one with the server's message and one that falls back to the fixed text.
  const QList<Case> cases{{R"({"status": true, "success": false})", QString()},
                          {R"({"success": false, "message": "مرتبطة بتقرير"})", QStringLiteral("مرتبطة بتقرير")},
                          {R"({"success": false})", QStringLiteral("تعذّر حذف جلسة الخبراء")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    reply("/api/expert-sessions/3", 200, parsed(c.answer));
    const auto removed = runSync(useCases_.deleteExpertSession(QStringLiteral("3"), QStringLiteral("12")));
    if (c.failure.isEmpty()) {
      EXPECT_TRUE(removed.isSuccess());
    } else {
      EXPECT_EQ(failureText(removed), c.failure);
      EXPECT_EQ(statusOf(removed.failure()), 422);
    }
  }
  EXPECT_EQ(sent_.paths.back(), QStringLiteral("/api/expert-sessions/3"));
  EXPECT_EQ(server_.requests().back().header("Authorization"), QByteArray("Bearer sync-token"));
  // Empties the record, so the check at the end sees the refused call alone.
  server_.clearRequests();
  // The slash would reach beyond the id's segment, so the delete stops before sending, with a text
  // of its own.
  const auto refused = runSync(useCases_.deleteExpertSession(QStringLiteral("3/x"), QStringLiteral("12")));
  EXPECT_EQ(failureText(refused), QStringLiteral("جلسة الخبراء غير موجودة"));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SessionsTest, PostponementSendsTheDateAndAnyTitleAndReadsTheAnswer) {
  reply("/api/sessions/41/postpone-report", 200, parsed(R"({"status": true})"));
  // The server is set to accept, so this failure is the client's own check: 2027-1-5 lacks the
  // leading zeros that 2027-01-05 has.
  ASSERT_TRUE(runSync(useCases_.postponeForExpertReport("41", QStringLiteral("2027-1-5"), QStringLiteral("   "))).isFailure());
  ASSERT_TRUE(runSync(useCases_.postponeForExpertReport("41", QStringLiteral("2027-01-05"), QStringLiteral("   "))).isSuccess());
  // A title of spaces counts as none, and its key is left out of the body rather than sent empty.
  EXPECT_EQ(json::dump(server_.requests().back().json()), QStringLiteral(R"({"date":"2027-01-05"})"));
  ASSERT_TRUE(runSync(useCases_.postponeForExpertReport("41", QStringLiteral("2027-01-05"), QStringLiteral(" بعد التقرير "))).isSuccess());
  EXPECT_EQ(server_.requests().back().json()["title"], "بعد التقرير");

  const auto bad = runSync(useCases_.postponeForExpertReport("41", QStringLiteral("غدا"), QString()));
  EXPECT_EQ(failureText(bad), QStringLiteral("اختر تاريخ الجلسة الجديدة"));
  // The second answer carries no success flag and is refused, whereas the decision accepts an
  // answer without one.
  for (const auto& [answer, failure] : QList<std::pair<const char*, QString>>{
           {R"({"success": false, "message": "لا يوجد تقرير"})", QStringLiteral("لا يوجد تقرير")},
           {R"({"ok": 1})", QStringLiteral("تعذّر التأجيل")}}) {
    reply("/api/sessions/41/postpone-report", 200, parsed(answer));
    const auto refused = runSync(useCases_.postponeForExpertReport("41", QStringLiteral("2027-01-05"), QString()));
    EXPECT_EQ(failureText(refused), failure);
    // The server did answer, yet the failure carries no status, unlike the 422 of a refused edit
    // or decision.
    EXPECT_EQ(statusOf(refused.failure()), std::nullopt);
  }
}

}  // namespace
}  // namespace corvel::testing
