// The assistant's conversation client, its records and its send flow against a real server on
// 127.0.0.1: wire readers and bodies, the history cache, and the mends of the send flow (history
// read for every send, sends of one conversation in turn, attachments paired with what went,
// the cache forgotten at sign-out).

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "corvel/core/network/failure_messages.h"
#include "corvel/features/ai_chat/data/repositories/assistant_records_repository.h"
#include "corvel/features/ai_chat/domain/usecases/assistant_use_cases.h"
#include "tests/network/form_parts.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing::assistant_chat_tests {

// A row is kept only if it is an object whose url is a non-empty string. The name may be missing,
// and is_image counts as true for the boolean true and the number 1, but not for the text "true".
TEST(ChatWire, AttachmentsAreReadOnlyWithAnAddress) {
  struct Case {
    const char* wire;
    bool read;
    bool image;
  };
  // The fourth row is the subtle one: the attachment is read, yet the quoted "true" leaves it a
  // plain file. In the refused rows the last column is filler, since it is compared only after a
  // successful read.
  const Case cases[] = {
      {R"({"url": "https://x/a.pdf", "name": "a.pdf", "is_image": false})", true, false},
      {R"({"url": "https://x/b.png", "is_image": 1})", true, true},
      {R"({"url": "https://x/c.png", "is_image": true})", true, true},
      {R"({"url": "https://x/d.png", "is_image": "true"})", true, false},
      {R"({"url": "", "name": "e"})", false, false},
      {R"({"name": "f"})", false, false},
      {R"({"url": null})", false, false},
      {R"("https://x/g.png")", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    const std::optional<ChatAttachment> read = ChatAttachment::fromWire(*json::parse(QByteArray(c.wire)));
    // Asserting here ends the test on a mismatch, so a row that was wrongly refused is never
    // dereferenced below.
    ASSERT_EQ(read.has_value(), c.read);
    if (read) EXPECT_EQ(read->isImage, c.image);
  }
  // Bad entries are dropped one by one without failing the list: of four entries, the empty url
  // and the bare 3 go, which moves u2 from position 3 to index 1.
  const QList<ChatAttachment> listed =
      ChatAttachment::listFromWire(*json::parse(QByteArray(R"([{"url": "u1"}, {"url": ""}, 3, {"url": "u2", "name": "n"}])")));
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed[1].url, QStringLiteral("u2"));
  EXPECT_EQ(listed[1].name, QStringLiteral("n"));
  // All three keys are written even when the wire gave only a url, with an empty name and false
  // standing in for the missing ones.
  EXPECT_EQ(listed[0].toJson(), (Json{{"url", "u1"}, {"name", ""}, {"is_image", false}}));
  // An object in place of an array gives an empty list, not an error.
  EXPECT_TRUE(ChatAttachment::listFromWire(Json::object()).isEmpty());
}

// The server gets UTC with no zone mark, so the conversion must happen before formatting. The same
// test pins the role rule: "user" passes through, while another text or null becomes "assistant".
TEST(ChatWire, TimestampsGoOutInUtcWithoutFractionOrZone) {
  // Etc zone names have their sign reversed, so Etc/GMT-2 is two hours ahead of UTC: 13:05:09.750
  // becomes 11:05:09, with the 750 ms cut off and not rounded up.
  const QDateTime cairoLike(QDate(2024, 5, 1), QTime(13, 5, 9, 750), QTimeZone("Etc/GMT-2"));
  EXPECT_EQ(AiConversationRepository::wireTimestamp(cairoLike), Json("2024-05-01T11:05:09"));
  // An invalid moment goes out as JSON null, which keeps a turn without a time storable.
  EXPECT_TRUE(AiConversationRepository::wireTimestamp(QDateTime()).is_null());
  EXPECT_EQ(AiConversationRepository::wireRole(Json("user")), QStringLiteral("user"));
  EXPECT_EQ(AiConversationRepository::wireRole(Json("system")), QStringLiteral("assistant"));
  EXPECT_EQ(AiConversationRepository::wireRole(Json()), QStringLiteral("assistant"));
}

// Signs in before each test and builds the client on demand. Since gtest makes a new fixture
// object per test, the history, question count and temporary folder below start fresh each time.
class AssistantChatTest : public NetworkTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because signIn and the server it relies on belong to the
    // base fixture.
    NetworkTest::SetUp();
    signIn();
  }

  // Each call builds a new repository, and useCases below does the same. A test about cached
  // histories or sends taking turns must therefore hold on to one object instead of calling the
  // helper again.
  std::shared_ptr<AssistantRecordsRepository> records(int chatTimeoutMs = AssistantRecordsRepository::kChatReceiveTimeoutMs) {
    return std::make_shared<AssistantRecordsRepository>(std::make_shared<AiConversationRepository>(), chatTimeoutMs);
  }
  std::shared_ptr<AssistantUseCases> useCases(int chatTimeoutMs = AssistantRecordsRepository::kChatReceiveTimeoutMs) {
    return std::make_shared<AssistantUseCases>(records(chatTimeoutMs));
  }

  // Returns the full path, ready to pass as an attachment. EXPECT is used because gtest's ASSERT
  // macros work only in functions returning void. The file is flushed and closed when QFile goes
  // out of scope, before the caller sends it.
  QString writeFile(const QString& name, const QByteArray& bytes = "content") {
    const QString path = files_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // A server that keeps conversation 7's history as the PUTs leave it, answers every question
  // with "reply N" and creates conversation 50.
  // A read answers with the history as it stood when the read arrived.
  void serveConversation(Json history = Json::array(), int chatDelayMs = 0, int readDelayMs = 0) {
    history_ = std::move(history);
    // The handler is asked before the answers registered with onJson. It reads and changes the
    // fixture's members through this, so a test can edit history_ between sends and the next read
    // will show it.
    server_.handler = [this, chatDelayMs, readDelayMs](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method == "GET" && request.path == "/api/ai/conversations/7/messages")
        return CannedAnswer::json(200, Json{{"messages", history_}}, readDelayMs);
      if (request.method == "PUT" && request.path == "/api/ai/conversations/7/messages") {
        // A PUT replaces the whole history and does not append. A client that sent only its new
        // pair would wipe the older messages here, which is what the history tests detect.
        history_ = request.json()["messages"];
        return CannedAnswer::json(200, Json{{"success", true}});
      }
      if (request.method == "POST" && request.path == "/api/ai/chat") {
        // Counted on arrival, so the N in "reply N" shows the order in which questions reached the
        // server, whatever the delay.
        ++questions_;
        Json data = Json::object();
        data["message"] = "reply " + std::to_string(questions_);
        return CannedAnswer::json(200, Json{{"data", data}}, chatDelayMs);
      }
      // The new id differs from 7 on purpose: what is stored for conversation 50 is acknowledged
      // below but does not touch history_.
      if (request.method == "POST" && request.path == "/api/ai/conversations")
        return CannedAnswer::json(200, Json{{"conversation", {{"id", 50}}}});
      // Catches the PUTs left over, such as the rename of conversation 7 and the saving of
      // conversation 50. It must stay after the more specific PUT branch, which would otherwise
      // never run.
      if (request.method == "PUT") return CannedAnswer::json(200, Json{{"success", true}});
      // No value passes the request on to the answers registered with onJson, so tests can add
      // routes such as DELETE beside this handler.
      return std::nullopt;
    };
  }

  // Builds a message in the shape the server stores, with a fixed time, for seeding history_
  // directly.
  static Json turn(const char* role, const char* content) {
    return Json{{"role", role}, {"content", content}, {"type", "text"}, {"attachments", Json::array()},
                {"sent_at", "2024-05-01T10:00:00"}};
  }
  // Reduces the server's copy to its texts in order, so one comparison catches lost, doubled and
  // reordered messages.
  QStringList storedContents() const {
    QStringList contents;
    for (const Json& message : history_) contents << json::textForm(message["content"]);
    return contents;
  }

  // Removes the folder and its files when the fixture is destroyed.
  QTemporaryDir files_;
  Json history_ = Json::array();
  int questions_ = 0;
};

// A blank or missing title is replaced by the default one, while a real title keeps its outer
// spaces. The row that is a bare number is skipped, so four rows give three conversations.
TEST_F(AssistantChatTest, ListingAsksByModeAndReadsTitlesAndIds) {
  Json rows = Json::array();
  rows.push_back(Json{{"id", 3}, {"title", "   "}});
  rows.push_back(Json{{"id", 4}, {"title", " عقد إيجار "}});
  rows.push_back(7);
  rows.push_back(Json{{"id", 5}});
  server_.onJson("GET", "/api/ai/conversations", 200, Json{{"conversations", rows}});
  const auto listed = runSync(useCases()->conversations(AssistantMode::legal));
  ASSERT_TRUE(listed.isSuccess());
  const QList<AiConversation> expected{{3, QStringLiteral("محادثة جديدة")},
                                       {4, QStringLiteral(" عقد إيجار ")},
                                       {5, QStringLiteral("محادثة جديدة")}};
  EXPECT_EQ(listed.data(), expected);
  EXPECT_EQ(server_.requests()[0].query.queryItemValue("mode"), QStringLiteral("legal"));
}

// A null or missing list counts as empty, but a list of the wrong type, or a row whose id is not
// an integer, fails the whole listing.
TEST_F(AssistantChatTest, ListingAnswersOfTheWrongShape) {
  struct Case {
    const char* answer;
    std::optional<qsizetype> count;  // none: the listing fails
  };
  // Ids are strict here: both "5" and 5.0 are refused, whereas creating a conversation accepts an
  // id as decimal text.
  const Case cases[] = {
      {R"({"conversations": null})", 0},
      {R"({"other": 1})", 0},
      {R"({"conversations": {"id": 1}})", std::nullopt},
      {R"({"conversations": [{"id": "5"}]})", std::nullopt},
      {R"({"conversations": [{"id": 5.0}]})", std::nullopt},
      {R"([{"id": 5}])", std::nullopt},
  };
  auto cases_ = useCases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The handler is replaced for each row. It refers to the row inside the array, which outlives
    // every request made in the test.
    server_.handler = [&c](const RecordedRequest&) -> std::optional<CannedAnswer> {
      return CannedAnswer::json(200, *json::parse(QByteArray(c.answer)));
    };
    const auto listed = runSync(cases_->conversations(AssistantMode::office));
    ASSERT_EQ(listed.isSuccess(), c.count.has_value());
    if (c.count) {
      EXPECT_EQ(listed.data().size(), *c.count);
    } else {
      // No status: shown with the shared network sentence.
      EXPECT_TRUE(listed.failure()->is<NetworkFailure>());
      EXPECT_EQ(listed.failure()->message(), QStringLiteral("تعذّر تحميل المحادثات"));
    }
  }
}

// An id that can't be read gives no value instead of an error, which lets the send flow go on
// without a conversation.
TEST_F(AssistantChatTest, CreatingReadsIntegerAndDecimalTextIds) {
  struct Case {
    const char* answer;
    std::optional<qint64> id;
  };
  const Case cases[] = {
      {R"({"conversation": {"id": 12}})", 12},
      {R"({"conversation": {"id": "13"}})", 13},
      {R"({"conversation": {"id": "x"}})", std::nullopt},
      {R"({"conversation": {}})", std::nullopt},
      {R"({"conversation": [1]})", std::nullopt},
  };
  AiConversationRepository client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    server_.handler = [&c](const RecordedRequest&) -> std::optional<CannedAnswer> {
      return CannedAnswer::json(200, *json::parse(QByteArray(c.answer)));
    };
    EXPECT_EQ(runSync(client.create(AssistantMode::office)), c.id);
  }
  EXPECT_EQ(server_.requests()[0].json(), (Json{{"mode", "office"}}));
}

// Each odd message still becomes a turn: an unknown or missing role reads as assistant, the number
// 42 as the text "42", and null content as empty text.
TEST_F(AssistantChatTest, MessagesBecomeTurnsWithLocalMoments) {
  Json messages = Json::array();
  messages.push_back(Json{{"role", "user"}, {"content", "سؤال"}, {"sent_at", "2024-05-01T10:00:00Z"},
                          {"attachments", Json::array({Json{{"url", "u"}, {"name", "a.pdf"}}, Json{{"url", ""}}})}});
  messages.push_back(Json{{"role", "bot"}, {"content", 42}, {"sent_at", "2024-05-01T10:00:05"}});
  messages.push_back(Json{{"content", nullptr}, {"sent_at", "yesterday"}});
  server_.onJson("GET", "/api/ai/conversations/9/messages", 200, Json{{"messages", messages}});
  const QList<AssistantTurn> turns = runSync(records()->messages(9));
  ASSERT_EQ(turns.size(), 3);
  EXPECT_EQ(turns[0].role, QStringLiteral("user"));
  // The expected moment is built in UTC and then converted, so the check holds whatever zone the
  // machine is in.
  EXPECT_EQ(turns[0].at, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime());
  // The second attachment has an empty url and is dropped by the same rule as in the wire tests.
  ASSERT_EQ(turns[0].attachments.size(), 1);
  EXPECT_EQ(turns[0].attachments[0].name, QStringLiteral("a.pdf"));
  EXPECT_EQ(turns[1].role, QStringLiteral("assistant"));
  EXPECT_EQ(turns[1].content, QStringLiteral("42"));
  EXPECT_EQ(turns[1].at, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 5)));
  EXPECT_EQ(turns[2].role, QStringLiteral("assistant"));
  EXPECT_EQ(turns[2].content, QString());
  // A time that can't be parsed falls back to the current moment. The fixture's clock supplies it,
  // which makes an exact comparison possible.
  EXPECT_EQ(turns[2].at, clock_.now());

  // Unlike a single odd message, a messages value that is not a list fails the whole read, and the
  // user sees the general network sentence.
  server_.onJson("GET", "/api/ai/conversations/10/messages", 200, Json{{"messages", Json::object()}});
  const auto failed = runSync(useCases()->messages(10));
  ASSERT_TRUE(failed.isFailure());
  EXPECT_EQ(userMessageFor(failed.failure()), userMessageFor(std::make_shared<NetworkFailure>(QString())));
}

TEST_F(AssistantChatTest, StoringSendsEveryTurnAndRenamesAfterTheFirstRealQuestion) {
  // The save is made to fail so that the test shows the rename does not depend on it.
  server_.onJson("PUT", "/api/ai/conversations/7/messages", 500, Json{{"message", "down"}});
  server_.onJson("PUT", "/api/ai/conversations/7", 200, Json::object());
  // Longer than 300 characters and with leading spaces, so any trimming or shortening of the
  // rename text would show up.
  const QString longQuestion = QStringLiteral("  سؤال طويل ") + QString(300, u'ب');
  QList<AssistantTurn> turns;
  // A user turn with only spaces: it is stored like the others but passed over when the rename
  // text is chosen.
  AssistantTurn blank{QDateTime(QDate(2024, 5, 1), QTime(13, 5, 9, 750)), {}, QStringLiteral("   "), QStringLiteral("user")};
  ChatAttachment stored{QStringLiteral("https://x/a.pdf"), QStringLiteral("a.pdf"), false};
  // A file the server returned no address for. It belongs to the local turn but is left out of
  // what is stored.
  ChatAttachment unstored{std::nullopt, QStringLiteral("b.png"), true};
  AssistantTurn question{QDateTime(), {stored, unstored}, longQuestion, QStringLiteral("user")};
  AssistantTurn answer{QDateTime(QDate(2024, 5, 1), QTime(13, 6)), {}, QStringLiteral("جواب"), QStringLiteral("assistant")};
  turns << blank << question << answer;
  runSync(records()->saveHistory(7, turns));

  const auto saves = server_.requestsTo("/api/ai/conversations/7/messages");
  ASSERT_EQ(saves.size(), 1u);
  const Json sent = saves[0].json()["messages"];
  ASSERT_EQ(sent.size(), 3u);
  Json first = Json::object();
  first["role"] = "user";
  first["content"] = "   ";
  first["type"] = "text";
  first["attachments"] = Json::array();
  first["sent_at"] = AiConversationRepository::wireTimestamp(blank.at);
  // Comparing the dumped text also checks key order, which comparing the values might not.
  EXPECT_EQ(sent[0].dump(), first.dump());  // keys in this order
  EXPECT_EQ(sent[1]["attachments"], Json::array({stored.toWire()}));
  EXPECT_TRUE(sent[1]["sent_at"].is_null());
  EXPECT_EQ(sent[2]["role"], "assistant");
  EXPECT_EQ(sent[2]["attachments"], Json::array());
  // The failed save still renames, with the first non-blank question whole.
  const auto renames = server_.requestsTo("/api/ai/conversations/7");
  // Paths are matched whole, so the save to the longer messages path is not counted among the
  // renames.
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].method, QStringLiteral("PUT"));
  EXPECT_EQ(renames[0].json(), (Json{{"first_message", json::toStd(longQuestion)}}));

  server_.clearRequests();
  // Neither turn is a real question, one being blank and the other the assistant's, so there is
  // nothing to rename with.
  runSync(records()->saveHistory(7, {blank, answer}));
  EXPECT_EQ(server_.requestsTo("/api/ai/conversations/7").size(), 0u);
}

TEST_F(AssistantChatTest, QuestionBodiesAndReplies) {
  struct Case {
    const char* answer;
    const char* reply;
    int stored;
  };
  // The reply comes from data.message when data is an object, otherwise from the top-level
  // message, and is empty when the answer is a list. A numeric reply is turned into text, so 5
  // gives "5".
  const Case cases[] = {
      {R"({"data": {"message": 5, "attachments": [{"url": "u"}]}})", "5", 1},
      {R"({"message": "top"})", "top", 0},
      {R"({"data": "x", "message": "top"})", "top", 0},
      {R"(["a"])", "", 0},
  };
  auto client = records();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    server_.handler = [&c](const RecordedRequest&) -> std::optional<CannedAnswer> {
      return CannedAnswer::json(200, *json::parse(QByteArray(c.answer)));
    };
    const AssistantAnswer answer = runSync(client->ask(AssistantMode::legal, 4, QStringLiteral("سؤال"), {}));
    EXPECT_EQ(answer.reply, QString::fromUtf8(c.reply));
    EXPECT_EQ(answer.stored.size(), c.stored);
  }
  // Without files the question goes as plain JSON. With no conversation, as in the next call, the
  // conversation_id key is left out altogether and not sent as null.
  EXPECT_EQ(server_.requests()[0].json(), (Json{{"message", "سؤال"}, {"mode", "legal"}, {"conversation_id", 4}}));
  runSync(client->ask(AssistantMode::office, std::nullopt, QStringLiteral("q"), {}));
  EXPECT_EQ(server_.requests().back().json(), (Json{{"message", "q"}, {"mode", "office"}}));
}

TEST_F(AssistantChatTest, FilesGoAsDocumentPartsAndMissingOnesAreSkipped) {
  server_.onJson("POST", "/api/ai/chat", 200, Json{{"data", {{"message", "ok"}}}});
  const QString pdf = writeFile(QStringLiteral("عقد.pdf"), "PDF");
  const QString png = writeFile(QStringLiteral("scan.png"), "PNG");
  // The question is empty and one of the three files does not exist, so the form has four parts:
  // mode, conversation_id and two documents, with no message field.
  const AssistantAnswer answer = runSync(records()->ask(
      AssistantMode::office, 8, QString(), {pdf, files_.filePath(QStringLiteral("gone.pdf")), png}));
  // Reports which files really went, in order. The send flow needs this to match the returned
  // addresses to the right files.
  EXPECT_EQ(answer.sentPaths, (QStringList{pdf, png}));
  const QList<FormPart> parts = formParts(server_.requests().back());
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0].name, QStringLiteral("mode"));
  EXPECT_EQ(parts[0].bytes, "office");
  EXPECT_EQ(parts[1].name, QStringLiteral("conversation_id"));
  EXPECT_EQ(parts[1].bytes, "8");
  EXPECT_EQ(parts[2].name, QStringLiteral("documents[]"));
  // The Arabic file name must come through the form header unchanged.
  EXPECT_EQ(parts[2].fileName, QStringLiteral("عقد.pdf"));
  EXPECT_EQ(parts[2].contentType, "application/pdf");
  EXPECT_EQ(parts[2].bytes, "PDF");
  EXPECT_EQ(parts[3].name, QStringLiteral("documents[]"));
  EXPECT_EQ(parts[3].fileName, QStringLiteral("scan.png"));

  // Nothing left to send: still a form, with the text fields only.
  runSync(records()->ask(AssistantMode::office, std::nullopt, QStringLiteral("q"), {files_.filePath("none.pdf")}));
  const QList<FormPart> bare = formParts(server_.requests().back());
  // With no conversation and no readable file, only the mode and the message remain.
  ASSERT_EQ(bare.size(), 2);
  EXPECT_EQ(bare[1].name, QStringLiteral("message"));
}

TEST_F(AssistantChatTest, AnEmptyQuestionSendsNothingAndAFileAloneStillGoes) {
  serveConversation();
  auto assistant = useCases();
  // Refused before anything is sent, so a blank question does not leave an empty conversation
  // behind on the server.
  const auto refused = runSync(assistant->send(AssistantMode::office, std::nullopt, QStringLiteral("   "), {}));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(userMessageFor(refused.failure()), QStringLiteral("اكتب سؤالك أولاً"));
  EXPECT_TRUE(server_.requests().empty());

  const auto sent = runSync(assistant->send(AssistantMode::office, std::nullopt, QStringLiteral("   "),
                                            {writeFile(QStringLiteral("a.pdf"))}));
  ASSERT_TRUE(sent.isSuccess());
  EXPECT_EQ(sent.data().conversationId, 50);
  const QList<FormPart> parts = formParts(server_.requestsTo("/api/ai/chat")[0]);
  // The blank text is dropped from the form instead of being sent as spaces.
  for (const FormPart& part : parts) EXPECT_NE(part.name, QStringLiteral("message"));
  // A new conversation is not read; its stored history is the one exchange.
  EXPECT_TRUE(server_.requestsTo("/api/ai/conversations/50/messages").size() == 1u);
  EXPECT_EQ(server_.requestsTo("/api/ai/conversations/50/messages")[0].method, QStringLiteral("PUT"));
  // Two messages: the question with its file, and the reply.
  EXPECT_EQ(server_.requestsTo("/api/ai/conversations/50/messages")[0].json()["messages"].size(), 2u);
}

// Losing the conversation costs only the storage: the user still gets the reply, but with no id
// there is nowhere to save or rename, hence no PUT at all.
TEST_F(AssistantChatTest, AFailedCreateStillAsksAndStoresNothing) {
  server_.onJson("POST", "/api/ai/conversations", 500, Json{{"message", "no"}});
  server_.onJson("POST", "/api/ai/chat", 200, Json{{"data", {{"message", "جواب"}}}});
  const auto sent = runSync(useCases()->send(AssistantMode::legal, std::nullopt, QStringLiteral("سؤال"), {}));
  ASSERT_TRUE(sent.isSuccess());
  EXPECT_FALSE(sent.data().conversationId);
  EXPECT_EQ(sent.data().reply, QStringLiteral("جواب"));
  for (const RecordedRequest& request : server_.requests()) EXPECT_NE(request.method, QStringLiteral("PUT"));
}

TEST_F(AssistantChatTest, EverySendReadsTheServersHistoryFirstAndStoresItWithTheNewPair) {
  serveConversation(Json::array({turn("user", "قديم"), turn("assistant", "رد قديم")}));
  auto assistant = useCases();
  ASSERT_TRUE(runSync(assistant->send(AssistantMode::office, 7, QStringLiteral("أول"), {})).isSuccess());
  // The new pair is appended to what the read returned, 2 + 2 messages, and the whole list is
  // written back.
  EXPECT_EQ(storedContents(), (QStringList{"قديم", "رد قديم", "أول", "reply 1"}));
  // Another computer adds an exchange between the two sends.
  history_.push_back(turn("user", "من جهاز آخر"));
  history_.push_back(turn("assistant", "رد آخر"));
  // By now the client has a cached history of four messages. Building on that instead of reading
  // again would erase the other computer's exchange when the list is written back.
  ASSERT_TRUE(runSync(assistant->send(AssistantMode::office, 7, QStringLiteral("ثان"), {})).isSuccess());
  EXPECT_EQ(storedContents(), (QStringList{"قديم", "رد قديم", "أول", "reply 1", "من جهاز آخر", "رد آخر", "ثان", "reply 2"}));
  qsizetype reads = 0;
  for (const RecordedRequest& request : server_.requestsTo("/api/ai/conversations/7/messages"))
    reads += request.method == QStringLiteral("GET");
  // One read per send, even though the second could have been served from the cache.
  EXPECT_EQ(reads, 2);
  // The cache follows what was stored, including the exchange from elsewhere: 2 + 2 + 2 + 2 = 8.
  EXPECT_EQ(assistant->cachedHistory(7)->size(), 8);
  const auto renames = server_.requestsTo("/api/ai/conversations/7");
  ASSERT_FALSE(renames.empty());
  // The rename uses the first question of the whole history, not the one just asked, so later
  // sends don't change the text.
  EXPECT_EQ(renames.back().json(), (Json{{"first_message", "قديم"}}));
}

TEST_F(AssistantChatTest, TwoOverlappingSendsToOneConversationStoreBothPairs) {
  // The second send's read is answered late, after the first has stored its pair: it must not
  // put the older history back under the first one's pair.
  serveConversation(Json::array(), 50, 250);
  // Both sends must go through this one object for them to take turns.
  auto assistant = useCases();
  auto first = launch(assistant->send(AssistantMode::office, 7, QStringLiteral("أ"), {}));
  // Once the first question has arrived, its reply is still held for 50 ms and its pair is not yet
  // stored. A second send that read right away would get an empty history, receive it 250 ms later
  // and overwrite the first pair.
  waitUntil([&] { return server_.requestsTo("/api/ai/chat").size() == 1u; });
  auto second = launch(assistant->send(AssistantMode::office, 7, QStringLiteral("ب"), {}));
  waitUntil([&] { return first->done && second->done; });
  ASSERT_TRUE(first->value && first->value->isSuccess());
  ASSERT_TRUE(second->value && second->value->isSuccess());
  // The complete list in this order shows that the second read came after the first pair was
  // stored.
  EXPECT_EQ(storedContents(), (QStringList{"أ", "reply 1", "ب", "reply 2"}));
}

// Saving replaces the server's whole list, so without a successful read the new pair can't be
// stored without losing older messages. The question is still answered, but there is no PUT and
// nothing is cached.
TEST_F(AssistantChatTest, AnUnreadableHistoryStillAnswersButLeavesTheServersCopy) {
  server_.onJson("GET", "/api/ai/conversations/7/messages", 500, Json{{"message", "down"}});
  server_.onJson("POST", "/api/ai/chat", 200, Json{{"data", {{"message", "جواب"}}}});
  auto assistant = useCases();
  const auto sent = runSync(assistant->send(AssistantMode::office, 7, QStringLiteral("سؤال"), {}));
  ASSERT_TRUE(sent.isSuccess());
  EXPECT_EQ(sent.data().conversationId, 7);
  EXPECT_EQ(sent.data().reply, QStringLiteral("جواب"));
  for (const RecordedRequest& request : server_.requests()) EXPECT_NE(request.method, QStringLiteral("PUT"));
  EXPECT_FALSE(assistant->cachedHistory(7));
}

TEST_F(AssistantChatTest, EachFileKeepsTheAddressOfItsOwnStoredCopy) {
  serveConversation();
  // Two addresses for the three files that are sent, so the last file has to end up without one.
  Json stored = Json::array({Json{{"url", "https://x/first"}}, Json{{"url", "https://x/second"}}});
  server_.onJson("POST", "/api/ai/chat", 200, Json{{"data", {{"message", "ok"}, {"attachments", stored}}}});
  auto handler = server_.handler;
  // The earlier handler is copied into the new one, since the assignment overwrites the original.
  // Giving no value for the chat path lets the registered answer with attachments through, while
  // the other paths behave as before.
  server_.handler = [handler](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    return request.path == "/api/ai/chat" ? std::nullopt : handler(request);
  };
  const QString contract = writeFile(QStringLiteral("contract.PDF"));
  const QString scan = writeFile(QStringLiteral("scan.jpg"));
  const QString extra = writeFile(QStringLiteral("extra.png"));
  auto assistant = useCases();
  // The missing file is listed first on purpose. Pairing addresses with the chosen files would
  // give contract.PDF the second address; pairing with the files actually sent gives it the first.
  ASSERT_TRUE(runSync(assistant->send(AssistantMode::office, 7, QStringLiteral("انظر"),
                                      {files_.filePath(QStringLiteral("gone.pdf")), contract, scan, extra}))
                  .isSuccess());
  const QList<ChatAttachment> files = assistant->cachedHistory(7)->at(0).attachments;
  ASSERT_EQ(files.size(), 3);
  // The name comes from the local file, as the server's entries have none, and the image flag fits
  // the file type: false for the PDF, true for the jpg and png.
  EXPECT_EQ(files[0], (ChatAttachment{QStringLiteral("https://x/first"), QStringLiteral("contract.PDF"), false}));
  EXPECT_EQ(files[1], (ChatAttachment{QStringLiteral("https://x/second"), QStringLiteral("scan.jpg"), true}));
  EXPECT_EQ(files[2], (ChatAttachment{std::nullopt, QStringLiteral("extra.png"), true}));
  // The stored message lists only the files with an address.
  EXPECT_EQ(history_[0]["attachments"].size(), 2u);
}

// The failed send hands no conversation id back to the caller, so a retry that again passes none
// creates a second conversation instead of reusing the first.
TEST_F(AssistantChatTest, AFailedFirstQuestionLeavesItsConversationAndTheNextSendMakesAnother) {
  int created = 0;
  server_.handler = [&created](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    // The counter goes up before it is added, so the two conversations get ids 61 and 62.
    if (request.path == "/api/ai/conversations")
      return CannedAnswer::json(200, Json{{"conversation", {{"id", 60 + ++created}}}});
    if (request.path == "/api/ai/chat") return CannedAnswer::json(422, Json{{"message", "مرفوض"}});
    return std::nullopt;
  };
  auto assistant = useCases();
  EXPECT_TRUE(runSync(assistant->send(AssistantMode::office, std::nullopt, QStringLiteral("س"), {})).isFailure());
  EXPECT_TRUE(runSync(assistant->send(AssistantMode::office, std::nullopt, QStringLiteral("س"), {})).isFailure());
  EXPECT_EQ(created, 2);
}

TEST_F(AssistantChatTest, AQuestionPastTheChatLimitIsANetworkFailure) {
  server_.on("POST", "/api/ai/chat", CannedAnswer::json(200, Json{{"data", {{"message", "late"}}}}, 1500));
  // The limit is cut to 200 ms against an answer held for 1500 ms, so the test need not wait out
  // the default limit.
  const auto sent = runSync(useCases(200)->send(AssistantMode::office, 7, QStringLiteral("س"), {}));
  ASSERT_TRUE(sent.isFailure());
  EXPECT_TRUE(sent.failure()->is<NetworkFailure>());
}

// Makes publish callable from a test, so sign-in states can be driven by hand without a real
// sign-in flow.
class SessionHolder : public AuthStateHolder {
 public:
  SessionHolder() : AuthStateHolder(AuthChecking{}) {}
  void set(AuthState state) { publish(std::move(state)); }
};

TEST_F(AssistantChatTest, DeletingAndSigningOutForgetCachedHistories) {
  serveConversation(Json::array({turn("user", "قديم")}));
  server_.onJson("DELETE", "/api/ai/conversations/7", 200, Json::object());
  auto assistant = useCases();
  SessionHolder session;
  // Connected before anything is cached. From here on, published states reach the assistant
  // through the session.
  assistant->clearOnSignOut(session);
  ASSERT_TRUE(runSync(assistant->messages(7)).isSuccess());
  ASSERT_TRUE(assistant->cachedHistory(7));
  // Only signing out clears the cache. A passing check of the session must not, or histories would
  // be lost while the user is still signed in.
  session.set(AuthChecking{});
  EXPECT_TRUE(assistant->cachedHistory(7));
  session.set(AuthSignedOut{});
  EXPECT_FALSE(assistant->cachedHistory(7));

  // Reading again refills the cache after the sign-out; without this the check after remove would
  // pass even if remove cleared nothing.
  ASSERT_TRUE(runSync(assistant->messages(7)).isSuccess());
  ASSERT_TRUE(runSync(assistant->remove(7)).isSuccess());
  EXPECT_FALSE(assistant->cachedHistory(7));
  server_.onJson("DELETE", "/api/ai/conversations/8", 404, Json{{"message", "x"}});
  const auto failed = runSync(assistant->remove(8));
  ASSERT_TRUE(failed.isFailure());
  // A refused delete is reported as a network failure even though the server answered with a
  // status, here 404.
  EXPECT_TRUE(failed.failure()->is<NetworkFailure>());
}

}  // namespace corvel::testing::assistant_chat_tests
