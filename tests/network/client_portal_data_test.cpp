/*
 * Checks how the client's home and cases answers become one snapshot, and how the cubit loads it,
 * falls back to stored copies and ignores late results. A table of JSON pairs goes straight
 * through the repository's static reader with no server. The other tests run against a local
 * server with the date fixed in March 2025, which decides the home path. Home is read first and
 * cases only after it succeeds; a test of the fallback must first store copies through one good
 * load.
 */
#include <gtest/gtest.h>

#include "corvel/features/client_portal/presentation/client_portal_cubit.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using client_portal::ClientOffice;
using client_portal::ClientPortalError;
using client_portal::ClientPortalLoaded;
using client_portal::ClientPortalLoading;
using client_portal::ClientPortalSnapshot;
using testing::CannedAnswer;
using testing::closedPort;
using testing::NetworkTest;
using testing::runSync;
using testing::waitUntil;

// The parse result is used without a check, so the text must be valid JSON.
Json parsed(const char* text) { return *json::parse(QByteArray(text)); }

struct SnapshotCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  const char* home;
  const char* cases;
  std::function<void(const ClientPortalSnapshot&)> check;
};

class PortalReaders : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(PortalReaders, ReadOddAnswersAsEmptyOrAbsent) {
  const SnapshotCase& c = GetParam();
  GetParam().check(ClientPortalRepository::snapshot(parsed(c.home), parsed(c.cases)));
}

// The count rows show the order of trust: a usable client_cases_count wins even over an empty
// list, so " 12 " gives 12, 7.9 is cut to 7 and 1e30 stops at the largest qint64. When it is
// missing or not numeric, as with "many", the number of case rows is used.
INSTANTIATE_TEST_SUITE_P(
    Table, PortalReaders,
    ::testing::Values(
        SnapshotCase{"HomeDataNotAMap", R"({"data":[1,2]})", R"({"data":[{"case_title":"a"},{},7,"x"]})",
                     [](const ClientPortalSnapshot& s) {
                       // A list where an object is expected leaves office and sessions empty but
                       // does not spoil the cases, which come from the other answer. Of its four
                       // entries, 7 and "x" are dropped and the empty object is kept, so the count
                       // falls back to 2.
                       EXPECT_EQ(s.office, ClientOffice{});
                       EXPECT_TRUE(s.sessions.isEmpty());
                       ASSERT_EQ(s.cases.size(), 2);  // non-map rows are skipped
                       EXPECT_EQ(s.casesCount, 2);
                       EXPECT_EQ(s.cases[1].title, QStringLiteral("قضية"));
                     }},
        SnapshotCase{"CountAsWholeNumberText", R"({"data":{"client_cases_count":" 12 "}})", R"({"data":[]})",
                     [](const ClientPortalSnapshot& s) { EXPECT_EQ(s.casesCount, 12); }},
        SnapshotCase{"CountNotNumeric", R"({"data":{"client_cases_count":"many"}})", R"({"data":[{}]})",
                     [](const ClientPortalSnapshot& s) { EXPECT_EQ(s.casesCount, 1); }},
        SnapshotCase{"CountRealTruncated", R"({"data":{"client_cases_count":7.9}})", R"({"data":[]})",
                     [](const ClientPortalSnapshot& s) { EXPECT_EQ(s.casesCount, 7); }},
        SnapshotCase{"CountHugeSaturates", R"({"data":{"client_cases_count":1e30}})", R"({"data":[]})",
                     [](const ClientPortalSnapshot& s) { EXPECT_EQ(s.casesCount, std::numeric_limits<qint64>::max()); }},
        SnapshotCase{"CasesNotAList", R"({"data":{}})", R"({"data":{"case_title":"x"}})",
                     [](const ClientPortalSnapshot& s) {
                       // A single case object in place of a list is not taken as one case.
                       EXPECT_TRUE(s.cases.isEmpty());
                       EXPECT_EQ(s.casesCount, 0);
                     }},
        SnapshotCase{"SessionFields",
                     R"({"data":{"client_upcoming_sessions":[
                         {"session_title":"  ","outcome":"تأجيل","is_expert":1,"session_date":"null"},
                         {"session_title":"ب","decision":"حكم","outcome":"x","is_expert":"true","session_time":10},
                         {"is_expert":true}]}})",
                     R"({"data":[]})",
                     [](const ClientPortalSnapshot& s) {
                       ASSERT_EQ(s.sessions.size(), 3);
                       // A blank title gets the default word, and the outcome stands in for the
                       // missing decision. The date text "null" counts as absent.
                       EXPECT_EQ(s.sessions[0].title, QStringLiteral("جلسة"));
                       EXPECT_EQ(s.sessions[0].decision, QStringLiteral("تأجيل"));
                       EXPECT_FALSE(s.sessions[0].date.has_value());
                       // Only a JSON true makes an expert session: neither the number 1 here nor
                       // the text "true" in the next row does.
                       EXPECT_FALSE(s.sessions[0].isExpert);
                       // With both present, decision wins over outcome.
                       EXPECT_EQ(s.sessions[1].decision, QStringLiteral("حكم"));
                       // A number is accepted where text is expected and becomes its digits.
                       EXPECT_EQ(s.sessions[1].time, QStringLiteral("10"));
                       EXPECT_FALSE(s.sessions[1].isExpert);
                       EXPECT_TRUE(s.sessions[2].isExpert);
                     }},
        SnapshotCase{"OfficeNameFallsBackToName",
                     R"({"data":{"office_info":{"office_name":"  ","name":" مكتب النور ","lawyer_name":null,"phone":0}}})",
                     R"({})",
                     [](const ClientPortalSnapshot& s) {
                       // A blank office_name counts as missing, so name is used, trimmed.
                       EXPECT_EQ(s.office.officeName, QStringLiteral("مكتب النور"));
                       EXPECT_FALSE(s.office.lawyerName.has_value());
                       // Zero is a value and not an absence: it is kept as the text "0".
                       EXPECT_EQ(s.office.phone, QStringLiteral("0"));
                     }},
        SnapshotCase{"CaseFieldsByServerKeys",
                     R"({"data":{}})",
                     R"({"data":[{"case_title":"ت","case_namber":"12/2024","court_degree_type":"استئناف",
                         "court":"م","champer":"د","judge":"ق","clint_Subject":"مدعي","Opponent":"خ",
                         "next_date":"2025-04-01","pirev_date":"2025-02-01","outcome":"ت","status":"null"}]})",
                     [](const ClientPortalSnapshot& s) {
                       ASSERT_EQ(s.cases.size(), 1);
                       const client_portal::ClientCase& c = s.cases[0];
                       // The odd spellings in the JSON, such as case_namber, champer,
                       // clint_Subject and pirev_date, are the keys the reader looks for.
                       // Correcting one on only one side would leave its field empty.
                       EXPECT_EQ(c.caseNumber, QStringLiteral("12/2024"));
                       EXPECT_EQ(c.chamber, QStringLiteral("د"));
                       EXPECT_EQ(c.clientCapacity, QStringLiteral("مدعي"));
                       EXPECT_EQ(c.opponent, QStringLiteral("خ"));
                       EXPECT_EQ(c.previousDate, QStringLiteral("2025-02-01"));
                       EXPECT_EQ(c.lastDecision, QStringLiteral("ت"));
                       EXPECT_FALSE(c.status.has_value());
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

Json homeBody(int count) {
  Json body = parsed(R"({"data":{"office_info":{"office_name":"مكتب"},"client_upcoming_sessions":[]}})");
  // The count is what tells one answer from another, so a test can see whose data is on screen.
  body["data"]["client_cases_count"] = count;
  return body;
}

class ClientPortalDataTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
  }

  std::shared_ptr<const ClientPortalUseCases> useCases() {
    // Each call builds a new repository, so the cubit under test shares no instance with the load
    // that stored the copies.
    return std::make_shared<ClientPortalUseCases>(std::make_shared<const ClientPortalRepository>(portalClock_));
  }

  // Stores copies of both answers through one live load.
  void storeCopies(int count) {
    server_.onJson("GET", kHome, 200, homeBody(count));
    server_.onJson("GET", "/api/client/cases", 200, parsed(R"({"data":[{"case_title":"قضية محفوظة"}]})"));
    // ASSERT needs a function that returns void, and on failure it leaves only this helper: the
    // calling test goes on.
    ASSERT_TRUE(runSync(useCases()->load(ApiMode::saveCopies)).isSuccess());
  }

  static qint64 countOf(const ClientPortalCubit& cubit) {
    const auto* loaded = std::get_if<ClientPortalLoaded>(&cubit.state());
    // -1 stands for any state other than loaded and cannot be mistaken for a count used in these
    // tests.
    return loaded ? loaded->snapshot.casesCount : -1;
  }

  // Must match the year and month of the fixed clock below. The month is written 3, not 03.
  const QString kHome = QStringLiteral("/api/home/2025/3");
  std::shared_ptr<FixedClock> portalClock_ = std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
};

TEST_F(ClientPortalDataTest, ReadsHomeOfTheMonthUnpaddedThenCases) {
  server_.onJson("GET", kHome, 200, homeBody(4));
  server_.onJson("GET", "/api/client/cases", 200, parsed(R"({"data":[{"case_title":"أ"}]})"));
  const auto result = runSync(useCases()->load());
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().casesCount, 4);
  EXPECT_EQ(result.data().cases.value(0).title, QStringLiteral("أ"));
  // The exact number and order matter: one home read, then one cases read.
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(server_.requests()[0].path, kHome);
  EXPECT_EQ(server_.requests()[1].path, QStringLiteral("/api/client/cases"));
}

TEST_F(ClientPortalDataTest, FailedHomeReadSendsNoCasesRead) {
  // No route is set for cases, and none is needed, since the failed home read ends the load.
  server_.onJson("GET", kHome, 500, parsed(R"({"message":"x"})"));
  const auto result = runSync(useCases()->load());
  EXPECT_TRUE(result.isFailure());
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/client/cases")).empty());
}

TEST_F(ClientPortalDataTest, StoredCopiesOfflineGiveLoadedWithoutError) {
  storeCopies(3);
  // Nothing listens on this port, so both reads fail without an answer and only the stored copies
  // can supply the 3.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  ClientPortalCubit cubit(useCases());
  int errors = 0;
  // Counts errors at each published state, so one that showed briefly before the stored data would
  // be caught too.
  QObject::connect(&cubit, &StateHolder::stateChanged, [&] { errors += std::holds_alternative<ClientPortalError>(cubit.state()); });
  runSync(cubit.load());
  EXPECT_EQ(countOf(cubit), 3);
  EXPECT_EQ(errors, 0);
}

TEST_F(ClientPortalDataTest, FailedLiveAnswerAndFailedRefreshKeepTheData) {
  storeCopies(3);
  // Replaces the good home answer. Here the server does reply, but with an error status, and the
  // stored copy is used just as it is offline.
  server_.onJson("GET", kHome, 500, parsed(R"({"message":"x"})"));
  ClientPortalCubit cubit(useCases());
  runSync(cubit.load());
  EXPECT_EQ(countOf(cubit), 3);
  runSync(cubit.load());  // the refresh fails again: nothing changes on screen
  EXPECT_EQ(countOf(cubit), 3);
}

TEST_F(ClientPortalDataTest, NothingStoredAndFailureGivesTheArabicMessage) {
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  ClientPortalCubit cubit(useCases());
  runSync(cubit.load());
  const auto* error = std::get_if<ClientPortalError>(&cubit.state());
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->message.isEmpty());
  // The message is meant for the user, so the raw name of an error type must not appear in it.
  EXPECT_FALSE(error->message.contains(QStringLiteral("Exception")));
}

TEST_F(ClientPortalDataTest, OlderLoadFinishingLastPublishesNothing) {
  server_.onJson("GET", "/api/client/cases", 200, parsed(R"({"data":[]})"));
  int homeReads = 0;
  server_.handler = [&](const testing::RecordedRequest& request) -> std::optional<CannedAnswer> {
    // Leaves the cases path to the answer set above; only home reads are counted and delayed.
    if (request.path != kHome) return std::nullopt;
    ++homeReads;
    // The first load's answer comes late and carries an old count.
    return homeReads <= 1 ? CannedAnswer::json(200, homeBody(1), 600) : CannedAnswer::json(200, homeBody(2));
  };
  ClientPortalCubit cubit(useCases());
  auto first = testing::launch(cubit.load());
  // Without this wait the second load could reach the server first and take the slow answer meant
  // for the older one.
  waitUntil([&] { return homeReads >= 1; });
  runSync(cubit.load());
  EXPECT_EQ(countOf(cubit), 2);
  // The late answer with count 1 has now arrived and its load has ended, so an unchanged 2 shows
  // that it was dropped and not merely still pending.
  waitUntil([&] { return first->done; });
  EXPECT_EQ(countOf(cubit), 2);
}

TEST_F(ClientPortalDataTest, ClosedHolderTakesNoLateResult) {
  // The 200 ms delay keeps the load in flight while the cubit is closed.
  server_.on("GET", kHome, CannedAnswer::json(200, homeBody(5), 200));
  server_.onJson("GET", "/api/client/cases", 200, parsed(R"({"data":[]})"));
  ClientPortalCubit cubit(useCases());
  auto running = testing::launch(cubit.load());
  cubit.close();
  // The load still runs to its end after close(); its result is not published, so the state stays
  // at loading.
  waitUntil([&] { return running->done; });
  EXPECT_TRUE(std::holds_alternative<ClientPortalLoading>(cubit.state()));
}

}  // namespace
}  // namespace corvel
