// Opponent create and update: the multipart requests, the acceptance test, clearing a field,
// queueing with the key of the online attempt, the local copies, and the checks before sending.

#include "corvel/core/network/failures.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/repositories/opponent_repository_sqflite.h"
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Saves opponents through the use cases and checks the multipart request, the outbox entry and the
// local rows that result. The tests start from this payload, which leaves nationality and company
// unset so that the handling of blank fields shows. An answer from the server decides the write at
// once and leaves the outbox empty, while a missing answer queues it under the key already used. A
// successful result holds false for a create that was only queued, but true for an update in
// either case.
AddOpponentModel person(const QString& name = QStringLiteral("حسن علي")) {
  AddOpponentModel p;
  p.name = name;
  p.title = QStringLiteral("مدعى عليه");
  p.nationalId = QStringLiteral("29801011234567");
  p.job = QStringLiteral("مهندس");
  p.opponentType = QStringLiteral("شخص طبيعي");
  return p;
}

class OpponentSaveTest : public SyncTest {
 protected:
  // Without an edit id this creates, with one it updates that opponent. It returns once the write
  // has been answered, queued or refused.
  static ApiResult<bool> save(const AddOpponentModel& payload, std::optional<qint64> editId = std::nullopt) {
    return runSync(OpponentsUseCases::save(payload, editId));
  }
  // An entry keeps its payload and its file list as JSON text in separate columns; text that does
  // not parse reads as null.
  static Json payloadOf(const Json& entry) { return json::parse(text(entry, "payload_json")).value_or(Json()); }
  static Json filesOf(const Json& entry) { return json::parse(text(entry, "files_json")).value_or(Json()); }
  static std::optional<OpponentDetailsModel> row(const QString& serverId) { return LocalOpponentsStorage::getById(serverId); }
};

// Both writes take the same answers as acceptance; an answer without a body is a refusal.
TEST_F(OpponentSaveTest, AcceptanceOfCreateAndUpdate) {
  // The body is kept as raw text because one case is an answer with no body, which a JSON value
  // could not express.
  struct Case {
    const char* body;
    bool accepted;
  };
  const QList<Case> cases{{R"({"status": true})", true},      {R"({"status": "success"})", true},
                          {R"({"success": true})", true},     {R"({"status": false, "success": false})", false},
                          {R"({"status": "error"})", false},  {"", false}};
  const Case* current = nullptr;
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> {
    // The status is 200 in each case, so only the body decides between acceptance and refusal.
    return CannedAnswer{200, QByteArray(current->body), {{"Content-Type", "application/json"}}};
  };
  for (const Case& c : cases) {
    current = &c;
    const ApiResult<bool> created = save(person());
    const ApiResult<bool> updated = save(person(), 7);
    ASSERT_EQ(created.isSuccess(), c.accepted) << c.body;
    ASSERT_EQ(updated.isSuccess(), c.accepted) << c.body;
    if (c.accepted) {
      EXPECT_TRUE(created.data());
      EXPECT_TRUE(updated.data());
    } else {
      EXPECT_EQ(created.failure()->message(), QStringLiteral("فشل في إضافة الخصم")) << c.body;
      EXPECT_EQ(updated.failure()->message(), QStringLiteral("فشل في تعديل بيانات الخصم")) << c.body;
      // The client sets the 422 itself, as the server answered 200.
      EXPECT_EQ(dynamic_cast<const ServerFailure*>(created.failure().get())->statusCode(), 422);
    }
  }
  // A refusal is still an answer: queueing it would only repeat a write that the server has turned
  // down.
  EXPECT_TRUE(entries().empty());
}

TEST_F(OpponentSaveTest, CreateOnlineSendsTextFieldsAndImagesWithItsKey) {
  server_.onJson("POST", "/api/opponents", 200, Json{{"status", true}});
  AddOpponentModel payload = person();
  payload.phones = {{QStringLiteral("موبايل"), QStringLiteral("0100")}};
  payload.passportImage = userFile(QStringLiteral("passport.png"), "PNGDATA");
  // Static because Qt takes a plain function as its message handler, so the lambda cannot capture
  // a local list. A static list outlives the test, hence the clear() before use.
  static QStringList logged;
  logged.clear();
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { logged << line; });
  const ApiResult<bool> saved = save(payload);
  // The old handler is put back before the first assertion, because a failing ASSERT leaves the
  // test at once and would keep this one installed.
  qInstallMessageHandler(before);
  ASSERT_TRUE(saved.isSuccess());
  EXPECT_TRUE(saved.data());
  // The log says how the write went, never who the opponent is.
  EXPECT_TRUE(logged.contains(QStringLiteral("Opponent API Response: 2xx ")));
  for (const QString& line : logged) {
    EXPECT_FALSE(line.contains(payload.name)) << line.toStdString();
    EXPECT_FALSE(line.contains(payload.nationalId)) << line.toStdString();
  }
  const auto sent = server_.requestsTo("/api/opponents");
  ASSERT_EQ(sent.size(), 1u);
  const QByteArray body = sent[0].body;
  EXPECT_EQ(formField(body, "name"), QStringLiteral("حسن علي").toUtf8());
  // The list travels as JSON text inside one form field, not as a field for each phone.
  EXPECT_EQ(formField(body, "phones"), R"([{"type":"موبايل","number":"0100"}])");
  EXPECT_EQ(formField(body, "addresses"), "[]");
  EXPECT_EQ(formField(body, "opponent_type"), QStringLiteral("شخص طبيعي").toUtf8());
  EXPECT_FALSE(body.contains("name=\"nationality\""));  // nothing to clear on a create
  EXPECT_FALSE(body.contains("name=\"_method\""));
  EXPECT_TRUE(body.contains("name=\"passportImage\"; filename=\"passport.png\""));
  EXPECT_TRUE(body.contains("PNGDATA"));
  // The key is sent on the first online attempt already, so that a replay can repeat it if the
  // answer gets lost.
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer sync-token");
  EXPECT_TRUE(entries().empty());
}

TEST_F(OpponentSaveTest, UpdateOnlineClearsFieldsAndSkipsServerImages) {
  server_.onJson("POST", "/api/opponents/7", 200, Json{{"status", "success"}});
  AddOpponentModel payload = person();
  // One image is a link the server already has and the other a file on disk. Only the file is
  // uploaded; the link is left out of the body entirely.
  payload.nationalIdFrontImage = QStringLiteral("https://files.example/front.png");
  payload.nationalIdBackImage = userFile(QStringLiteral("back.jpg"), "JPEGDATA");
  ASSERT_TRUE(save(payload, 7).isSuccess());
  const auto sent = server_.requestsTo("/api/opponents/7");
  ASSERT_EQ(sent.size(), 1u);
  const QByteArray body = sent[0].body;
  EXPECT_EQ(formField(body, "_method"), "PUT");
  // A blank field must be sent on an update, because leaving it out would not tell the server to
  // clear the old value.
  EXPECT_TRUE(body.contains("name=\"nationality\"\r\n\r\n\r\n"));  // cleared: the empty text
  EXPECT_TRUE(body.contains("name=\"company\"\r\n\r\n\r\n"));
  EXPECT_EQ(formField(body, "job"), QStringLiteral("مهندس").toUtf8());
  EXPECT_FALSE(body.contains("name=\"nationalIdFrontImage\""));
  EXPECT_TRUE(body.contains("name=\"nationalIdBackImage\"; filename=\"back.jpg\""));
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
}

TEST_F(OpponentSaveTest, CreateOfflineQueuesAndShowsAPendingRow) {
  goOffline();
  AddOpponentModel payload = person();
  payload.nationalIdFrontImage = userFile(QStringLiteral("front.png"));
  const ApiResult<bool> saved = save(payload);
  ASSERT_TRUE(saved.isSuccess());
  // False tells the caller that the create is waiting and has not reached the server.
  EXPECT_FALSE(saved.data());
  ASSERT_EQ(entries().size(), 1u);
  const Json entry = entries()[0];
  EXPECT_EQ(text(entry, "endpoint"), "/opponents");
  EXPECT_EQ(text(entry, "entity_type"), "opponent");
  const Json queued = payloadOf(entry);
  // A queued create keeps an unset field as null, unlike a queued update, which stores the empty
  // text in order to clear it.
  EXPECT_TRUE(queued.contains("nationality") && queued["nationality"].is_null());
  // The image is taken out of the payload and listed in files_json under its field name.
  EXPECT_FALSE(queued.contains("nationalIdFrontImage"));
  EXPECT_TRUE(queued["phones"].is_array());
  ASSERT_EQ(filesOf(entry).size(), 1u);
  EXPECT_EQ(filesOf(entry)[0]["field"], "nationalIdFrontImage");

  const QString tempId = text(entry, "temp_server_id");
  ASSERT_TRUE(tempId.startsWith("tmp_"));
  const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM opponents"));
  ASSERT_EQ(rows.size(), 1u);
  // The row goes by the temporary id of its outbox entry, which ties the two together until the
  // server gives an id.
  EXPECT_EQ(text(rows[0], "server_id"), tempId);
  EXPECT_EQ(text(rows[0], "sync_status"), "pending");
  // The data column is null, yet the list below still shows the name, so readers cannot rely on
  // this column for a pending create.
  EXPECT_TRUE(rows[0]["data"].is_null());
  const auto shown = LocalOpponentsStorage::getOpponents();
  ASSERT_EQ(shown.size(), 1);
  // The model needs a numeric id, so one is derived from the temporary id; the same temporary id
  // gives the same number here and in the repository.
  EXPECT_EQ(shown[0].id, OpponentRepositorySqflite::localIdFor(tempId));
  EXPECT_EQ(shown[0].name, QStringLiteral("حسن علي"));
  EXPECT_EQ(shown[0].tempServerId, tempId);
}

TEST_F(OpponentSaveTest, ACreateWhoseAnswerTimedOutIsReplayedUnderTheSameKey) {
  RecordServer records(server_, true);
  // The first answer takes 1500 against timeouts of 1000 and 200, so the server creates the
  // opponent but the client never learns of it.
  records.delays.insert(1, 1500);
  ApiHelper::setTimeoutsForTesting(std::make_pair(1000, 200));
  const ApiResult<bool> saved = save(person());
  ASSERT_TRUE(saved.isSuccess());
  EXPECT_FALSE(saved.data());
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  clock_.advanceMs(5000);  // the online attempt was the write's first: it waits out one back-off
  flush();
  const auto creates = server_.requestsTo("/api/opponents");
  ASSERT_EQ(creates.size(), 2u);
  const QByteArray key = creates[0].header(kIdempotencyKeyHeader);
  EXPECT_FALSE(key.isEmpty());
  EXPECT_EQ(creates[1].header(kIdempotencyKeyHeader), key);
  // The create arrived twice and was applied once, since the server recognised the key.
  EXPECT_EQ(records.applied(key), 1);
  EXPECT_TRUE(entries().empty());
  // After the replay the row goes by its server id, and no second row is left under the temporary
  // one.
  EXPECT_EQ(serverIds("opponents"), QStringList{"100"});
}

TEST_F(OpponentSaveTest, UpdateOfflineQueuesClearedFieldsAndShowsTheEditWithStoredImages) {
  // The old row has one field of each sort that the edit treats differently: a nationality the
  // payload leaves blank, an image it does not mention and a creation date it cannot carry.
  OpponentDetailsModel before;
  before.id = 7;
  before.name = QStringLiteral("قديم");
  before.nationality = QStringLiteral("مصري");
  before.passportImage = QStringLiteral("https://files.example/p.png");
  before.createdAt = QStringLiteral("2024-01-01");
  OpponentRepositorySqflite().save(before);
  // The details are cached apart from the table row, so an offline edit has two copies to bring up
  // to date.
  LocalKeyValueStorage::save(LocalOpponentsStorage::detailsCacheKey("7"), Json{{"name", "قديم"}});

  goOffline();
  const ApiResult<bool> saved = save(person(QStringLiteral("جديد")), 7);
  ASSERT_TRUE(saved.isSuccess());
  EXPECT_TRUE(saved.data());  // an update reports done even when queued
  ASSERT_EQ(entries().size(), 1u);
  const Json entry = entries()[0];
  EXPECT_EQ(text(entry, "endpoint"), "/opponents/7");
  EXPECT_EQ(text(entry, "op"), "update");
  // The entry is an update but is sent as a POST, with the real method in the payload, like the
  // online request.
  EXPECT_EQ(text(entry, "http_method"), "POST");
  const Json queued = payloadOf(entry);
  EXPECT_EQ(queued["_method"], "PUT");
  // The empty text clears the field on the server, while the local copies below show it as having
  // no value.
  EXPECT_EQ(queued["nationality"], "");
  // In a queued update the list is already JSON text; a queued create holds a real array.
  EXPECT_EQ(queued["phones"], "[]");

  const OpponentDetailsModel shown = row("7").value();
  EXPECT_EQ(shown.name, QStringLiteral("جديد"));
  EXPECT_EQ(shown.nationality, std::nullopt);
  // The edit brought no new image, so the stored link is kept, and so is the creation date.
  EXPECT_EQ(shown.passportImage, QStringLiteral("https://files.example/p.png"));
  EXPECT_EQ(shown.createdAt, QStringLiteral("2024-01-01"));
  // The stored details, which the form opens from without an answer, hold the edit.
  const Json details = LocalKeyValueStorage::get(LocalOpponentsStorage::detailsCacheKey("7"));
  EXPECT_EQ(details["name"], "جديد");
  EXPECT_TRUE(details["nationality"].is_null());
  // The row stays marked as pending because the server has not confirmed the edit.
  EXPECT_EQ(text(sql::select(db(), QStringLiteral("SELECT sync_status FROM opponents"))[0], "sync_status"), "pending");
}

TEST_F(OpponentSaveTest, NothingIsSentForABlankNameOrAMissingImage) {
  struct Case {
    AddOpponentModel payload;
    std::optional<qint64> editId;
    QString message;
  };
  AddOpponentModel blank = person(QStringLiteral("   "));
  AddOpponentModel gone = person();
  // The path has a folder in front and a space in the file name; the message is expected to show
  // only the last part, card back.png.
  gone.nationalIdBackImage = support_.filePath(QStringLiteral("nowhere/card back.png"));
  const QList<Case> cases{{blank, std::nullopt, QStringLiteral("اسم الخصم مطلوب")},
                          {gone, std::nullopt, QStringLiteral("الملف المرفق غير موجود: card back.png")},
                          {gone, 7, QStringLiteral("الملف المرفق غير موجود: card back.png")}};
  // The checks run before the choice between sending and queueing, so the offline round must be
  // refused as well and not end up in the outbox.
  for (const bool online : {true, false}) {
    setOnline(online);
    for (const Case& c : cases) {
      const ApiResult<bool> saved = save(c.payload, c.editId);
      ASSERT_TRUE(saved.isFailure());
      EXPECT_EQ(saved.failure()->message(), c.message);
      const auto* failure = dynamic_cast<const ServerFailure*>(saved.failure().get());
      ASSERT_NE(failure, nullptr);
      // No status code, because no server answer was involved; a refusal based on an answer
      // carries 422.
      EXPECT_FALSE(failure->statusCode().has_value());
    }
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(entries().empty());
  // A refused create must not leave a pending row either, as no entry would ever complete it.
  EXPECT_TRUE(serverIds("opponents").isEmpty());
}

}  // namespace
}  // namespace corvel::testing
