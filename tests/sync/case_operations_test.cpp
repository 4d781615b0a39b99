// Deleting, reactivating, adding parties and documents of a case, online and offline, against the
// test server and the real outbox.

#include "corvel/core/database/sql.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/models/case_degree_model.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Drives the repository directly, without any page. A test prepares local rows and server answers,
// runs one operation, then checks the rows left, the outbox entries and the requests received.
class CaseOperationsTest : public SyncTest {
 protected:
  // Saves through the repository's own table, so the row is one that its operations can find and
  // delete.
  void addRow(const QString& id) {
    CaseModel m;
    m.id = id;
    m.caseTitle = QStringLiteral("قضية ") + id;
    repo_.table().save(m);
  }
  // The ids are sorted as text, so results compare without regard to storage order; "12" comes
  // before "5".
  QStringList rowIds() {
    QStringList ids;
    for (const auto& c : repo_.localCases()) ids << c.id;
    ids.sort();
    return ids;
  }
  QString failureOf(QCoro::Task<void>&& task) {
    try {
      runSync(std::move(task));
    } catch (const ApiException& e) {
      EXPECT_EQ(e.statusCode(), 422);
      return e.message();
    } catch (const std::exception& e) {
      return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("<none>");
  }

  CaseRecordsRepository repo_;
};

TEST_F(CaseOperationsTest, DeletingAQueuedCreateCancelsItAndSendsNothing) {
  // enqueue() returns the temporary id of the waiting create, and the local row is stored under
  // that same id. Deleting it has to remove both.
  const QString tmp = OutboxService::enqueue(QStringLiteral("/cases"), QStringLiteral("case"), parse(R"({"title": "t"})"));
  addRow(tmp);
  setOnline(false);  // keeps the create in the outbox until the delete comes
  runSync(repo_.remove(tmp, CaseDeleteScope::single));
  settle();
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(rowIds().isEmpty());
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CaseOperationsTest, AReplayedTemporaryIdIsDeletedUnderItsServerId) {
  // The mapping says that the create has been replayed and the case is now 55 on the server. Rows
  // exist under both ids, and both must be gone after the delete.
  OutboxService::recordMapping(QStringLiteral("case"), QStringLiteral("tmp_1_2"), QStringLiteral("55"));
  addRow(QStringLiteral("tmp_1_2"));
  addRow(QStringLiteral("55"));
  server_.onJson("DELETE", "/api/cases/delete", 200, parse(R"({"success": true})"));
  runSync(repo_.remove(QStringLiteral("tmp_1_2"), CaseDeleteScope::all));
  const auto sent = server_.requestsTo("/api/cases/delete");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json(), parse(R"({"id": "55", "scope": "all"})"));
  bool keyed = false;
  // HTTP header names are case-insensitive, so the name is lowered before comparing. The key must
  // be present and not empty; its value is left open.
  for (const auto& [name, value] : sent[0].headers) keyed |= name.toLower() == "idempotency-key" && !value.isEmpty();
  EXPECT_TRUE(keyed);
  EXPECT_TRUE(rowIds().isEmpty());
}

TEST_F(CaseOperationsTest, ATemporaryIdWhoseReplayIsRunningIsQueuedForTheReplayToResolve) {
  // Nothing is queued under this id and no mapping exists, so the delete can neither cancel a
  // create nor name a server id. It is queued with the temporary id in it, and the local row goes
  // at once.
  setOnline(false);
  addRow(QStringLiteral("tmp_3_4"));
  runSync(repo_.remove(QStringLiteral("tmp_3_4"), CaseDeleteScope::single));
  settle();
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].at("op"), "delete");
  EXPECT_TRUE(json::dump(entries()[0]).contains(QStringLiteral("tmp_3_4")));
  EXPECT_TRUE(rowIds().isEmpty());
}

TEST_F(CaseOperationsTest, OnlineDeleteCleansTheListedIdsAndRefusalsCarryTheServerWords) {
  for (const char* id : {"5", "12", "13"}) addRow(QString::fromLatin1(id));
  // The server lists 12 and 13 as deleted, as numbers, while the rows are stored under text ids.
  // Row 5 was the one asked for but is not in the list, so it stays: the answer decides which rows
  // go.
  server_.onJson("DELETE", "/api/cases/delete", 200, parse(R"({"deleted_ids": [12, 13]})"));
  runSync(repo_.remove(QStringLiteral("5"), CaseDeleteScope::all));
  EXPECT_EQ(rowIds(), QStringList{"5"});

  const struct {
    const char* answer;
    const char* failure;  // nullptr: done
  } cases[] = {{R"({"success": false})", "تعذّر حذف القضية"},
               {R"({"status": false, "message": "لا يمكن"})", "لا يمكن"},
               {R"({"status": "error", "message": "case not found"})", nullptr}};
  for (const auto& c : cases) {
    // A new server for each row starts without answers, so the one registered for the previous row
    // cannot be served again.
    TestServer fresh;
    pointAt(fresh.baseUrl() + QStringLiteral("/api"));
    fresh.onJson("DELETE", "/api/cases/delete", 200, parse(c.answer));
    const QString got = failureOf(repo_.remove(QStringLiteral("5"), CaseDeleteScope::single));
    EXPECT_EQ(got, c.failure ? QString::fromUtf8(c.failure) : QStringLiteral("<none>")) << c.answer;
  }
  EXPECT_EQ(rowIds(), QStringList{"5"});  // refused deletes leave the row
}

TEST_F(CaseOperationsTest, ADeleteWithoutAnAnswerIsQueuedAndTheRowGoesAtOnce) {
  addRow(QStringLiteral("8"));
  // The device counts as online but the connection is refused. That must be treated like being
  // offline, with the delete queued, and not like a refusal by the server.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));  // connected, but no answer
  runSync(repo_.remove(QStringLiteral("8"), CaseDeleteScope::single));
  EXPECT_TRUE(rowIds().isEmpty());
  settle();
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  // The queued endpoint has no "/api" in front, as that belongs to the base address set by
  // pointAt().
  EXPECT_EQ(queued[0].at("endpoint"), "/cases/delete");
  EXPECT_EQ(queued[0].at("http_method"), "DELETE");
}

TEST_F(CaseOperationsTest, RefusedAndImpossibleWritesGiveTheirFailures) {
  // All three refusals come with HTTP status 200 and no message, so each operation has to notice
  // them in the body and supply its own text.
  server_.onJson("POST", "/api/cases/reactivate", 200, parse(R"({"success": false})"));
  server_.onJson("POST", "/api/add/case_parties", 200, parse(R"({"status": "error"})"));
  server_.onJson("DELETE", "/api/case-documents/9", 200, parse(R"({"success": false})"));
  EXPECT_EQ(failureOf(repo_.reactivate(QStringLiteral("5"))), QStringLiteral("تعذّر إعادة تنشيط القضية"));
  EXPECT_EQ(failureOf(repo_.addParty(QStringLiteral("5"), parse(R"({"id": 1})"), std::nullopt)),
            QStringLiteral("تعذّر إضافة الطرف للقضية"));
  // The case id goes out as the number 5 although it was passed as text, and a party without an
  // opponent is still sent as two lists, the second one empty.
  EXPECT_EQ(server_.requestsTo("/api/add/case_parties").at(0).json(),
            parse(R"({"case_id": 5, "clients": [{"id": 1}], "opponents": []})"));
  // failureOf() takes a task without a value, so this wrapper drops the result. The lambda is a
  // named local because a coroutine lambda reads its captures from the lambda object, which must
  // outlive the task.
  auto deleteDoc = [this](const char* id) -> QCoro::Task<void> {
    co_await repo_.deleteDocument(QStringLiteral("5"), QString::fromLatin1(id));
  };
  EXPECT_EQ(failureOf(deleteDoc("9")), QStringLiteral("فشل في حذف المستند"));
  // The ids tried next are not plain digits and would alter the request path. They must fail with
  // the usual message before anything is sent, so the request count may not change. The temporary
  // case id below fails in another way, without an ApiException, and sends nothing either.
  const size_t before = server_.requests().size();
  for (const char* hostile : {"5?x=1", "../cases", "", " 5", "-1"})
    EXPECT_EQ(failureOf(deleteDoc(hostile)), QStringLiteral("فشل في حذف المستند")) << hostile;
  EXPECT_TRUE(failureOf(repo_.reactivate(QStringLiteral("tmp_1_1"))).startsWith(QStringLiteral("other: ")));
  EXPECT_EQ(server_.requests().size(), before);
}

TEST_F(CaseOperationsTest, DegreesSkipNonMapsAndNeverFail) {
  // The first list element is a number and not a map, so one degree remains of two. The year comes
  // as the number 2024 and must be read as text.
  server_.onJson("GET", "/api/cases/degrees", 200,
                 parse(R"({"data": {"degrees": [1, {"court_degree_type": "استئناف", "year": 2024}]}})"));
  const auto degrees = runSync(repo_.degrees(QStringLiteral("5")));
  ASSERT_TRUE(degrees);
  ASSERT_EQ(degrees->size(), 1);
  EXPECT_EQ(degrees->at(0).year, QStringLiteral("2024"));
  // A temporary id and a missing connection both give an empty optional instead of an exception,
  // and neither reaches the server: the count below stays at the one request made above.
  EXPECT_FALSE(runSync(repo_.degrees(QStringLiteral("tmp_1_1"))));
  setOnline(false);
  EXPECT_FALSE(runSync(repo_.degrees(QStringLiteral("5"))));
  EXPECT_EQ(server_.requestsTo("/api/cases/degrees").size(), 1u);
}

TEST_F(CaseOperationsTest, UploadSendsTheFormAndShowsTheDocumentRows) {
  const QString path = support_.path() + QStringLiteral("/عقد.pdf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4");
  file.close();
  server_.onJson("POST", "/api/add/case_doc", 200, parse(R"({"success": true})"));
  // The rows returned by the upload come from reading the case again, since the upload's own
  // answer holds none. The element 2 is not a map and is dropped, leaving one row.
  server_.onJson("GET", "/api/cases/details", 200, parse(R"({"data": {"document": [{"id": 1}, 2]}})"));
  const QList<Json> rows = runSync(repo_.uploadDocument(QStringLiteral("5"), QStringLiteral("عقد"), path));
  ASSERT_EQ(rows.size(), 1);
  const QByteArray body = server_.requestsTo("/api/add/case_doc").at(0).body;
  EXPECT_EQ(formField(body, "case_id"), "5");
  EXPECT_EQ(formField(body, "document_name"), QStringLiteral("عقد").toUtf8());
  EXPECT_TRUE(body.contains("%PDF-1.4"));
  // A file that is gone has to surface as ApiException, the type the repository's other refusals
  // use.
  EXPECT_THROW(runSync(repo_.uploadDocument(QStringLiteral("5"), QStringLiteral("x"), path + QStringLiteral(".gone"))),
               ApiException);
}

}  // namespace
}  // namespace corvel::testing
