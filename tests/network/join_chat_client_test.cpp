/*
 * Tests how the client reads the join chat's script and submits the answers, from the use cases
 * and repository down to the HTTP request. LoopbackManager notes the address the client asked for
 * while the request itself lands on the local test server, so tests can check both the intended
 * host and what was sent. A test sets answer_ before it makes a call. The tests also fix which
 * malformed input reads as empty and which makes the call fail.
 */
#include <gtest/gtest.h>

#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace join_chat_client_test {

using testing::LoopbackManager;
using testing::NetworkTest;
using testing::runSync;

const QString kJoinAddress = QStringLiteral("https://platform.corvel.example/api/delegation/join");
const QString kJoinPath = QStringLiteral("/api/delegation/join");

// Wraps data in the envelope of a successful answer. Refusals and broken envelopes are written out
// in the tests.
Json ok(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }

class JoinChatClientTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    // Without this the requests would go to the platform's address instead of the test server.
    ApiHelper::setNetworkManagerForTesting(&manager_);
    signIn(QStringLiteral("tok-j"));
    // Every request to the join address gets the answer the test set last.
    server_.handler = [this](const testing::RecordedRequest& request) -> std::optional<testing::CannedAnswer> {
      if (request.path != kJoinPath) return std::nullopt;
      // Read when a request arrives, so a test changes the answer by assigning answer_ and leaves
      // the handler alone.
      return testing::CannedAnswer::json(200, answer_);
    };
  }

  // Makes a new use case and repository for each call, so no call depends on an object used by an
  // earlier one.
  ApiResult<JoinChatScriptModel> script(const Json& answer) {
    answer_ = answer;
    return runSync(GetJoinChatScript(std::make_shared<JoinChatRepository>()).call());
  }

  // server_ belongs to the base class and therefore exists by the time its port is asked for here.
  LoopbackManager manager_{server_.port()};
  Json answer_;
};

TEST_F(JoinChatClientTest, ReadsTheScriptFromTheCooperationHostKeepingTheServersOrder) {
  // Keys out of alphabetical order: a sorting reader would put "zeta" first.
  const Json data = Json::parse(R"({
    "texts": {"chat.join.welcome": "أهلاً", "chat.join.back": null, "a.number": 5},
    "menus": {
      "zeta": [{"number": "3", "title": "ثالث", "body": "نص", "action": "menu:about"}, "skip me", 7],
      "main": [{"number": 2.5, "title": "t"}, {"number": 2.0}, {"number": "x"}, {"number": 4}],
      "empty": null
    },
    "questions": [
      {"field": "name", "prompt": "اسمك؟", "hint": "ثلاثي", "required": false},
      {"field": "phone", "type": "phone", "required": "false"},
      {"field": "a", "required": 0, "type": null}, {"field": "b", "required": null}, {"field": "c"}, "x"
    ],
    "prefill": {"phone": "01012345678"},
    "has_open_request": true
  })");
  const ApiResult<JoinChatScriptModel> result = script(ok(data));

  ASSERT_TRUE(result.isSuccess()) << result.failure()->message().toStdString();
  ASSERT_EQ(manager_.originalUrls.size(), 1);
  EXPECT_EQ(manager_.originalUrls[0].toString(), kJoinAddress);
  EXPECT_TRUE(server_.requests().front().query.isEmpty());

  const JoinChatScriptModel& s = result.data();
  // A null text becomes an empty string and the number 5 becomes "5"; neither entry is dropped.
  EXPECT_EQ(s.texts.entries(), (QList<OrderedTexts::Entry>{
                                   {"chat.join.welcome", "أهلاً"}, {"chat.join.back", ""}, {"a.number", "5"}}));
  EXPECT_EQ(s.text(QStringLiteral("chat.join.welcome")), QStringLiteral("أهلاً"));
  EXPECT_EQ(s.text(QStringLiteral("missing")), QString());
  // The menu whose value is null counts too: it is kept, without nodes.
  ASSERT_EQ(s.menus.size(), 3);
  EXPECT_EQ(s.menus[0].key, QStringLiteral("zeta"));
  EXPECT_EQ(s.menus[1].key, QStringLiteral("main"));
  EXPECT_TRUE(s.menus[2].nodes.isEmpty());
  ASSERT_EQ(s.menus[0].nodes.size(), 1);  // the text and the number are skipped
  EXPECT_EQ(s.menus[0].nodes[0], (JoinChatNodeModel{3, "ثالث", "نص", "menu:about"}));
  // A number that cannot be read as an integer turns into 0 and its node stays. So 2.5, 2.0 and
  // "x" give 0, and 4 stays 4, while the string "3" in the other menu was read as 3.
  QList<qint64> numbers;
  for (const JoinChatNodeModel& node : s.menus[1].nodes) numbers.append(node.number);
  EXPECT_EQ(numbers, (QList<qint64>{0, 0, 0, 4}));

  // A question is optional only when required is the boolean false. The string "false", 0, null
  // and a missing key all leave it required. A missing or null type reads as "text", and the sixth
  // entry, a bare string, is skipped.
  QList<bool> required;
  QStringList types;
  for (const JoinChatQuestionModel& q : s.questions) {
    required.append(q.required);
    types.append(q.type);
  }
  EXPECT_EQ(required, (QList<bool>{false, true, true, true, true}));
  EXPECT_EQ(types, (QStringList{"text", "phone", "text", "text", "text"}));
  EXPECT_EQ(s.questions[0], (JoinChatQuestionModel{"name", "اسمك؟", "ثلاثي", "text", false}));
  EXPECT_EQ(s.prefill.value(QStringLiteral("phone")), QStringLiteral("01012345678"));
  EXPECT_TRUE(s.hasOpenRequest);
}

// The outer containers are read leniently, but a menu that is text or a questions value that is an
// object fails the whole script.
TEST_F(JoinChatClientTest, MapsOfTheWrongKindReadEmptyButAWrongMenuOrQuestionListFails) {
  const ApiResult<JoinChatScriptModel> lenient =
      script(ok({{"texts", Json::array({"a"})}, {"menus", "x"}, {"prefill", 3}, {"has_open_request", "true"}}));
  ASSERT_TRUE(lenient.isSuccess());
  EXPECT_TRUE(lenient.data().texts.isEmpty());
  EXPECT_TRUE(lenient.data().menus.isEmpty());
  EXPECT_TRUE(lenient.data().prefill.isEmpty());
  EXPECT_TRUE(lenient.data().questions.isEmpty());
  // The string "true" is not taken for the boolean.
  EXPECT_FALSE(lenient.data().hasOpenRequest);

  for (const Json& data : {Json{{"menus", {{"main", "not a list"}}}}, Json{{"questions", {{"field", "name"}}}}}) {
    server_.clearRequests();
    const ApiResult<JoinChatScriptModel> failed = script(ok(data));
    ASSERT_TRUE(failed.isFailure()) << data.dump();
    // A script that cannot be read gives an UnknownFailure, whereas a refusal in the envelope
    // gives a ServerFailure.
    EXPECT_TRUE(failed.failure()->is<UnknownFailure>());
    EXPECT_FALSE(failed.failure()->message().isEmpty());
  }
}

// The answers all arrive with status 200, so the envelope alone decides. success has to be the
// boolean true and data an object; the fourth row fails on the string "true" alone. The message is
// the server's own if there is one, with the number 12 read as "12", and otherwise a default text.
// An answer that is no object has its own default.
TEST_F(JoinChatClientTest, ARefusedOrMalformedScriptAnswerGivesTheServersMessage) {
  struct Row {
    Json answer;
    const char* message;
  };
  const Row rows[] = {
      {Json{{"success", false}, {"message", "مغلق"}}, "مغلق"},
      {Json{{"success", false}}, "فشل العملية"},
      {Json{{"success", true}, {"data", Json::array()}}, "فشل العملية"},
      {Json{{"success", "true"}, {"data", Json::object()}, {"message", 12}}, "12"},
      {Json::array(), "استجابة غير صالحة"},
  };
  for (const Row& row : rows) {
    const ApiResult<JoinChatScriptModel> result = script(row.answer);
    ASSERT_TRUE(result.isFailure()) << row.answer.dump();
    EXPECT_TRUE(result.failure()->is<ServerFailure>());
    EXPECT_EQ(result.failure()->message(), QString::fromUtf8(row.message)) << row.answer.dump();
  }
}

TEST_F(JoinChatClientTest, SubmitPostsTheAnswersInFirstAnswerOrder) {
  answer_ = ok({{"status", "ok"}});
  JoinAnswers answers;
  answers.set(QStringLiteral("residence"), QStringLiteral("القاهرة"));
  answers.set(QStringLiteral("name"), QStringLiteral("منى"));
  answers.set(QStringLiteral("residence"), QStringLiteral("الجيزة"));  // answered again: keeps its place
  const ApiResult<JoinSubmitResult> result = runSync(SubmitJoinRequest(std::make_shared<JoinChatRepository>()).call(answers));

  ASSERT_TRUE(result.isSuccess());
  ASSERT_EQ(server_.requests().size(), 1u);
  const testing::RecordedRequest& got = server_.requests().front();
  EXPECT_EQ(got.method, QStringLiteral("POST"));
  EXPECT_EQ(manager_.originalUrls[0].toString(), kJoinAddress);
  EXPECT_EQ(got.header("Authorization"), "Bearer tok-j");
  // Compared as text because the order of the keys matters here, and comparing parsed objects
  // could miss it.
  EXPECT_EQ(QString::fromUtf8(got.body), QStringLiteral(R"({"residence":"الجيزة","name":"منى"})"));

  // Cleared so that front() is the next request. Submitting no answers must still send an empty
  // object.
  server_.clearRequests();
  runSync(JoinChatRepository().submit(JoinAnswers()));
  EXPECT_EQ(server_.requests().front().body, QByteArray("{}"));
}

// Two results are kept apart: whether the call succeeded and whether the request was accepted.
// With success true and the status "pending", the call succeeds but ok is false, and the message
// is still passed on. Missing data, data that is text and the status "OK" in capitals also give ok
// false without failing the call.
TEST_F(JoinChatClientTest, SubmitIsOkOnlyForAStatusOkAndKeepsTheMessage) {
  struct Row {
    Json answer;
    bool success;
    bool ok;
    const char* message;
  };
  const Row rows[] = {
      {Json{{"success", true}, {"data", {{"status", "ok"}}}, {"message", "تم"}}, true, true, "تم"},
      {Json{{"success", true}}, true, false, ""},
      {Json{{"success", true}, {"data", {{"status", "pending"}}}, {"message", "قيد المراجعة"}}, true, false, "قيد المراجعة"},
      {Json{{"success", true}, {"data", {{"status", "OK"}}}}, true, false, ""},
      {Json{{"success", true}, {"data", "ok"}}, true, false, ""},
      {Json{{"success", false}, {"message", "عندك طلب مفتوح"}}, false, false, "عندك طلب مفتوح"},
      {Json{{"success", false}}, false, false, "فشل العملية"},
      {Json("ok"), false, false, "استجابة غير صالحة"},
  };
  for (const Row& row : rows) {
    answer_ = row.answer;
    const ApiResult<JoinSubmitResult> result = runSync(JoinChatRepository().submit(JoinAnswers()));
    // Ends the test on a mismatch, since the branches below read data() or failure() according to
    // the expected outcome.
    ASSERT_EQ(result.isSuccess(), row.success) << row.answer.dump();
    if (row.success) {
      EXPECT_EQ(result.data().ok, row.ok) << row.answer.dump();
      EXPECT_EQ(result.data().message, QString::fromUtf8(row.message));
    } else {
      EXPECT_TRUE(result.failure()->is<ServerFailure>());
      EXPECT_EQ(result.failure()->message(), QString::fromUtf8(row.message));
    }
  }
}

}  // namespace join_chat_client_test
}  // namespace corvel
