// The judicial lists as the workspace host reaches them: the registry's judicial use cases, the
// row sources of "judicial" and "judicialAgendas", and the host's details and add-agenda bindings.

#include <gtest/gtest.h>

#include "corvel/app/feature_rows.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"
#include "corvel/features/workspace/presentation/judicial_bindings.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::runSync;

// Paths as the test server sees them, including the "/api" prefix of the client's base address.
const QString kCircuits = QStringLiteral("/api/judicial-distributions");
const QString kDetails = QStringLiteral("/api/judicial-distributions/details");
const QString kAgendas = QStringLiteral("/api/judicial-agendas");
const QString kAdd = QStringLiteral("/api/judicial-agendas/add");

// Keys are returned in iteration order, so comparing the result checks the order of a row's fields
// as well as their presence.
std::vector<std::string> keysOf(const Json& row) {
  std::vector<std::string> keys;
  for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The message a host callback failed with; a test failure when it did not fail that way.
template <typename T>
QString workspaceFailureOf(QCoro::Task<T>&& task) {
  // The specific handler comes first, so the general one is left with failures of another kind.
  // Those, and a task that succeeds, mark the test as failed and give an empty string, so the
  // caller's comparison with a sentence fails too.
  try {
    runSync(std::move(task));
  } catch (const WorkspaceActionException& e) {
    return e.message();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not a workspace failure: " << e.what();
    return {};
  }
  ADD_FAILURE() << "no failure";
  return {};
}

class JudicialHostTest : public testing::NetworkTest {
 protected:
  // Dependencies are registered in the shared registry, which the row sources and host bindings
  // under test work through, and the sign-in follows once they are there.
  void SetUp() override {
    NetworkTest::SetUp();
    setupDependencies(di::Registry::instance());
    signIn(QStringLiteral("lawyer-token"));
  }

  int storedCircuits() {
    // Counts the table directly, so a check on stored circuits does not depend on the row source
    // being tested.
    return sql::scalar(DbManager::globalDb(), QStringLiteral("SELECT COUNT(*) FROM judicial_distributions"))->toInt();
  }
};

// Uses a registry of its own, apart from the shared instance. The two repositories must not be
// registered as entries in their own right, and two lookups must give the same use-case object.
TEST(JudicialRegistry, HoldsOneLazyJudicialUseCases) {
  di::Registry registry;
  setupDependencies(registry);
  ASSERT_TRUE(registry.isRegistered<JudicialUseCases>());
  EXPECT_FALSE(registry.isRegistered<JudicialDistributionsRepository>());
  EXPECT_FALSE(registry.isRegistered<JudicialAgendasRepository>());
  EXPECT_EQ(registry.get<JudicialUseCases>(), registry.get<JudicialUseCases>());
}

TEST_F(JudicialHostTest, CircuitRowsAreSavedFirstThenLiveWithTheCardKeysInOrder) {
  EXPECT_TRUE(runSync(featureSavedRows(QStringLiteral("judicial"))).isEmpty());
  // The first circuit is sent with its keys out of order and most of them missing, so the sixteen
  // keys checked below must come from the row builder and not from the answer.
  server_.onJson("GET", kCircuits, 200,
                 {{"status", true},
                  {"data", Json::array({{{"qualitative_jurisdiction", "مدني"}, {"court_name", "محكمة طنطا"}, {"id", 3}},
                                        {{"id", 8}, {"court_name", "محكمة الجيزة"}, {"week", 2}}})}});
  const QList<Json> live = runSync(featureRows(QStringLiteral("judicial")));
  ASSERT_EQ(live.size(), 2);
  const std::vector<std::string> cardKeys{"id", "court_number", "court_type", "case_type", "meeting_days", "court_name",
                                          "week", "role", "meeting_place", "court_degree", "judge_name", "updated_at",
                                          "hall_number", "period", "numeric_jurisdiction", "qualitative_jurisdiction"};
  EXPECT_EQ(keysOf(live[0]), cardKeys);
  // The number 2 is turned into the text "2", and a field the server did not send is present as
  // null.
  EXPECT_EQ(live[1]["week"], "2");
  EXPECT_TRUE(live[1]["role"].is_null());
  const QList<Json> saved = runSync(featureSavedRows(QStringLiteral("judicial")));
  ASSERT_EQ(saved.size(), 2);
  // Comparing the dumps covers values and key order together, so a stored row has to read back
  // exactly as it was shown live.
  EXPECT_EQ(saved[0].dump(), live[0].dump());
}

TEST_F(JudicialHostTest, AgendaRowsAreSavedFirstThenLiveWithTheirSixKeys) {
  EXPECT_TRUE(runSync(featureSavedRows(QStringLiteral("judicialAgendas"))).isEmpty());
  server_.onJson("GET", kAgendas, 200,
                 {{"success", true}, {"data", Json::array({{{"link", "t.me/x"}, {"id", 2}, {"name", "رول الجنايات"}}})}});
  const QList<Json> live = runSync(featureRows(QStringLiteral("judicialAgendas")));
  ASSERT_EQ(live.size(), 1);
  EXPECT_EQ(keysOf(live[0]), (std::vector<std::string>{"id", "name", "link", "type", "created_at", "updated_at"}));
  // The answer holds no type, so this value is the default given to an agenda without one.
  EXPECT_EQ(live[0]["type"], "عام");
  EXPECT_EQ(runSync(featureSavedRows(QStringLiteral("judicialAgendas"))).at(0).dump(), live[0].dump());
}

// A row whose details must not be requested, with the screen it is opened from; name becomes the
// test's name.
struct UnaskedDetails {
  const char* name;
  const char* screen;
  Json row;
};

// WithParamInterface adds just the parameter: the fixture already derives from the GoogleTest
// base, and TestWithParam would bring in that base a second time.
class UnaskedDetailsTest : public JudicialHostTest, public ::testing::WithParamInterface<UnaskedDetails> {};

TEST_P(UnaskedDetailsTest, AnswerTheRowWithoutARequest) {
  const Json row = GetParam().row;
  EXPECT_EQ(runSync(workspaceRecordDetails(QString::fromUtf8(GetParam().screen), row)).dump(), row.dump());
  // The server must have seen no request at all, so this also relies on the fixture's set-up
  // sending none.
  EXPECT_TRUE(server_.requests().empty());
}

// Details need the "judicial" screen and a whole-number id. A word, 4.5 and a missing id each fail
// that, and the last case has a usable id but the wrong screen.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnaskedDetailsTest,
    ::testing::Values(UnaskedDetails{"TextId", "judicial", {{"id", "دائرة"}, {"court_name", "أ"}}},
                      UnaskedDetails{"RealId", "judicial", {{"id", 4.5}}},
                      UnaskedDetails{"NoId", "judicial", {{"court_name", "أ"}}},
                      UnaskedDetails{"OtherScreen", "judicialAgendas", {{"id", 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JudicialHostTest, DetailsAreMergedOverTheRowWhereTheyHoldAValue) {
  server_.onJson("GET", kDetails, 200,
                 {{"status", true},
                  {"data", {{"id", 4}, {"court_name", "محكمة القاهرة الجديدة"}, {"judge_name", "أحمد"}, {"notes", "  "}}}});
  // The id is the text "4" here, which still counts as a number and is sent as the query value
  // "4", unlike the non-numeric text id in the cases above.
  const Json row{{"id", "4"}, {"court_name", "محكمة القاهرة"}, {"court_number", "3"}, {"notes", "من الصف"}};
  const Json merged = runSync(workspaceRecordDetails(QStringLiteral("judicial"), row));
  EXPECT_EQ(server_.requestsTo(kDetails).at(0).query.queryItemValue(QStringLiteral("id")), QStringLiteral("4"));
  EXPECT_EQ(merged["court_name"], "محكمة القاهرة الجديدة");
  EXPECT_EQ(merged["judge_name"], "أحمد");
  EXPECT_EQ(merged["court_number"], "3");  // the details sent none: the row's value stays
  // The details hold only blanks for the notes, which counts as no value, so they must not
  // overwrite the row's text.
  EXPECT_EQ(merged["notes"], "من الصف");
  // The id from the details replaces the row's text "4" with the number 4.
  EXPECT_EQ(merged["id"], 4);
}

TEST_F(JudicialHostTest, DetailsWithoutFieldsLeaveTheRowAsItWas) {
  // An answer holding nothing but the id adds nothing, so the row must come back identical, with
  // no extra null keys and no change of order.
  server_.onJson("GET", kDetails, 200, {{"status", true}, {"data", {{"id", 4}}}});
  const Json row{{"id", 4}, {"court_name", "محكمة القاهرة"}, {"case_type", "مدني"}};
  EXPECT_EQ(runSync(workspaceRecordDetails(QStringLiteral("judicial"), row)).dump(), row.dump());
}

TEST_F(JudicialHostTest, ACircuitGoneFromTheServerAnswersItsRowAndLeavesTheList) {
  server_.onJson("GET", kCircuits, 200, {{"status", true}, {"data", Json::array({{{"id", 4}, {"court_name", "أ"}}})}});
  // The list is loaded first so that the circuit is in the table; without it the later count of 0
  // would prove nothing.
  runSync(featureRows(QStringLiteral("judicial")));
  ASSERT_EQ(storedCircuits(), 1);
  // A 404 means the circuit no longer exists: its stored copy is removed, but the open row is
  // still answered so the caller has something to show.
  server_.onJson("GET", kDetails, 404, {{"message", "غير موجود"}});
  const Json row{{"id", 4}, {"court_name", "أ"}};
  EXPECT_EQ(runSync(workspaceRecordDetails(QStringLiteral("judicial"), row)).dump(), row.dump());
  EXPECT_EQ(storedCircuits(), 0);
  // A server error must be absorbed in the same way, giving the row back without an exception.
  server_.handler = [](const testing::RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(500, {{"message", "عطل"}});
  };
  EXPECT_EQ(runSync(workspaceRecordDetails(QStringLiteral("judicial"), row)).dump(), row.dump());
}

TEST_F(JudicialHostTest, AddFailuresReachTheDialogAsTheirSentence) {
  // A blank name is refused before anything is sent. The request log is checked right after this
  // call, because the later steps do reach the server.
  EXPECT_EQ(workspaceFailureOf(workspaceAddJudicialAgenda(QStringLiteral(" "), QStringLiteral("t.me/x"))),
            QStringLiteral("يرجى ملء كافة الحقول"));
  EXPECT_TRUE(server_.requests().empty());

  // Status 200 alone does not mean the agenda was added; "success": false without a message gives
  // the fixed fallback sentence.
  server_.onJson("POST", kAdd, 200, {{"success", false}});
  EXPECT_EQ(workspaceFailureOf(workspaceAddJudicialAgenda(QStringLiteral("اسم"), QStringLiteral("t.me/x"))),
            QStringLiteral("Failed to add agenda"));

  server_.handler = [](const testing::RecordedRequest&) -> std::optional<CannedAnswer> {
    // An HTML page with status 200 stands for an answer that is not JSON, and it gets a sentence
    // of its own instead of a parser error.
    return CannedAnswer{200, "<html></html>", {{"Content-Type", "text/html"}}};
  };
  EXPECT_EQ(workspaceFailureOf(workspaceAddJudicialAgenda(QStringLiteral("اسم"), QStringLiteral("t.me/x"))),
            QStringLiteral("استجابة غير صالحة من الخادم"));

  // The connection failure comes last because pointAt moves the client away from the test server
  // for the rest of the test.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  EXPECT_EQ(workspaceFailureOf(workspaceAddJudicialAgenda(QStringLiteral("اسم"), QStringLiteral("t.me/x"))),
            QStringLiteral("فشل الاتصال بالخادم، يرجى التحقق من الإنترنت"));
}

TEST_F(JudicialHostTest, AnAcceptedAgendaCompletesTheBinding) {
  server_.onJson("POST", kAdd, 200, {{"success", true}, {"data", {{"id", 7}, {"name", "اسم"}, {"link", "t.me/x"}}}});
  EXPECT_NO_THROW(runSync(workspaceAddJudicialAgenda(QStringLiteral("اسم"), QStringLiteral("t.me/x"))));
  // No list was requested in this test, so the one saved row can only come from the accepted add.
  EXPECT_EQ(runSync(featureSavedRows(QStringLiteral("judicialAgendas"))).size(), 1);
}

}  // namespace
}  // namespace corvel
