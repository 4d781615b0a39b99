/*
 * Checks the delegation repositories from the call down to the bytes on the wire: which address,
 * query, headers and body a call sends, and which result or failure an answer becomes. Requests
 * for the cooperation host are led to a local server by manager_, so a test can compare what the
 * server received with the address originally asked for. Two tables run one test body over many
 * endpoints and many failures, and later tests cover session refresh, the stored dashboard,
 * creates without data and multipart forms. Answers have to be set before the call, because
 * runSync returns only when the call is finished.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "corvel/features/delegation_note/data/repositories/courts_repositories.h"
#include "corvel/features/delegation_note/data/repositories/dashboard_repositories.h"
#include "corvel/features/delegation_note/data/repositories/payment_repository.h"
#include "corvel/features/delegation_note/data/repositories/prosecution_repository.h"
#include "corvel/features/delegation_note/data/repositories/service_requests_repository.h"
#include "corvel/features/delegation_note/data/repositories/session_autofill_repository.h"
#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace delegation_client_test {

using testing::CannedAnswer;
using testing::launch;
using testing::LoopbackManager;
using testing::NetworkTest;
using testing::RecordedRequest;
using testing::runSync;
using testing::waitUntil;

// The origin expected for cooperation calls. The office's sessions go to the test server's own
// base address instead.
const QString kPlatformOrigin = QStringLiteral("https://platform.corvel.example");

// Wraps data in the envelope the cooperation repositories expect, where success is the JSON
// boolean true.
Json ok(Json data) { return Json{{"success", true}, {"data", std::move(data)}}; }

// The cooperation host's addresses reach the test server through the loopback manager, which
// remembers the address each request was made for.
class DelegationClientTest : public NetworkTest {
 protected:
  // The manager is installed after the base set-up, so nothing done there can replace it.
  void SetUp() override {
    NetworkTest::SetUp();
    ApiHelper::setNetworkManagerForTesting(&manager_);
  }

  // Writes a file into the temporary folder and gives its path. The QFile closes as the function
  // returns, so the bytes are on disk before a repository opens the path. EXPECT is used because
  // ASSERT needs a function returning void.
  QString file(const QString& name, const QByteArray& bytes) {
    QFile out(files_.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  }

  // Initialised when the fixture is constructed, not in SetUp, so server_ must have its port by
  // then; it does exist, as base members are built first.
  LoopbackManager manager_{server_.port()};
  QTemporaryDir files_;
};

// --- Addresses, methods, queries and headers.

struct EndpointRow {
  // Used for printing, and the test also looks at it to recognise the verify row.
  const char* name;
  const char* method;
  const char* path;  // as the server receives it
  // Without the question mark and in decoded form; empty means that no query may be sent.
  const char* query;
  // What the server puts under "data". It must have the shape the repository reads, or the call
  // fails although the address is right.
  Json data;
  std::function<bool()> run;  // true when the result is a success
};
// Lets GoogleTest name a failing row instead of dumping its bytes.
void PrintTo(const EndpointRow& row, std::ostream* os) { *os << row.name; }

// Reduces results of different types to one bool, so that calls returning different data fit the
// same run member of a row.
template <typename T>
bool succeeded(QCoro::Task<ApiResult<T>>&& task) {
  return runSync(std::move(task)).isSuccess();
}

class DelegationEndpointTest : public DelegationClientTest, public ::testing::WithParamInterface<EndpointRow> {};

TEST_P(DelegationEndpointTest, GoesToItsAddressOnTheCooperationHostWithTheToken) {
  const EndpointRow& row = GetParam();
  signIn(QStringLiteral("tok-7"));
  // The answer is bound to this row's method and path, so the success checked next also depends on
  // the request going where the row says.
  server_.onJson(row.method, row.path, 200, ok(row.data));

  EXPECT_TRUE(row.run());
  ASSERT_EQ(server_.requests().size(), 1u);
  const RecordedRequest& got = server_.requests().front();
  EXPECT_EQ(got.method, row.method);
  EXPECT_EQ(got.query.toString(QUrl::FullyDecoded), QString::fromUtf8(row.query));
  EXPECT_EQ(got.header("Authorization"), "Bearer tok-7");
  // The server sees only the path, so the host is checked on the address recorded by the manager.
  // The query is removed here because it was compared above.
  ASSERT_EQ(manager_.originalUrls.size(), 1);
  EXPECT_EQ(manager_.originalUrls[0].adjusted(QUrl::RemoveQuery).toString(),
            kPlatformOrigin + QString::fromUtf8(row.path));
  // The verify row is the one POST in the table that carries a body; the other POSTs must send
  // none, not even an empty JSON object.
  if (QString::fromUtf8(row.method) == QLatin1String("POST") && !QString::fromUtf8(row.name).startsWith("verify"))
    EXPECT_TRUE(got.body.isEmpty());
}

// A row picks the shape its repository reads: the court calls need a list, while the dashboard,
// the requests and the payment calls need an object.
const Json kEmptyObject = Json::object();
const Json kEmptyList = Json::array();

// One row per operation; a new endpoint needs only a new row. The rows with null data are
// operations with nothing to return (cancel, markRead, markAllRead, resend), and they succeed
// without any data, unlike a fetch. The notifications row passes no argument and still expects
// page=1, which fixes the default page. The numbers in a path come from the arguments of its call,
// as 7 in getDepartments(7), so the two have to be changed together.
INSTANTIATE_TEST_SUITE_P(
    Operations, DelegationEndpointTest,
    ::testing::Values(
        EndpointRow{"dashboard", "GET", "/api/delegation/dashboard", "", kEmptyObject,
                    [] { return succeeded(DelegationDashboardRepository().getSummary()); }},
        EndpointRow{"paymentConfig", "GET", "/api/delegation/payment-config", "", kEmptyObject,
                    [] { return succeeded(DelegationServicesRepository().getPaymentConfig()); }},
        EndpointRow{"courts", "GET", "/api/delegation/courts", "", kEmptyList,
                    [] { return succeeded(CourtsRepository().getCourts()); }},
        EndpointRow{"departments", "GET", "/api/delegation/courts/7/departments", "", kEmptyList,
                    [] { return succeeded(CourtsRepository().getDepartments(7)); }},
        EndpointRow{"primary", "GET", "/api/delegation/lawsuit-courts/primary", "", kEmptyList,
                    [] { return succeeded(LawsuitCourtsRepository().getPrimary()); }},
        EndpointRow{"partial", "GET", "/api/delegation/lawsuit-courts/primary/3/partial", "", kEmptyList,
                    [] { return succeeded(LawsuitCourtsRepository().getPartial(3)); }},
        EndpointRow{"requests", "GET", "/api/delegation/requests", "status=completed", kEmptyObject,
                    [] { return succeeded(ServiceRequestsRepository().getRequests(QStringLiteral("completed"))); }},
        EndpointRow{"request", "GET", "/api/delegation/requests/12", "", kEmptyObject,
                    [] { return succeeded(ServiceRequestsRepository().getRequest(12)); }},
        EndpointRow{"cancel", "POST", "/api/delegation/requests/12/cancel", "", nullptr,
                    [] { return succeeded(ServiceRequestsRepository().cancelRequest(12)); }},
        EndpointRow{"notifications", "GET", "/api/delegation/notifications", "page=1", kEmptyObject,
                    [] { return succeeded(DelegationNotificationsRepository().getNotifications()); }},
        EndpointRow{"markRead", "POST", "/api/delegation/notifications/5/read", "", nullptr,
                    [] { return succeeded(DelegationNotificationsRepository().markRead(5)); }},
        EndpointRow{"markAllRead", "POST", "/api/delegation/notifications/read-all", "", nullptr,
                    [] { return succeeded(DelegationNotificationsRepository().markAllRead()); }},
        EndpointRow{"paymentInfo", "GET", "/api/delegation/requests/9/payment", "", kEmptyObject,
                    [] { return succeeded(PaymentRepository().getInfo(9)); }},
        EndpointRow{"paymobInitiate", "POST", "/api/delegation/requests/9/payment/paymob/initiate", "", kEmptyObject,
                    [] { return succeeded(PaymentRepository().paymobInitiate(9)); }},
        EndpointRow{"paymobConfirm", "POST", "/api/delegation/requests/9/payment/paymob/confirm", "", kEmptyObject,
                    [] { return succeeded(PaymentRepository().paymobConfirm(9)); }},
        EndpointRow{"resend", "POST", "/api/delegation/requests/prosecution/otp/t-1/resend", "", nullptr,
                    [] { return succeeded(ProsecutionRepository().resend(QStringLiteral("t-1"))); }},
        EndpointRow{"verify", "POST", "/api/delegation/requests/prosecution/otp/t-1/verify", "", kEmptyObject,
                    [] { return succeeded(ProsecutionRepository().verify(QStringLiteral("t-1"), QStringLiteral("0420"))); }}));

TEST_F(DelegationClientTest, VerifySendsTheCodeAsJsonAndATokenStaysOneSegment) {
  // Answers whatever the path is, since the address itself is what this test examines.
  server_.handler = [](const RecordedRequest&) {
    return std::optional<CannedAnswer>(CannedAnswer::json(200, ok({{"id", 41}, {"reference_number", "PR-41"}})));
  };
  const auto result = runSync(ProsecutionRepository().verify(QStringLiteral("a/b?c#d"), QStringLiteral("0420")));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().id, 41);
  EXPECT_EQ(result.data().referenceNumber, QStringLiteral("PR-41"));

  ASSERT_EQ(manager_.originalUrls.size(), 1);
  // The token a/b?c#d must become a%2Fb%3Fc%23d. Left as it is, the slash would split the segment,
  // the question mark would start a query and the hash would cut off the rest, including /verify,
  // as a fragment.
  EXPECT_EQ(manager_.originalUrls[0].toString(QUrl::FullyEncoded),
            kPlatformOrigin + QStringLiteral("/api/delegation/requests/prosecution/otp/a%2Fb%3Fc%23d/verify"));
  const RecordedRequest& got = server_.requests().at(0);
  // An empty query shows that the question mark stayed part of the path.
  EXPECT_TRUE(got.query.isEmpty());
  EXPECT_EQ(got.json(), (Json{{"otp_code", "0420"}}));  // the code as text, leading zero kept
  EXPECT_EQ(got.header("Content-Type"), "application/json");
}

TEST_F(DelegationClientTest, ATokenOrIdThatCannotBeASegmentIsRefusedBeforeAnythingIsSent) {
  // Percent-encoding does not help with these three: "." and ".." are path steps that address
  // normalisation removes, and an empty token leaves no segment between the slashes. The call
  // would then reach another address, so it has to fail.
  for (const char* token : {".", "..", ""}) {
    const auto verified = runSync(ProsecutionRepository().verify(QString::fromUtf8(token), QStringLiteral("0420")));
    ASSERT_TRUE(verified.isFailure()) << token;
    EXPECT_EQ(verified.failure()->message(), QStringLiteral("فشل العملية"));
    const auto resent = runSync(ProsecutionRepository().resend(QString::fromUtf8(token)));
    ASSERT_TRUE(resent.isFailure()) << token;
    EXPECT_EQ(resent.failure()->message(), QStringLiteral("فشل العملية"));
  }
  // Ids must be positive: both zero and a negative number are refused, for a POST as well as for a
  // GET.
  for (const qint64 id : {qint64(0), qint64(-41)}) {
    EXPECT_TRUE(runSync(ServiceRequestsRepository().cancelRequest(id)).isFailure()) << id;
    EXPECT_TRUE(runSync(PaymentRepository().getInfo(id)).isFailure()) << id;
  }
  // With neither the server nor the manager having seen a request, the refusals were made before
  // the network layer.
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(manager_.originalUrls.isEmpty());
}

TEST_F(DelegationClientTest, WithoutAStoredTokenNoAuthorizationIsSent) {
  // There is no signIn() here. A missing token is not a failure in itself: the call goes out
  // without the header and its answer is used.
  server_.onJson("GET", "/api/delegation/courts", 200, ok(Json::array()));
  ASSERT_TRUE(runSync(CourtsRepository().getCourts()).isSuccess());
  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "");
}

// --- What every other outcome becomes.

enum class Op { courts, requests, civil, manualProof };
// Stands for the failure class a row expects, since is<T>() needs the type at compile time and a
// table can hold only a value.
enum class Kind { server, auth, network, unknown };

// One answer of the server and the failure it must become.
struct FailureRow {
  const char* name;
  Op op;
  // The HTTP status the server answers with, not the one expected in the failure.
  int status;
  QByteArray body;
  QByteArray contentType;
  Kind kind;
  const char* message;  // nullptr: not looked at
  // Compared only for a ServerFailure. It is empty for an answer of 200 that is refused because of
  // its content, as there is no failing HTTP status to report.
  std::optional<int> failureStatus;
  const char* errors;  // JSON text kept in the failure, or nullptr for none
};
void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

// Has to name the path that failureOf() calls for the same Op, including the id 4 of the manual
// proof. The switch has no default, so a compiler can warn when an Op is added without a path.
const char* pathOf(Op op) {
  switch (op) {
    case Op::courts:
      return "/api/delegation/courts";
    case Op::requests:
      return "/api/delegation/requests";
    case Op::civil:
      return "/api/delegation/requests/civil-lawsuit";
    case Op::manualProof:
      return "/api/delegation/requests/4/payment/manual";
  }
  return "";
}

// Runs the call behind an Op and gives the failure it ends with. The payloads hold just a court id
// or a method, and no files, since the answer is what is being tested. A value outside the enum
// gives null, which the caller's ASSERT_TRUE reports.
FailureRef failureOf(Op op) {
  switch (op) {
    case Op::courts:
      return runSync(CourtsRepository().getCourts()).failure();
    case Op::requests:
      return runSync(ServiceRequestsRepository().getRequests(QStringLiteral("active"))).failure();
    case Op::civil: {
      LawsuitRequestPayload payload;
      payload.primaryCourtId = 3;
      return runSync(ServiceRequestsRepository().createCivilLawsuit(payload)).failure();
    }
    case Op::manualProof: {
      ManualProofPayload payload;
      payload.method = QStringLiteral("instapay");
      return runSync(PaymentRepository().submitManual(4, payload)).failure();
    }
  }
  return nullptr;
}

class DelegationFailureTest : public DelegationClientTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(DelegationFailureTest, BecomesTheTableFailureWithNothingRetried) {
  const FailureRow& row = GetParam();
  // Signed in, so that the check at the end can show the stored token outliving the failure.
  signIn(QStringLiteral("tok-f"));
  // Put together by hand, because the rows need bodies that are not JSON and content types other
  // than JSON.
  CannedAnswer answer;
  answer.status = row.status;
  answer.body = row.body;
  answer.headers = {{"Content-Type", row.contentType}};
  // The target has no answer of its own. If the redirect were followed, a second request would
  // appear and break the count below.
  if (row.status == 302) answer.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api/elsewhere")));
  // The reads are listed by name and everything else is a POST, so a new read must be added to
  // this condition.
  server_.on(QString::fromLatin1(row.op == Op::courts || row.op == Op::requests ? "GET" : "POST"), QString::fromLatin1(pathOf(row.op)), answer);

  const FailureRef failure = failureOf(row.op);
  ASSERT_TRUE(failure);
  switch (row.kind) {
    case Kind::server:
      EXPECT_TRUE(failure->is<ServerFailure>());
      break;
    case Kind::auth:
      EXPECT_TRUE(failure->is<AuthFailure>());
      break;
    case Kind::network:
      EXPECT_TRUE(failure->is<NetworkFailure>());
      break;
    case Kind::unknown:
      EXPECT_TRUE(failure->is<UnknownFailure>());
      break;
  }
  if (row.message) EXPECT_EQ(failure->message(), QString::fromUtf8(row.message));
  // Status and errors belong to ServerFailure alone, so for the other kinds the row's last two
  // columns are not examined.
  if (const auto* server = failure->as<ServerFailure>()) {
    EXPECT_EQ(server->statusCode(), row.failureStatus);
    if (row.errors) {
      ASSERT_TRUE(server->errors().has_value());
      // The written-out texts are compared, so the kept errors must also read the same as in the
      // row, not merely hold equal values.
      EXPECT_EQ(server->errors()->dump(), Json::parse(row.errors).dump());
    } else {
      EXPECT_FALSE(server->errors().has_value());
    }
  }
  // One request: no refresh after a 401, no redirect followed, nothing repeated.
  EXPECT_EQ(server_.requests().size(), 1u);
  // The token is still stored, even after the 401 row: a refusal by the cooperation host does not
  // sign the user out of the office account.
  EXPECT_EQ(runSync(AuthStorageService::getToken()), QStringLiteral("tok-f"));
}

// Success has to be the JSON boolean true; the text "true" and the number 1 count as refusals.
// Without a message from the server, courts fall back to one text and requests to another. A
// message that is a number is shown as written, 12.0 as "12.0". A list holding 1 instead of an
// object passes the envelope check and fails while its elements are read, hence the unknown kind.
// The 503 row replaces the server's "down" with a fixed text, whereas the 422 row keeps the
// server's message.
INSTANTIATE_TEST_SUITE_P(
    Rows, DelegationFailureTest,
    ::testing::Values(
        FailureRow{"htmlPage", Op::courts, 200, "<html><body>maintenance</body></html>", "text/html", Kind::server,
                   "استجابة غير صالحة", std::nullopt, nullptr},
        FailureRow{"jsonList", Op::courts, 200, "[1,2]", "application/json", Kind::server, "استجابة غير صالحة",
                   std::nullopt, nullptr},
        FailureRow{"successAsText", Op::courts, 200, R"({"success":"true","data":[],"message":"مرفوض"})",
                   "application/json", Kind::server, "مرفوض", std::nullopt, nullptr},
        FailureRow{"successAsTextNoMessage", Op::courts, 200, R"({"success":"true","data":[]})", "application/json",
                   Kind::server, "فشل الجلب", std::nullopt, nullptr},
        FailureRow{"successAsOne", Op::requests, 200, R"({"success":1,"data":{"items":[]}})", "application/json",
                   Kind::server, "فشل العملية", std::nullopt, nullptr},
        FailureRow{"objectWhereAListIsRead", Op::courts, 200, R"({"success":true,"data":{},"message":"لا قائمة"})",
                   "application/json", Kind::server, "لا قائمة", std::nullopt, nullptr},
        FailureRow{"nullDataOnAFetch", Op::courts, 200, R"({"success":true,"data":null})", "application/json",
                   Kind::server, "فشل الجلب", std::nullopt, nullptr},
        FailureRow{"nullDataOnTheRequests", Op::requests, 200, R"({"success":true,"data":null})", "application/json",
                   Kind::server, "فشل العملية", std::nullopt, nullptr},
        FailureRow{"numberMessage", Op::requests, 200, R"({"success":false,"message":12.0})", "application/json",
                   Kind::server, "12.0", std::nullopt, nullptr},
        FailureRow{"elementNotAnObject", Op::courts, 200, R"({"success":true,"data":[1]})", "application/json",
                   Kind::unknown, nullptr, std::nullopt, nullptr},
        FailureRow{"refusedCreateKeepsErrors", Op::civil, 200,
                   R"({"success":false,"message":"تحقق","errors":{"z_notes":["مطلوب"],"a_court":"خطأ"}})",
                   "application/json", Kind::server, "تحقق", std::nullopt, R"({"z_notes":["مطلوب"],"a_court":"خطأ"})"},
        FailureRow{"refusedProofKeepsErrors", Op::manualProof, 200,
                   R"({"success":false,"errors":{"proof_image":["مطلوب"]}})", "application/json", Kind::server,
                   "فشل العملية", std::nullopt, R"({"proof_image":["مطلوب"]})"},
        FailureRow{"refusedReadDropsErrors", Op::courts, 200,
                   R"({"success":false,"message":"تحقق","errors":{"x":["y"]}})", "application/json", Kind::server,
                   "تحقق", std::nullopt, nullptr},
        FailureRow{"validation422", Op::civil, 422, R"({"message":"بيانات ناقصة","errors":{"lawyer_notes":["مطلوب"]}})",
                   "application/json", Kind::server, "بيانات ناقصة", 422, R"({"lawyer_notes":["مطلوب"]})"},
        FailureRow{"unauthorizedWithoutRefresh", Op::courts, 401, R"({"message":"Unauthenticated."})",
                   "application/json", Kind::auth, "Unauthenticated.", std::nullopt, nullptr},
        FailureRow{"unavailable", Op::courts, 503, R"({"message":"down"})", "application/json", Kind::server,
                   "الخادم بيتحدّث دلوقتي — حاول تاني بعد دقيقة.", 503, nullptr},
        FailureRow{"redirectNotFollowed", Op::requests, 302, "", "text/html", Kind::server,
                   "تم رفض إعادة توجيه الطلب لحماية جلسة الحساب", 302, nullptr},
        FailureRow{"errorPage", Op::courts, 500, "<html>boom</html>", "text/html", Kind::server, "خطأ من الخادم", 500,
                   nullptr}));

TEST_F(DelegationClientTest, ATimeOutAndACancelledRequestEndAsTheirFailures) {
  // The answer below is delayed by 1500, which is under 2000 but well over 150, so it is the
  // second limit that ends the call.
  ApiHelper::setTimeoutsForTesting(std::make_pair(2000, 150));
  server_.on("GET", "/api/delegation/courts", CannedAnswer::json(200, ok(Json::array()), 1500));
  const FailureRef late = runSync(CourtsRepository().getCourts()).failure();
  ASSERT_TRUE(late && late->is<NetworkFailure>());
  EXPECT_EQ(late->message(), QStringLiteral("انتهت مهلة الاتصال بالخادم"));

  // Back to the normal limits, so the next call ends because it is cancelled and not because of
  // the short timeout.
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  // Otherwise the request of the first half would satisfy the wait below at once, and the
  // cancellation could come before the new request was sent.
  server_.clearRequests();
  // launch() starts the call without waiting for it, which leaves the test free to cancel it on
  // the way.
  auto running = launch(CourtsRepository().getCourts());
  waitUntil([&] { return !server_.requests().empty(); });
  ApiHelper::cancelInFlight();
  waitUntil([&] { return running->done; });
  const FailureRef cancelled = running->value->failure();
  ASSERT_TRUE(cancelled && cancelled->is<ServerFailure>());
  EXPECT_EQ(cancelled->message(), QStringLiteral("تم إلغاء الطلب"));
  // No server sent this status: 499 is what the client itself reports for a cancelled call.
  EXPECT_EQ(cancelled->as<ServerFailure>()->statusCode(), 499);
}

TEST_F(DelegationClientTest, AMalformedCooperationHostIsRefusedBeforeAnythingIsSent) {
  auto settings = ApiSettings::builtIn();
  // A host must be a bare name. With the slash, the address would be built on evil.example and x
  // would become the start of its path.
  settings.platformHost = QStringLiteral("evil.example/x");
  AppConfig::setSettingsForTesting(settings);
  // With a token stored, a request that did go out would carry it to the wrong host.
  signIn();

  const FailureRef failure = runSync(CourtsRepository().getCourts()).failure();
  ASSERT_TRUE(failure && failure->is<ServerFailure>());
  EXPECT_EQ(failure->message(), QStringLiteral("مسار طلب غير صالح"));
  // The 400 is made by the client, as nothing reached a server that could have answered.
  EXPECT_EQ(failure->as<ServerFailure>()->statusCode(), 400);
  // Gives a request started by mistake the chance to show up before the two checks for emptiness.
  QCoreApplication::processEvents();
  EXPECT_TRUE(manager_.originalUrls.isEmpty());
  EXPECT_TRUE(server_.requests().empty());
}

// --- The office's sessions come from the office API, under its rules.

TEST_F(DelegationClientTest, OfficeSessionsAreReadRelativeAndA401IsRefreshedOnce) {
  // The steps expected are: /api/sessions with "old" gives 401, /api/refresh gives "new", and
  // /api/sessions with "new" gives 200. That makes two requests for the sessions and one refresh.
  // On the cooperation host the same 401 ends the call at once.
  signIn(QStringLiteral("old"));
  server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    // Returning nothing leaves other paths to the queued answers, which is how /api/refresh gets
    // its token.
    if (request.path != QLatin1String("/api/sessions")) return std::nullopt;
    // This answer has no success flag; for the office's sessions a list under "data" is enough.
    if (request.header("Authorization") == "Bearer new")
      return CannedAnswer::json(200, Json{{"data", Json::array({Json{{"case_title", "قضية"}}})}});
    return CannedAnswer::json(401, {{"message", "Unauthenticated."}});
  };
  server_.onJson("POST", "/api/refresh", 200, {{"data", {{"token", "new"}}}});

  const auto result = runSync(SessionAutofillRepository().getSessions());
  ASSERT_TRUE(result.isSuccess());
  ASSERT_EQ(result.data().size(), 1);
  EXPECT_EQ(result.data()[0].caseTitle, QStringLiteral("قضية"));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/sessions")).size(), 2u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/refresh")).size(), 1u);
  // The address is the office API's own base, not the cooperation host, so the path was passed as
  // a relative one.
  EXPECT_EQ(manager_.originalUrls.first().toString(), server_.baseUrl() + QStringLiteral("/api/sessions"));
}

TEST_F(DelegationClientTest, OfficeSessionsAnswerIsJudgedByItsListAlone) {
  struct Row {
    Json body;
    bool success;
    const char* message;
  };
  // The second row is the telling one: success is false, yet the list is accepted, which the
  // cooperation repositories would refuse. An object in place of the list fails with the server's
  // message, a null without a message gives the fallback, and a body that is itself a list is
  // invalid as a whole.
  const std::vector<Row> rows{
      {Json{{"data", Json::array()}}, true, nullptr},
      {Json{{"success", false}, {"data", Json::array()}}, true, nullptr},
      {Json{{"data", Json::object()}, {"message", "لا جلسات"}}, false, "لا جلسات"},
      {Json{{"data", nullptr}}, false, "فشل الجلب"},
      {Json::array(), false, "استجابة غير صالحة"},
  };
  for (const Row& row : rows) {
    server_.clearRequests();
    // The row is captured by reference, which holds because the call finishes inside the same turn
    // of the loop and the next turn replaces the handler.
    server_.handler = [&row](const RecordedRequest&) { return std::optional<CannedAnswer>(CannedAnswer::json(200, row.body)); };
    const auto result = runSync(SessionAutofillRepository().getSessions());
    EXPECT_EQ(result.isSuccess(), row.success) << row.body.dump();
    if (!row.success) {
      EXPECT_TRUE(result.failure()->is<ServerFailure>());
      EXPECT_EQ(result.failure()->message(), QString::fromUtf8(row.message));
      // The HTTP status was 200, so the failure carries none.
      EXPECT_EQ(result.failure()->as<ServerFailure>()->statusCode(), std::nullopt);
    }
  }
}

// --- The dashboard shown from the account's stored copy, then live.

TEST_F(DelegationClientTest, TheDashboardIsShownFromItsStoredCopyWhenTheServiceCannotBeReached) {
  signIn();
  server_.onJson("GET", "/api/delegation/dashboard", 200, ok({{"active", 3}, {"completed", "4"}}));
  // Both cubits share the use case, but each has its own state.
  auto useCase = std::make_shared<GetDashboardSummary>(std::make_shared<DelegationDashboardRepository>());
  // Declared before the cubits, so it is still alive whenever one of them signals a change.
  std::vector<QString> shown;
  // Records what a user would see, in order: the active count for a loaded state, the message for
  // an error. Other states add nothing. The connection has no context object, so it lasts as long
  // as the cubit does, and the cubit must therefore outlive the captured reference.
  auto watch = [&shown](const DelegationDashboardCubit& cubit) {
    return QObject::connect(&cubit, &StateHolder::stateChanged, [&shown, &cubit] {
      std::visit(
          [&shown](const auto& state) {
            using S = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<S, DelegationDashboardLoaded>) shown.push_back(QString::number(state.summary.active));
            if constexpr (std::is_same_v<S, DelegationDashboardError>) shown.push_back(state.message);
          },
          cubit.state());
    });
  };

  DelegationDashboardCubit first(useCase);
  watch(first);
  runSync(first.load());  // nothing stored yet: the live answer alone
  EXPECT_EQ(shown, std::vector<QString>{"3"});

  // Nothing listens on this port, so connecting fails. The swap comes after the first load, which
  // had to succeed for a copy to be stored.
  LoopbackManager unreachable(testing::closedPort());
  ApiHelper::setNetworkManagerForTesting(&unreachable);
  // A fresh cubit, so the 3 it shows cannot be left over from the state of the first one.
  DelegationDashboardCubit second(useCase);
  watch(second);
  shown.clear();
  runSync(second.load());
  EXPECT_EQ(shown, std::vector<QString>{"3"});  // the stored copy, and no error after it
  // The live request was still tried, once; its failure is kept from the user because the stored
  // copy is already shown.
  EXPECT_EQ(unreachable.originalUrls.size(), 1);
}

// --- Creates: the stored request is not refused for a missing "data".

TEST_F(DelegationClientTest, ACreateAnsweredWithoutDataIsACreatedRequestOfIdZero) {
  // Null data and a missing "data" key are both covered, for two creates and for the verification
  // that ends the prosecution steps. The civil lawsuit gets a list instead, which is wrong in
  // another way.
  server_.onJson("POST", "/api/delegation/requests/signature-lawsuit", 200, Json{{"success", true}, {"data", nullptr}});
  server_.onJson("POST", "/api/delegation/requests/session", 200, Json{{"success", true}});
  server_.onJson("POST", "/api/delegation/requests/civil-lawsuit", 200,
                 Json{{"success", true}, {"data", Json::array()}, {"message", "غريب"}});
  server_.onJson("POST", "/api/delegation/requests/prosecution/otp/t/verify", 200, Json{{"success", true}, {"data", nullptr}});

  // The plus turns each lambda into a plain function pointer, so the three have one type and fit
  // in a single list. This works only while they capture nothing and return the same task type.
  for (auto* task : {+[] { return ServiceRequestsRepository().createSignatureLawsuit(LawsuitRequestPayload{}); },
                     +[] { return ServiceRequestsRepository().createSessionRequest(SessionRequestPayload{}); },
                     +[] { return ProsecutionRepository().verify(QStringLiteral("t"), QStringLiteral("1")); }}) {
    const auto created = runSync(task());
    ASSERT_TRUE(created.isSuccess());
    // Id 0 and an empty reference mean "created, but not identified". Since 0 is refused as a
    // request id elsewhere, a caller cannot go on to load or pay this request.
    EXPECT_EQ(created.data().id, 0);
    EXPECT_TRUE(created.data().referenceNumber.isEmpty());
  }
  // Another wrong kind of "data" is still a refusal, with the server's words.
  const auto odd = runSync(ServiceRequestsRepository().createCivilLawsuit(LawsuitRequestPayload{}));
  ASSERT_TRUE(odd.isFailure());
  EXPECT_EQ(odd.failure()->message(), QStringLiteral("غريب"));
}

TEST_F(DelegationClientTest, AFirstStepWithoutATokenIsRefused) {
  // The token can be missing, empty or null. The later steps put it into their path and refuse an
  // empty one, so the first step must not report success without it.
  const std::vector<Json> answers{ok(Json{{"expires_in", 300}}), ok(Json{{"token", ""}}), ok(Json{{"token", nullptr}})};
  for (const Json& answer : answers) {
    server_.clearRequests();
    server_.handler = [&answer](const RecordedRequest&) { return std::optional<CannedAnswer>(CannedAnswer::json(200, answer)); };
    ProsecutionInitiatePayload payload;
    // The key becomes a segment of the path, so it is set even though this test is about the
    // answer.
    payload.subtypeKey = QStringLiteral("case_copy");
    const auto result = runSync(ProsecutionRepository().initiate(payload));
    ASSERT_TRUE(result.isFailure()) << answer.dump();
    EXPECT_TRUE(result.failure()->is<ServerFailure>());
    EXPECT_EQ(result.failure()->message(), QStringLiteral("استجابة غير صالحة"));
    EXPECT_EQ(result.failure()->as<ServerFailure>()->statusCode(), std::nullopt);
  }
  // The control case: with a token the step succeeds, and a lifetime sent as the text "120" is
  // read as the number 120.
  server_.handler = [](const RecordedRequest&) {
    return std::optional<CannedAnswer>(CannedAnswer::json(200, ok(Json{{"token", "tk"}, {"expires_in", "120"}})));
  };
  ProsecutionInitiatePayload payload;
  payload.subtypeKey = QStringLiteral("case_copy");
  const auto sent = runSync(ProsecutionRepository().initiate(payload));
  ASSERT_TRUE(sent.isSuccess());
  EXPECT_EQ(sent.data().token, QStringLiteral("tk"));
  EXPECT_EQ(sent.data().expiresIn, 120);
}

// --- Multipart bodies, byte for byte.

struct Part {
  // Whether a part is a field or a file is decided by fileName alone, and type is written only for
  // a file.
  QByteArray name;
  QByteArray value;     // a field's text or a file's bytes
  QByteArray fileName;  // empty for a field
  QByteArray type;
};
Part field(const char* name, const QByteArray& value) { return Part{name, value, {}, {}}; }
Part filePart(const char* name, const char* fileName, const char* type, const QByteArray& bytes) {
  return Part{name, bytes, fileName, type};
}

// The body a multipart form of these parts has under the request's boundary.
QByteArray multipartBody(const RecordedRequest& request, const QList<Part>& parts) {
  // The boundary is chosen anew for a request, so the expected body can only be built from the one
  // announced in its own header.
  const QByteArray contentType = request.header("Content-Type");
  const qsizetype at = contentType.indexOf("boundary=");
  // EXPECT rather than ASSERT, because this function returns a value; with a wrong header it goes
  // on and the comparison of bodies fails too.
  EXPECT_TRUE(contentType.startsWith("multipart/form-data") && at > 0) << contentType.toStdString();
  // 9 is the length of "boundary=". Everything after it is taken, so the boundary has to be the
  // last parameter of the header.
  QByteArray boundary = contentType.mid(at + 9);
  // The quotes belong to the header's syntax and are not repeated in the body.
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  QByteArray body;
  // With boundary B, the field court_id of 4 gives the line --B, the line Content-Disposition:
  // form-data; name="court_id", an empty line and then 4, each ended by CRLF. Because the
  // comparison is by bytes, the order of the parts and of the headers inside a part counts as
  // well: a file's Content-Type stands before its Content-Disposition.
  for (const Part& part : parts) {
    body += "--" + boundary + "\r\n";
    if (!part.fileName.isEmpty()) body += "Content-Type: " + part.type + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
    if (!part.fileName.isEmpty()) body += "; filename=\"" + part.fileName + "\"";
    body += "\r\n\r\n" + part.value + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

class DelegationFormTest : public DelegationClientTest {
 protected:
  void SetUp() override {
    DelegationClientTest::SetUp();
    // One answer serves the forms in these tests: id and reference_number are read by the creates,
    // token by the first prosecution step.
    server_.handler = [](const RecordedRequest&) {
      return std::optional<CannedAnswer>(CannedAnswer::json(200, ok({{"id", 5}, {"reference_number", "R-5"}, {"token", "tk"}})));
    };
  }
  // Clears the requests at the end, so that a test sending several forms again finds exactly one
  // at its next call. Call it once after each form. A failed ASSERT leaves only this helper,
  // without clearing, and the test goes on.
  void expectBody(const char* path, const QList<Part>& parts) {
    ASSERT_EQ(server_.requests().size(), 1u);
    const RecordedRequest& got = server_.requests().front();
    EXPECT_EQ(got.path, QString::fromUtf8(path));
    EXPECT_EQ(got.body, multipartBody(got, parts));
    server_.clearRequests();
  }
};

TEST_F(DelegationFormTest, SessionRequestBodies) {
  // The Arabic name must arrive in the part's header as plain UTF-8, neither escaped nor replaced.
  const QString pdf = file(QStringLiteral("محضر.pdf"), "%PDF-1");
  // The size is given because the content holds a zero byte, at which a plain C string would end.
  // The six bytes are 0x89, P, N, G, 0 and 1.
  const QString png = file(QStringLiteral("b.png"), QByteArray("\x89PNG\0\1", 6));
  const QString receipt = file(QStringLiteral("r.jpg"), "jpeg");
  // A name without an extension, which has to fall back to application/octet-stream.
  const QString plain = file(QStringLiteral("notes"), "n");

  // A court from the list. Document parts come before receipts, and fields before both.
  // needs_courier is not set in any of the three payloads and is sent as 0.
  SessionRequestPayload listed;
  listed.courtId = 4;
  listed.departmentId = 8;
  listed.customCourtName = QStringLiteral("   ");  // blanks only: not another court
  listed.sessionDate = QStringLiteral("2026-12-20");
  listed.requiredAction = QStringLiteral("حضور");
  listed.caseNumber = QStringLiteral("15");
  listed.caseYear = 2024;
  listed.rollNumber = QString();  // empty: left out
  listed.caseDescription = QStringLiteral("وصف");
  listed.paymentMethod = QString();  // empty: still sent
  listed.senderPhone = QStringLiteral("010");
  listed.documents = {pdf, png, plain};
  listed.proofImages = {receipt};
  ASSERT_TRUE(runSync(ServiceRequestsRepository().createSessionRequest(listed)).isSuccess());
  expectBody("/api/delegation/requests/session",
             {field("court_id", "4"), field("department_id", "8"), field("session_date", "2026-12-20"),
              field("required_action", "حضور"), field("case_number", "15"), field("case_year", "2024"),
              field("case_description", "وصف"), field("needs_courier", "0"), field("payment_method", ""),
              field("sender_phone", "010"), filePart("documents[]", "محضر.pdf", "application/pdf", "%PDF-1"),
              filePart("documents[]", "b.png", "image/png", QByteArray("\x89PNG\0\1", 6)),
              filePart("documents[]", "notes", "application/octet-stream", "n"),
              filePart("proof_image[]", "r.jpg", "image/jpeg", "jpeg")});

  // Another court is sent as the word "other" in court_id, with its name in a field of its own.
  // custom_department_name goes out even when empty and takes the place of department_id.
  // payment_method is absent because it was not set, whereas the empty one above was sent.
  SessionRequestPayload other;
  other.courtId = 4;  // ignored for another court
  other.customCourtName = QStringLiteral("محكمة أخرى");
  other.sessionDate = QStringLiteral("2026-12-21");
  other.caseYear = 2025;
  other.rollNumber = QStringLiteral("7");
  other.transactionRef = QStringLiteral("TX");
  ASSERT_TRUE(runSync(ServiceRequestsRepository().createSessionRequest(other)).isSuccess());
  expectBody("/api/delegation/requests/session",
             {field("court_id", "other"), field("custom_court_name", "محكمة أخرى"), field("custom_department_name", ""),
              field("session_date", "2026-12-21"), field("required_action", ""), field("case_number", ""),
              field("case_year", "2025"), field("roll_number", "7"), field("needs_courier", "0"),
              field("transaction_ref", "TX")});

  // Required fields go out empty when unset, and the year as 0, so that the server can judge them.
  // Optional ones such as roll_number and payment_method are left out.
  SessionRequestPayload bare;  // no ids, no payment method, no files
  ASSERT_TRUE(runSync(ServiceRequestsRepository().createSessionRequest(bare)).isSuccess());
  expectBody("/api/delegation/requests/session",
             {field("court_id", ""), field("department_id", ""), field("session_date", ""), field("required_action", ""),
              field("case_number", ""), field("case_year", "0"), field("needs_courier", "0")});
}

TEST_F(DelegationFormTest, LawsuitBodies) {
  const QString scan = file(QStringLiteral("scan.pdf"), "pdf-bytes");

  // At the partial level the partial court and the schedule are sent. case_type was not set and
  // does not appear.
  LawsuitRequestPayload partial;
  partial.primaryCourtId = 3;
  partial.partialCourtId = 5;
  partial.courtLevel = QStringLiteral("partial");
  partial.scheduleType = QStringLiteral("weekly");
  partial.lawyerNotes = QStringLiteral("ملاحظات");
  partial.files = {scan};
  ASSERT_TRUE(runSync(ServiceRequestsRepository().createCivilLawsuit(partial)).isSuccess());
  expectBody("/api/delegation/requests/civil-lawsuit",
             {field("court_level", "partial"), field("primary_court_id", "3"), field("partial_court_id", "5"),
              field("schedule_type", "weekly"), field("lawyer_notes", "ملاحظات"),
              filePart("files[]", "scan.pdf", "application/pdf", "pdf-bytes")});

  // Without a partial court its field is left out of a civil lawsuit, while lawyer_notes is sent
  // even when empty.
  LawsuitRequestPayload full;
  full.primaryCourtId = 3;
  full.courtLevel = QStringLiteral("full");
  full.caseType = QStringLiteral("rent");
  ASSERT_TRUE(runSync(ServiceRequestsRepository().createCivilLawsuit(full)).isSuccess());
  expectBody("/api/delegation/requests/civil-lawsuit",
             {field("court_level", "full"), field("primary_court_id", "3"), field("case_type", "rent"),
              field("lawyer_notes", "")});

  // A signature lawsuit differs from the civil one: it has no court_level, and partial_court_id is
  // sent empty when unset instead of being dropped.
  LawsuitRequestPayload signature;
  signature.primaryCourtId = 3;
  signature.lawyerNotes = QStringLiteral("n");
  signature.files = {scan, scan};
  ASSERT_TRUE(runSync(ServiceRequestsRepository().createSignatureLawsuit(signature)).isSuccess());
  expectBody("/api/delegation/requests/signature-lawsuit",
             {field("primary_court_id", "3"), field("partial_court_id", ""), field("lawyer_notes", "n"),
              filePart("files[]", "scan.pdf", "application/pdf", "pdf-bytes"),
              filePart("files[]", "scan.pdf", "application/pdf", "pdf-bytes")});
}

TEST_F(DelegationFormTest, ManualProofAndProsecutionBodies) {
  const QString receipt = file(QStringLiteral("r.png"), "png");
  ManualProofPayload proof;
  proof.method = QStringLiteral("vodafone_cash");
  proof.receiptImages = {receipt, receipt};  // the same image twice is sent twice
  // A phone of blanks counts as none and its field is dropped, while " 77 " below is trimmed and
  // sent as "77".
  proof.senderPhone = QStringLiteral("   ");
  proof.transactionRef = QStringLiteral(" 77 ");
  ASSERT_TRUE(runSync(PaymentRepository().submitManual(4, proof)).isSuccess());
  expectBody("/api/delegation/requests/4/payment/manual",
             {field("payment_method", "vodafone_cash"), field("transaction_ref", "77"),
              filePart("proof_image[]", "r.png", "image/png", "png"), filePart("proof_image[]", "r.png", "image/png", "png")});

  // A Windows-style path names its part after the last component only.
  const QString windowsStyle = file(QStringLiteral("C:\\Users\\office\\توكيل.pdf"), "poa");
  // The subtype key appears only in the path and not among the form fields.
  ProsecutionInitiatePayload prosecution;
  prosecution.subtypeKey = QStringLiteral("case_status_inquiry");
  // The Arabic-Indic digits are sent as typed, not turned into 12.
  prosecution.caseNumber = QStringLiteral("١٢");
  prosecution.caseYear = 2023;
  prosecution.schedule = QStringLiteral("جنح");
  prosecution.policeStation = QStringLiteral("قسم أول");
  prosecution.fullProsecution = QStringLiteral("كلية");
  prosecution.partialProsecution = QStringLiteral("جزئية");
  // On a system where the backslash is an ordinary character, the file's real name is the whole
  // string, yet the part is named توكيل.pdf.
  prosecution.attorneyFiles = {windowsStyle};
  const auto started = runSync(ProsecutionRepository().initiate(prosecution));
  ASSERT_TRUE(started.isSuccess());
  EXPECT_EQ(started.data().token, QStringLiteral("tk"));
  expectBody("/api/delegation/requests/prosecution/case_status_inquiry/initiate",
             {field("case_number", "١٢"), field("case_year", "2023"), field("schedule", "جنح"),
              field("police_station", "قسم أول"), field("full_prosecution", "كلية"), field("partial_prosecution", "جزئية"),
              filePart("attorney_license[]", "توكيل.pdf", "application/pdf", "poa")});
}

TEST_F(DelegationFormTest, AMissingFileFailsTheCreateBeforeAnythingIsSent) {
  const QString present = file(QStringLiteral("ok.pdf"), "x");
  LawsuitRequestPayload payload;
  payload.primaryCourtId = 1;
  // The missing file comes second, after one that can be read, so the check covers the whole list
  // before the form is sent and no part of it goes out early.
  payload.files = {present, files_.filePath(QStringLiteral("gone.pdf"))};
  const auto result = runSync(ServiceRequestsRepository().createCivilLawsuit(payload));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.failure()->is<UnknownFailure>());
  // The message names the file alone, without the folder it was looked for in.
  EXPECT_EQ(result.failure()->message(), QStringLiteral("الملف المرفق غير موجود: gone.pdf"));

  ManualProofPayload proof;
  proof.method = QStringLiteral("fawry");
  proof.receiptImages = {files_.path()};  // a folder cannot be read as a file
  const auto unreadable = runSync(PaymentRepository().submitManual(2, proof));
  ASSERT_TRUE(unreadable.isFailure());
  EXPECT_TRUE(unreadable.failure()->is<UnknownFailure>());
  // Lets a request that was wrongly started reach the manager or the server before both are
  // checked to be empty.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(manager_.originalUrls.isEmpty());
}

}  // namespace delegation_client_test
}  // namespace corvel
