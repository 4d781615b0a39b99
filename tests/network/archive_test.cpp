/*
 * Follows archiving and restoring from the list actions down to the HTTP request, the outbox and
 * the local tables. An archive request the server accepts goes out at once, one that gets no
 * answer is queued, and one that is refused leaves rows and outbox as they were; in the first two
 * cases the local row goes and the notices fire. ArchiveTest supplies the repository, the use
 * cases and the recorded notices, while ArchiveActions adds id checks and page messages on top.
 * Later tests cover permission, the archived list and how a record becomes a title and subtitle.
 */
#include <gtest/gtest.h>

#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "tests/database/account_store_fixture.h"
#include "tests/network/archive_fixture.h"

namespace corvel {
namespace {

using testing::ArchiveTest;
using testing::CannedAnswer;
using testing::closedPort;
using testing::runSync;
using testing::seedCase;
using testing::seedReport;
using testing::seedWork;
using testing::with;

const QString kNotOnServer = QStringLiteral("السجل لم يُرفع إلى الخادم بعد");

Json seedClient(const char* serverId) {
  return {{"server_id", serverId}, {"name", "منى"}, {"phone", "0100"}, {"national_id", "2990"}, {"cached_at", "x"}};
}
// Enough for tables where a name is all the test needs; it serves both companies and opponents.
Json seedNamed(const char* serverId) { return {{"server_id", serverId}, {"name", "اسم"}, {"cached_at", "x"}}; }

// The failure's message, or the exception's when archiving through the list action.
QString actionError(QCoro::Task<QString>&& task) {
  // Only WorkspaceActionException is caught. Another exception escapes and fails the test, and a
  // task that ends normally is recorded as a failure here, with a null string returned so that the
  // caller's comparison fails too.
  try {
    runSync(std::move(task));
  } catch (const WorkspaceActionException& e) {
    return e.message();
  }
  ADD_FAILURE() << "no WorkspaceActionException";
  return {};
}

// Ties a kind to its three spellings: the enum value, the URL segment and the local table. They
// can differ, as with administrativeWorks, which is "administrative-orders" in the URL and
// "administrative_works" in the database.
struct KindCase {
  ArchiveKind kind;
  const char* segment;
  const char* table;
  Json (*seed)(const char* serverId);
  QStringList notices;
  RefreshType refresh;  // one of the events the lists hear
};

class ArchiveKindTest : public ArchiveTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ArchiveKindTest, ArchivesAndRestoresThroughTheServer) {
  const KindCase& c = GetParam();
  // Two rows are stored so that the check for "6" shows that only the archived record was deleted,
  // not the whole table.
  put(c.table, c.seed("5"));
  put(c.table, c.seed("6"));
  const QString archivePath = QStringLiteral("/api/archive/") + QLatin1String(c.segment) + QStringLiteral("/5");
  const QString restorePath = QStringLiteral("/api/unarchive/") + QLatin1String(c.segment) + QStringLiteral("/5");
  server_.onJson("POST", archivePath, 200, {{"success", true}});
  // A true status is enough for a restore to count as done, even with success false beside it.
  server_.onJson("POST", restorePath, 200, {{"status", true}, {"success", false}});

  const ApiResult<bool> archived = runSync(repository_->archive(c.kind, QStringLiteral("5")));
  ASSERT_TRUE(archived.isSuccess());
  // True means the server took the write; a write that was only queued is also a success, but
  // carries false.
  EXPECT_TRUE(archived.data());
  EXPECT_EQ(serverIds(c.table), QStringList{QStringLiteral("6")});
  EXPECT_EQ(notices(), c.notices);
  // Lets pending events run before the refreshes are read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(refreshes_.contains(c.refresh));

  const ApiResult<bool> restored = runSync(useCases_->restore(c.kind, QStringLiteral("5")));
  ASSERT_TRUE(restored.isSuccess());
  EXPECT_TRUE(restored.data());
  EXPECT_EQ(serverIds(c.table), QStringList{QStringLiteral("6")});  // it comes back with the next list
  // Restoring sends the same notices as archiving, so the list now holds them twice, in the same
  // order.
  EXPECT_EQ(notices(), c.notices + c.notices);

  ASSERT_EQ(server_.requests().size(), 2u);
  for (const auto& sent : server_.requests()) {
    EXPECT_EQ(sent.method, QStringLiteral("POST"));
    EXPECT_EQ(sent.header("Authorization"), "Bearer office-token");
    // Each write carries an idempotency key, and its body is empty on the wire, although a queued
    // write is stored with the body "{}".
    EXPECT_FALSE(sent.header("Idempotency-Key").isEmpty());
    EXPECT_TRUE(sent.body.isEmpty());
  }
  EXPECT_EQ(server_.requests().at(0).path, archivePath);
  EXPECT_EQ(server_.requests().at(1).path, restorePath);
  EXPECT_TRUE(queued().empty());
}

const QStringList kClientNotices{QStringLiteral("client"), QStringLiteral("case")};

// Archiving a client or a company also announces "case", because their cases are affected too. The
// seed field is a plain function pointer, so the lambdas that adapt seedCase, seedWork and
// seedReport to a const char* id must stay without captures.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ArchiveKindTest,
    ::testing::Values(
        KindCase{ArchiveKind::cases, "cases", "cases", [](const char* id) { return seedCase(QString::fromLatin1(id)); },
                 {QStringLiteral("case")}, RefreshType::caseEntity},
        KindCase{ArchiveKind::clients, "clients", "clients", seedClient, kClientNotices, RefreshType::client},
        KindCase{ArchiveKind::corporates, "corporates", "corporate_clients", seedNamed, kClientNotices, RefreshType::client},
        KindCase{ArchiveKind::opponents, "opponents", "opponents", seedNamed, {QStringLiteral("RefreshType.opponent")},
                 RefreshType::opponent},
        KindCase{ArchiveKind::administrativeWorks, "administrative-orders", "administrative_works",
                 [](const char* id) { return seedWork(QString::fromLatin1(id)); }, {QStringLiteral("administrative_work")},
                 RefreshType::administrativeWork},
        KindCase{ArchiveKind::courtOfficerReports, "court-officer-reports", "court_officer_reports",
                 [](const char* id) { return seedReport(QString::fromLatin1(id)); },
                 {QStringLiteral("court_officer_report")}, RefreshType::courtOfficerReport}));

class CompanyWithoutAnswerTest : public ArchiveTest, public ::testing::WithParamInterface<bool> {};

// Two ways of getting no answer must end alike: the device knows it is offline, or it tries a port
// where nothing listens. In both the write is queued, the local rows go at once and the page gets
// its usual success text.
TEST_P(CompanyWithoutAnswerTest, IsQueuedAndLeavesTheNaturalClientWithTheSameIdAlone) {
  const bool deviceOffline = GetParam();
  if (deviceOffline) {
    goOffline();
  } else {
    pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  }
  put("corporate_clients", seedNamed("9"));
  put("clients", seedClient("9"));
  // Client ids are unique only within a client type. Both cases point at client "9", but case 40
  // belongs to the company and goes with it, while case 41 belongs to the natural person and
  // stays.
  put("cases", with(seedCase(QStringLiteral("40")), {{"client_id", "9"}, {"client_type", "corporate"}}));
  put("cases", with(seedCase(QStringLiteral("41")), {{"client_id", "9"}, {"client_type", "individual"}}));

  EXPECT_EQ(runSync(ArchiveActions::archiveWith(useCases_, ArchiveKind::corporates, 9)), QStringLiteral("تمت أرشفة الشركة"));

  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].endpoint, QStringLiteral("/archive/corporates/9"));
  EXPECT_EQ(queued()[0].entityType, QStringLiteral("archive"));
  EXPECT_EQ(queued()[0].method, QStringLiteral("POST"));
  // The stored payload has to be an empty object; an unreadable one would come back from queued()
  // as null and print as "null".
  EXPECT_EQ(queued()[0].body.dump(), "{}");
  EXPECT_TRUE(serverIds("corporate_clients").isEmpty());
  EXPECT_EQ(serverIds("clients"), QStringList{QStringLiteral("9")});
  EXPECT_EQ(serverIds("cases"), QStringList{QStringLiteral("41")});
  EXPECT_EQ(notices(), kClientNotices);
}

INSTANTIATE_TEST_SUITE_P(Ways, CompanyWithoutAnswerTest, ::testing::Bool());

// The repository accepts a temporary id and queues the write without trying the network, which is
// why data() is false. ArchiveActions is stricter and refuses such ids before they get this far.
TEST_F(ArchiveTest, ARecordWithATemporaryIdIsQueuedWithoutAsking) {
  const ApiResult<bool> result = runSync(repository_->archive(ArchiveKind::clients, QStringLiteral("tmp_ab12")));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_FALSE(result.data());
  ASSERT_EQ(queued().size(), 1u);
  EXPECT_EQ(queued()[0].endpoint, QStringLiteral("/archive/clients/tmp_ab12"));
  EXPECT_TRUE(server_.requests().empty());
}

struct RefusalCase {
  int status;
  const char* body;
  const char* message;  // what the page shows
};

class ArchiveRefusalTest : public ArchiveTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal is an answer, so unlike a dead connection it must not be queued for later. The local
// row stays, no list is told to refresh, and the message reaches the page inside the exception.
TEST_P(ArchiveRefusalTest, DropsNothingQueuesNothingAndReachesThePage) {
  const RefusalCase& c = GetParam();
  put("opponents", seedNamed("3"));
  server_.on("POST", "/api/archive/opponents/3", CannedAnswer{c.status, c.body, {{"Content-Type", "application/json"}}});

  EXPECT_EQ(actionError(ArchiveActions::archiveWith(useCases_, ArchiveKind::opponents, "3")), QString::fromUtf8(c.message));
  EXPECT_EQ(serverIds("opponents"), QStringList{QStringLiteral("3")});
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(notices().isEmpty());
}

// Success must be a real boolean in an object: the text "true" and a list around the object both
// fail with the general message. The server's own words are shown for a 200 refusal and for the
// 422, but the 403 text is replaced by a fixed sentence.
INSTANTIATE_TEST_SUITE_P(
    Answers, ArchiveRefusalTest,
    ::testing::Values(RefusalCase{200, R"({"success":false,"message":"لا يمكن أرشفة خصم في قضية مفتوحة"})",
                                  "لا يمكن أرشفة خصم في قضية مفتوحة"},
                      RefusalCase{200, R"({"success":"true"})", "تعذّرت الأرشفة"},
                      RefusalCase{200, R"([{"success":true}])", "تعذّرت الأرشفة"},
                      RefusalCase{422, R"({"message":"الخصم مؤرشف بالفعل"})", "الخصم مؤرشف بالفعل"},
                      RefusalCase{403, R"({"message":"forbidden"})", "هذه العملية غير متاحة لهذا الحساب"}));

class UnsentIdTest : public ArchiveTest, public ::testing::WithParamInterface<const char*> {};

// Ids are written as JSON text so that the number 0 and the text "0" can be told apart; a null
// pointer stands for a null id.
TEST_P(UnsentIdTest, IsRefusedBeforeAnythingIsSent) {
  const char* idJson = GetParam();
  const Json id = idJson ? Json::parse(idJson) : Json();
  EXPECT_EQ(actionError(ArchiveActions::archiveWith(useCases_, ArchiveKind::clients, id)), kNotOnServer);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(queued().empty());
}

// An id passes only as a positive whole number or as text made of digits alone. 1.0 is refused
// although its value is whole, " 12" is not trimmed, and "+12" is not read as 12. The \n inside
// the raw string is a JSON escape, so that id ends in a real line break.
INSTANTIATE_TEST_SUITE_P(Ids, UnsentIdTest,
                         ::testing::Values(R"("0")", "0", "-4", R"("-4")", R"("tmp_12")", "1.0", R"("1.0")", nullptr,
                                           R"("")", R"("12a")", R"(" 12")", R"("12\n")", R"("+12")", R"(".")",
                                           R"("..")", R"("a/b")", "true", "[12]"));

// The number 12 and the text "12" lead to the same path, and archiving twice sends two requests.
// No local row was stored, so archiving does not depend on one.
TEST_F(ArchiveTest, AnIdAsTextOrNumberIsSentAsIs) {
  server_.onJson("POST", "/api/archive/cases/12", 200, {{"success", true}});
  EXPECT_EQ(runSync(ArchiveActions::archiveWith(useCases_, ArchiveKind::cases, 12)), QStringLiteral("تمت أرشفة القضية"));
  EXPECT_EQ(runSync(ArchiveActions::archiveWith(useCases_, ArchiveKind::cases, "12")), QStringLiteral("تمت أرشفة القضية"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/archive/cases/12")).size(), 2u);
}

TEST_F(ArchiveTest, TheListActionsUseTheRegistrysArchive) {
  // archive() takes its use cases from the registry, unlike archiveWith(), which is handed them.
  setupDependencies();
  server_.onJson("POST", "/api/archive/administrative-orders/8", 200, {{"success", true}});
  EXPECT_EQ(runSync(ArchiveActions::archive(ArchiveKind::administrativeWorks, 8)), QStringLiteral("تمت أرشفة العمل الإداري"));
  EXPECT_EQ(server_.requests().size(), 1u);
}

// The two values are stored separately: the type belongs to the signed-in user, the access level
// to the employee data.
struct AllowedCase {
  const char* userType;
  const char* accessLevel;
  bool allowed;
};

class ArchiveAllowedTest : public ArchiveTest, public ::testing::WithParamInterface<AllowedCase> {};

TEST_P(ArchiveAllowedTest, FollowsWhoMayDeleteOfficeRecords) {
  const AllowedCase& c = GetParam();
  const Json user{{"id", 3},  {"name", "م"}, {"email", "m@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                  {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", c.userType}};
  // Starts a session for the user type under test in place of the one SetUp signed in with.
  runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("t"), false));
  AuthStorageService::saveEmployeeData({{"access_level", c.accessLevel}});
  EXPECT_EQ(runSync(ArchiveActions::allowed()), c.allowed);
}

// A LIMITED level does not hold back a Lawyer, but it decides for an AdminEmployee, who needs
// FULL.
INSTANTIATE_TEST_SUITE_P(Users, ArchiveAllowedTest,
                         ::testing::Values(AllowedCase{"Lawyer", "LIMITED", true}, AllowedCase{"AdminEmployee", "FULL", true},
                                           AllowedCase{"AdminEmployee", "LIMITED", false},
                                           AllowedCase{"ClientIndividual", "LIMITED", false}));

struct ListCase {
  ArchiveKind kind;
  const char* endpoint;
};

class ArchivedListTest : public ArchiveTest, public ::testing::WithParamInterface<ListCase> {};

// Of the five entries two survive: the one with id 4 and the one with the text id "7", kept
// although it has no name. An entry with no id, one with a null id and the bare number 5 are
// skipped without failing the list.
TEST_P(ArchivedListTest, AsksTheKindsListForArchivedRecords) {
  const ListCase& c = GetParam();
  const QString path = QStringLiteral("/api") + QLatin1String(c.endpoint);
  server_.onJson("GET", path, 200,
                 {{"data", Json::array({{{"id", 4}, {"name", "أ"}}, {{"name", "بلا رقم"}}, {{"id", nullptr}}, 5, {{"id", "7"}}})}});

  const auto result = runSync(useCases_->archived(c.kind));
  ASSERT_TRUE(result.isSuccess());
  ASSERT_EQ(result.data().size(), 2);
  EXPECT_EQ(result.data()[0].id, QStringLiteral("4"));
  EXPECT_EQ(result.data()[1].id, QStringLiteral("7"));
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].path, path);
  EXPECT_EQ(server_.requests()[0].query.query(), QStringLiteral("archived=1"));
}

// List addresses do not follow the archive segments: companies are read from "/getCompanyList" but
// archived under "corporates", and reports use underscores here and hyphens there.
INSTANTIATE_TEST_SUITE_P(Kinds, ArchivedListTest,
                         ::testing::Values(ListCase{ArchiveKind::cases, "/cases"}, ListCase{ArchiveKind::clients, "/clients"},
                                           ListCase{ArchiveKind::corporates, "/getCompanyList"},
                                           ListCase{ArchiveKind::opponents, "/opponents"},
                                           ListCase{ArchiveKind::administrativeWorks, "/administrative-orders"},
                                           ListCase{ArchiveKind::courtOfficerReports, "/court_officer_reports"}));

TEST_F(ArchiveTest, ABareListIsReadAndAnythingElseIsAFailure) {
  server_.onJson("GET", "/api/opponents", 200, Json::array({{{"id", 1}, {"name", "خالد"}}}));
  const auto bare = runSync(useCases_->archived(ArchiveKind::opponents));
  ASSERT_TRUE(bare.isSuccess());
  EXPECT_EQ(bare.data(), (QList<ArchivedItem>{{QStringLiteral("1"), QStringLiteral("خالد"), std::nullopt}}));

  // Each of these is a 200 that holds no usable list: data as an object, a list under an unknown
  // key, and a JSON string whose two characters are "[]", not an empty array.
  for (const Json& answer : {Json{{"data", Json::object()}}, Json{{"items", Json::array()}}, Json("[]")}) {
    server_.clearRequests();
    server_.onJson("GET", "/api/clients", 200, answer);
    const auto result = runSync(useCases_->archived(ArchiveKind::clients));
    ASSERT_TRUE(result.isFailure()) << answer.dump();
    EXPECT_EQ(result.failure()->message(), QStringLiteral("تعذّر تحميل المؤرشفة"));
    ASSERT_TRUE(result.failure()->is<ServerFailure>());
    // The request itself succeeded, so the failure is a ServerFailure without a status code.
    EXPECT_EQ(result.failure()->as<ServerFailure>()->statusCode(), std::nullopt);
  }
}

struct ItemCase {
  ArchiveKind kind;
  const char* json;
  const char* title;
  const char* subtitle;  // nullptr: none
};

// Derives from the plain gtest base and not from ArchiveTest, since reading a record needs no
// server or database.
class ArchivedItemTest : public ::testing::TestWithParam<ItemCase> {};

// Each record has id 7, as a number or as text, and both must come out as the text "7".
TEST_P(ArchivedItemTest, TitleAndSubtitle) {
  const ItemCase& c = GetParam();
  const ArchivedItem item = ArchivedItem::fromJson(c.kind, Json::parse(c.json));
  EXPECT_EQ(item.id, QStringLiteral("7"));
  EXPECT_EQ(item.title, QString::fromUtf8(c.title));
  EXPECT_EQ(item.subtitle, c.subtitle ? std::optional(QString::fromUtf8(c.subtitle)) : std::nullopt);
}

// Blank text and the word "null" count as missing, so the next field is tried and at last the
// kind's own name is used. For a company, company_name "null" gives way to name, and the number
// 123 becomes the subtitle "123". An administrative work joins client, case title and number with
// dashes, taking case_number "3" before case_namber "9". A report's title is its type and number
// together, or whichever one is present.
INSTANTIATE_TEST_SUITE_P(
    Rules, ArchivedItemTest,
    ::testing::Values(
        ItemCase{ArchiveKind::cases, R"({"id":7,"case_title":"إيجار","case_namber":"null","client":"أحمد"})", "إيجار", "أحمد"},
        ItemCase{ArchiveKind::cases, R"({"id":"7","case_title":"  ","case_namber":" 12/2024 ","client":null})", "القضية",
                 "12/2024"},
        ItemCase{ArchiveKind::clients, R"({"id":7,"name":"منى","phone":"0100"})", "منى", "0100"},
        ItemCase{ArchiveKind::clients, R"({"id":7,"name":null,"phone":""})", "الموكل", nullptr},
        ItemCase{ArchiveKind::corporates, R"({"id":7,"company_name":"null","name":"النيل","commercial_registration_number":123})",
                 "النيل", "123"},
        ItemCase{ArchiveKind::opponents, R"({"id":7,"name":"خالد","nationalId":"2990"})", "خالد", "2990"},
        ItemCase{ArchiveKind::administrativeWorks,
                 R"({"id":7,"work_type":"توكيل","client_name":"منى","case_title":"إيجار","case_number":"3","case_namber":"9"})",
                 "توكيل", "منى — إيجار — 3"},
        ItemCase{ArchiveKind::administrativeWorks, R"({"id":7,"administrative_work_name":"استخراج","case_namber":"9"})",
                 "استخراج", "9"},
        ItemCase{ArchiveKind::courtOfficerReports, R"({"id":7,"notice_number":"55","client_name":"منى"})", "55", "منى"},
        ItemCase{ArchiveKind::courtOfficerReports, R"({"id":7,"notice_type":"إنذار","notice_number":55})", "إنذار 55", nullptr},
        ItemCase{ArchiveKind::courtOfficerReports, R"({"id":7,"notice_type":"null","client_name":" "})", "المحضر", nullptr}));

}  // namespace
}  // namespace corvel
