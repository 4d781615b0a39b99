// The legal studio's own client against a real server on 127.0.0.1: addresses, headers, the
// judgement of answers, multipart uploads with progress, and the record readers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "corvel/features/legal_studio/data/models/studio_models.h"
#include "corvel/features/legal_studio/data/repositories/legal_studio_repository.h"
#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"
#include "tests/network/form_parts.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing::studio_client_tests {

using namespace corvel::studio;
using corvel::studio::StudioJob;  // the clients screen has a StudioJob of its own

class StudioClientTest : public NetworkTest {
 protected:
  // The base address is given as a function, and it holds its own copy of the string, so the
  // settings may outlive the argument.
  StudioClientSettings settingsFor(const QString& base, int transferMs = StudioClientSettings::kTransferMs) {
    StudioClientSettings settings;
    settings.baseUrl = [base] { return base; };
    settings.transferMs = transferMs;
    return settings;
  }
  // Builds a new client on each call. In runSync(repository().config()) the temporary lives until
  // the whole expression ends, so the request finishes while its client still exists.
  LegalStudioRepository repository(int transferMs = StudioClientSettings::kTransferMs) {
    return LegalStudioRepository(settingsFor(server_.baseUrl() + QStringLiteral("/api"), transferMs));
  }
  // EXPECT is used because ASSERT can't appear in a function that returns a value. QFile flushes
  // and closes on return, before an upload opens the file.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = files_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir files_;
};

TEST_F(StudioClientTest, ANullConfigurationReadsAsAllDefaultsAndCarriesTheToken) {
  signIn(QStringLiteral("studio-token"));
  // A null "data" is a valid answer, not an error: the lists come out empty and the limits take
  // their defaults, 30 pages and 20 × 1024 × 1024 = 20971520 bytes.
  server_.onJson("GET", "/api/legal-studio/config", 200, Json{{"data", nullptr}});
  const ApiResult<StudioConfig> result = runSync(repository().config());
  ASSERT_TRUE(result.isSuccess());
  EXPECT_TRUE(result.data().lanes.isEmpty());
  EXPECT_TRUE(result.data().contractTypes.isEmpty());
  EXPECT_EQ(result.data().limits.maxPages, 30);
  EXPECT_EQ(result.data().limits.maxFileBytes, 20971520);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].header("Authorization"), "Bearer studio-token");
  EXPECT_EQ(server_.requests()[0].header("Accept"), "application/json");
}

TEST_F(StudioClientTest, PathsFollowTheApplicationsAddressAndNoTokenSendsNoAuthorization) {
  // No baseUrl is set here, so the client takes the application's address. The manager notes the
  // address asked for while the request still arrives at the local server.
  LoopbackManager loopback(server_.port());
  StudioClientSettings settings;
  settings.manager = &loopback;
  LegalStudioRepository repository(settings);
  server_.onJson("GET", "/api/legal-studio/config", 200, Json{{"data", Json::object()}});
  ASSERT_TRUE(runSync(repository.config()).isSuccess());
  ASSERT_EQ(loopback.originalUrls.size(), 1);
  EXPECT_EQ(loopback.originalUrls[0].toString(), AppConfig::apiUri().toString() + QStringLiteral("/legal-studio/config"));
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].path, QStringLiteral("/api/legal-studio/config"));
  EXPECT_TRUE(server_.requests()[0].header("Authorization").isEmpty());
}

TEST_F(StudioClientTest, JobsAskWithTheGivenClientIdsAndSkipEntriesThatAreNotObjects) {
  Json jobs = Json::array();
  jobs.push_back(Json{{"id", 3}, {"title", "أول"}});
  jobs.push_back(5);
  jobs.push_back(Json{{"id", 4}, {"lane", "contract_draft"}});
  server_.onJson("GET", "/api/legal-studio/jobs", 200, Json{{"data", jobs}});
  LegalStudioRepository client = repository();

  const auto listed = runSync(client.jobs(7, std::nullopt));
  ASSERT_TRUE(listed.isSuccess());
  ASSERT_EQ(listed.data().size(), 2);
  EXPECT_EQ(listed.data()[0].id, 3);
  EXPECT_EQ(listed.data()[1].lane, StudioJobLane::contractDraft);
  ASSERT_TRUE(runSync(client.jobs(7, 9)).isSuccess());
  ASSERT_TRUE(runSync(client.jobs(std::nullopt, std::nullopt)).isSuccess());

  const auto& requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].query.toString(), QStringLiteral("client_id=7"));
  EXPECT_EQ(requests[1].query.toString(), QStringLiteral("client_id=7&corporate_client_id=9"));
  EXPECT_TRUE(requests[2].query.isEmpty());
  // With the first id missing, the second one follows the question mark directly, with no stray
  // separator.
  EXPECT_EQ(LegalStudioRepository::jobsPath(std::nullopt, 9), QStringLiteral("/legal-studio/jobs?corporate_client_id=9"));
}

// One expected judgement: kind picks the failure class, failureStatus and hasErrors are compared
// only for server failures, and message is compared for all of them. Empty headers mean plain
// JSON.
struct JudgedCase {
  const char* name;
  int status;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  enum Kind { server, auth, unknown } kind;
  std::optional<int> failureStatus;
  QString message;
  bool hasErrors;
};

void PrintTo(const JudgedCase& c, std::ostream* os) { *os << c.name; }

class StudioAnswerJudging : public StudioClientTest, public ::testing::WithParamInterface<JudgedCase> {};

TEST_P(StudioAnswerJudging, GivesTheFailureOfTheAnswer) {
  const JudgedCase& c = GetParam();
  CannedAnswer answer;
  answer.status = c.status;
  answer.body = c.body;
  answer.headers = c.headers;
  if (answer.headers.isEmpty()) answer.headers = {{"Content-Type", "application/json"}};
  server_.on("GET", "/api/legal-studio/jobs/5", answer);
  // A good answer waits at the redirect's target. A client that followed it would get a second
  // request recorded and a success, and the test would fail.
  server_.onJson("GET", "/elsewhere", 200, Json{{"data", Json::object()}});

  const ApiResult<StudioJob> result = runSync(repository().job(5));
  ASSERT_TRUE(result.isFailure());
  const Failure& failure = *result.failure();
  switch (c.kind) {
    case JudgedCase::server: {
      const auto* server = failure.as<ServerFailure>();
      ASSERT_NE(server, nullptr);
      // failureStatus is empty for the 400 case, since that failure carries the message without a
      // status. The other server cases expect their own HTTP status.
      EXPECT_EQ(server->statusCode(), c.failureStatus);
      // An object such as the one with "files" is kept as errors, while the list [1] is not.
      EXPECT_EQ(server->errors().has_value(), c.hasErrors);
      break;
    }
    case JudgedCase::auth:
      EXPECT_TRUE(failure.is<AuthFailure>());
      break;
    case JudgedCase::unknown:
      EXPECT_TRUE(failure.is<UnknownFailure>());
      break;
  }
  EXPECT_EQ(failure.message(), c.message);
  // A redirect is judged, never followed.
  EXPECT_EQ(server_.requests().size(), 1u);
}

// A message in the body is shown as it is, and the number 12 becomes the text "12". With no body
// the fixed sentence carries the status, as in 404 and 302; with an empty object, as in 503, it
// does not. The 401 gives the session sentence in place of its own message. The last three have
// status 200 but a wrong shape: a bare text, a list as data, and quoted digits where an integer
// belongs.
INSTANTIATE_TEST_SUITE_P(
    Answers, StudioAnswerJudging,
    ::testing::Values(
        JudgedCase{"ValidationWithErrors", 422, R"({"message":"بيانات ناقصة","errors":{"files":["مطلوب"]}})", {},
                   JudgedCase::server, 422, QStringLiteral("بيانات ناقصة"), true},
        JudgedCase{"MessageWithoutErrors", 400, R"({"message":"مرفوض","errors":[1]})", {}, JudgedCase::server,
                   std::nullopt, QStringLiteral("مرفوض"), false},
        JudgedCase{"EmptyNotFound", 404, "", {}, JudgedCase::server, 404, QStringLiteral("تعذّر إتمام الطلب (404)"),
                   false},
        JudgedCase{"NumericMessage", 409, R"({"message":12,"errors":{"a":"b"}})", {}, JudgedCase::server, 409,
                   QStringLiteral("12"), true},
        JudgedCase{"Unavailable", 503, "{}", {}, JudgedCase::server, 503, QStringLiteral("تعذّر إتمام الطلب"), false},
        JudgedCase{"ServerErrorWithMessage", 500, R"({"message":"عطل","errors":{"x":["y"]}})", {}, JudgedCase::server,
                   500, QStringLiteral("عطل"), true},
        JudgedCase{"Redirect", 302, "", {{"Location", "/elsewhere"}}, JudgedCase::server, 302,
                   QStringLiteral("تعذّر إتمام الطلب (302)"), false},
        JudgedCase{"SessionEnded", 401, R"({"message":"Unauthenticated"})", {}, JudgedCase::auth, std::nullopt,
                   QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى"), false},
        JudgedCase{"TextBody", 200, R"("ok")", {}, JudgedCase::unknown, std::nullopt,
                   QStringLiteral("حدث خطأ غير متوقع"), false},
        JudgedCase{"DataNotAnObject", 200, R"({"data":[1]})", {}, JudgedCase::unknown, std::nullopt,
                   QStringLiteral("حدث خطأ غير متوقع"), false},
        JudgedCase{"DigitsUnderAnInteger", 200, R"({"data":{"id":1,"pages_count":"12"}})", {}, JudgedCase::unknown,
                   std::nullopt, QStringLiteral("حدث خطأ غير متوقع"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioClientTest, ASilentServerAndARefusedPortBothGiveTheConnectionSentence) {
  // The server takes the request but withholds its answer, so the call ends by the client's own
  // limit, 300 ms here instead of the default.
  server_.holdAnswers(true);
  server_.onJson("GET", "/api/legal-studio/config", 200, Json{{"data", Json::object()}});
  const auto silent = runSync(repository(300).config());
  ASSERT_TRUE(silent.isFailure());
  EXPECT_TRUE(silent.failure()->is<NetworkFailure>());
  EXPECT_EQ(silent.failure()->message(), kStudioConnectionLost);

  // Nothing listens on this port, so the connection is refused. Both causes must read the same to
  // the user: NetworkFailure with one sentence.
  LegalStudioRepository refused(settingsFor(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort())));
  const auto none = runSync(refused.config());
  ASSERT_TRUE(none.isFailure());
  EXPECT_TRUE(none.failure()->is<NetworkFailure>());
  EXPECT_EQ(none.failure()->message(), kStudioConnectionLost);
  server_.releaseHeld();
}

TEST_F(StudioClientTest, EditsAndGenerationSendJsonAndADeleteWithoutBodySucceeds) {
  server_.onJson("PATCH", "/api/legal-studio/jobs/9", 200,
                 Json{{"data", Json{{"id", 9}, {"lane", "contract_draft"}, {"text", "نص معدل"}}}});
  server_.onJson("POST", "/api/legal-studio/jobs/9/generate", 200,
                 Json{{"data", Json{{"job", Json{{"id", 9}, {"status", "ready"}}}}}});
  // A 204 has no body to parse, and the delete must take that as success, although an answer of
  // the wrong shape fails for other calls.
  CannedAnswer noContent;
  noContent.status = 204;
  server_.on("DELETE", "/api/legal-studio/jobs/9", noContent);
  LegalStudioRepository client = repository();

  const auto saved = runSync(client.update(9, QStringLiteral("نص معدل")));
  ASSERT_TRUE(saved.isSuccess());
  EXPECT_EQ(saved.data().text, QStringLiteral("نص معدل"));

  // The values in order are key, label, value, required and hint. The later field is a copy of the
  // first with another value, so seller occurs twice in the list sent below.
  StudioField first{QStringLiteral("seller"), QStringLiteral("البائع"), QStringLiteral("أحمد"), true, std::nullopt};
  StudioField empty{QStringLiteral("price"), QStringLiteral("الثمن"), QString(), false, std::nullopt};
  StudioField later = first.withValue(QStringLiteral("محمود"));
  const auto turn = runSync(client.generate(9, {first, empty, later}, QStringLiteral("k1")));
  ASSERT_TRUE(turn.isSuccess());
  EXPECT_EQ(turn.data().job.status, StudioJobStatus::ready);

  EXPECT_TRUE(runSync(client.deleteJob(9)).isSuccess());

  const auto& requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].json(), (Json{{"edited_output", "نص معدل"}}));
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  // The list of fields is sent as one object. The later seller replaces the earlier one, so
  // "محمود" is sent and "أحمد" is not, and the empty price goes out as "" instead of being left
  // out.
  EXPECT_EQ(json::dump(requests[1].json()),
            json::dump(Json{{"fields", Json{{"seller", "محمود"}, {"price", ""}}}, {"idempotency_key", "k1"}}));
  EXPECT_EQ(requests[2].method, QStringLiteral("DELETE"));
  EXPECT_TRUE(requests[2].body.isEmpty());
}

TEST_F(StudioClientTest, AnUploadStreamsEveryFileInOrderBesideTheTextFieldsAndReportsItsProgress) {
  const QByteArray big(300 * 1024, 'p');
  const QStringList paths = {writeFile(QStringLiteral("صفحة 1.pdf"), big), writeFile(QStringLiteral("b.JPG"), "jpeg"),
                             writeFile(QStringLiteral("q\"x.bin9"), "raw")};
  server_.onJson("POST", "/api/legal-studio/analyze", 200,
                 Json{{"data", Json{{"job", Json{{"id", 2}, {"lane", "case_analysis"}, {"text", "تحليل"}}}}}});
  QList<QPair<qint64, qint64>> reports;
  UploadProgress progress = [&reports](qint64 sent, qint64 total) { reports.append({sent, total}); };

  const auto turn =
      runSync(repository().analyze(paths, StudioAnalysisLane::cases, QStringLiteral("key-1"), std::move(progress)));
  ASSERT_TRUE(turn.isSuccess());
  EXPECT_EQ(turn.data().job.text, QStringLiteral("تحليل"));

  ASSERT_EQ(server_.requests().size(), 1u);
  const QList<FormPart> parts = formParts(server_.requests()[0]);
  // Two text fields, lane and idempotency_key, and then the three files in the order given: five
  // parts. The checks below rely on that order, with parts[2 + i] as file i.
  ASSERT_EQ(parts.size(), 5);
  EXPECT_EQ(parts[0].name, QStringLiteral("lane"));
  EXPECT_EQ(parts[0].bytes, "cases");
  EXPECT_EQ(parts[1].name, QStringLiteral("idempotency_key"));
  EXPECT_EQ(parts[1].bytes, "key-1");
  // A quote mark would end the quoted file name in the part's header, so it travels as %22. The
  // Arabic name arrives unchanged.
  const QStringList names = {QStringLiteral("صفحة 1.pdf"), QStringLiteral("b.JPG"), QStringLiteral("q%22x.bin9")};
  // The type follows the extension without regard to case, so .JPG is image/jpeg. An extension
  // that is not known gives application/octet-stream.
  const QList<QByteArray> types = {"application/pdf", "image/jpeg", "application/octet-stream"};
  const QList<QByteArray> bytes = {big, "jpeg", "raw"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[2 + i].name, QStringLiteral("files[]"));
    EXPECT_EQ(parts[2 + i].fileName, names[i]);
    EXPECT_EQ(parts[2 + i].contentType, types[i]);
    EXPECT_EQ(parts[2 + i].bytes, bytes[i]);
  }

  // Qt ends with a (0, 0) report, which the work state ignores.
  reports.removeIf([](const QPair<qint64, qint64>& report) { return report.second <= 0; });
  ASSERT_FALSE(reports.isEmpty());
  const qint64 total = reports.last().second;
  // The total counts the whole request body with its boundaries, part headers and other fields, so
  // it is greater than the big file alone.
  EXPECT_GT(total, big.size());
  EXPECT_EQ(reports.last().first, total);
  for (qsizetype i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
}

TEST_F(StudioClientTest, AFileGoneAfterPickingEndsTheUploadBeforeAnythingIsSent) {
  const QString kept = writeFile(QStringLiteral("a.pdf"), "pdf");
  const QString gone = writeFile(QStringLiteral("b.pdf"), "pdf");
  // Removed after its path was taken, as when a file disappears between picking and sending. The
  // first file is still readable, yet no request may go out for it alone.
  ASSERT_TRUE(QFile::remove(gone));
  const auto turn = runSync(repository().startContract(4, {kept, gone}, QStringLiteral("k"), {}));
  ASSERT_TRUE(turn.isFailure());
  EXPECT_TRUE(turn.failure()->is<UnknownFailure>());
  EXPECT_EQ(turn.failure()->message(), kStudioUnexpected);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(StudioClientTest, AContractUploadNamesItsTypeInDecimal) {
  server_.onJson("POST", "/api/legal-studio/contracts", 200, Json{{"data", nullptr}});
  const auto turn = runSync(repository().startContract(12, {writeFile(QStringLiteral("a.png"), "png")},
                                                       QStringLiteral("k2"), {}));
  ASSERT_TRUE(turn.isSuccess());
  // An empty answer gives a job of all defaults.
  EXPECT_EQ(turn.data().job.id, 0);
  EXPECT_EQ(turn.data().job.lane, StudioJobLane::caseAnalysis);
  EXPECT_EQ(turn.data().job.status, StudioJobStatus::pending);
  const QList<FormPart> parts = formParts(server_.requests().at(0));
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].name, QStringLiteral("contract_type_id"));
  EXPECT_EQ(parts[0].bytes, "12");
  EXPECT_EQ(parts[2].contentType, "image/png");
}

TEST(StudioKeys, AreThirtyTwoLowercaseHexDigitsAndDifferEachTime) {
  const QString first = LegalStudioUseCases::newIdempotencyKey();
  const QString second = LegalStudioUseCases::newIdempotencyKey();
  // The anchors hold the whole key to the pattern, so a longer key, capitals or dashes, as in a
  // printed UUID, would fail.
  static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
  EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
  EXPECT_TRUE(shape.match(second).hasMatch()) << second.toStdString();
  EXPECT_NE(first, second);
}

// --- The readers.

Json parsed(const char* text) { return *json::parse(std::string_view(text)); }

TEST(StudioReaders, ConfigurationKeepsKnownLanesAndReadsLimitsWithDefaults) {
  // Four lane entries give two: "wills" is not a known lane and 5 is not an object. A known lane
  // with a wrong "ready" stays in the list but is not ready. 12.9 pages becomes 12, and the
  // missing file limit takes its default.
  const StudioConfig config = StudioConfig::fromMap(parsed(
      R"({"lanes":[{"lane":"cases","ready":true,"name":"x"},{"lane":"wills","ready":true},5,{"lane":"contracts","ready":"true"}],
          "contract_types":[{"id":3,"name":"بيع","description":"d"}],"limits":{"max_pages":12.9}})"));
  ASSERT_EQ(config.lanes.size(), 2);
  EXPECT_EQ(config.lanes[0].lane, StudioAnalysisLane::cases);
  EXPECT_TRUE(config.lanes[0].ready);
  EXPECT_FALSE(config.lanes[1].ready);  // a text spelling true is not the literal
  EXPECT_TRUE(config.laneReady(StudioAnalysisLane::cases));
  EXPECT_FALSE(config.laneReady(StudioAnalysisLane::contracts));
  ASSERT_EQ(config.contractTypes.size(), 1);
  EXPECT_EQ(config.contractTypes[0].name, QStringLiteral("بيع"));
  EXPECT_EQ(config.limits.maxPages, 12);
  EXPECT_EQ(config.limits.maxFileBytes, 20971520);
}

TEST(StudioReaders, JobsFallBackToTheirDefaultsForUnknownTexts) {
  const StudioJob draft = StudioJob::fromMap(parsed(R"({"lane":"contract_draft","created_at":"2026-03-04T10:20:00"})"));
  EXPECT_EQ(draft.lane, StudioJobLane::contractDraft);
  EXPECT_EQ(draft.status, StudioJobStatus::pending);
  ASSERT_TRUE(draft.createdAt.has_value());
  EXPECT_EQ(draft.createdAt->date(), QDate(2026, 3, 4));

  // Unknown lane and status texts and an unreadable time do not fail the job: they fall back to
  // case analysis, pending and no time. The id loses its fraction toward zero, so -3.7 gives -3,
  // where rounding down would give -4.
  const StudioJob odd = StudioJob::fromMap(parsed(R"({"lane":"wills","status":"queued","created_at":"أمس","id":-3.7})"));
  EXPECT_EQ(odd.lane, StudioJobLane::caseAnalysis);
  EXPECT_EQ(odd.status, StudioJobStatus::pending);
  EXPECT_FALSE(odd.createdAt.has_value());
  EXPECT_EQ(odd.id, -3);

  // The number 7 becomes the text "7", but 1 is not taken as true under "required". A hint of
  // spaces alone counts as no hint, and in the same way a value of spaces counts as empty.
  const StudioField field = StudioField::fromMap(parsed(R"({"key":"k","label":"ل","value":7,"required":1,"hint":"   "})"));
  EXPECT_EQ(field.value, QStringLiteral("7"));
  EXPECT_FALSE(field.required);
  EXPECT_FALSE(field.hint.has_value());
  EXPECT_TRUE(StudioField::fromMap(parsed(R"({"value":"  "})")).isEmpty());
}

struct UnreadableCase {
  const char* name;
  const char* job;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class StudioUnreadableJob : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(StudioUnreadableJob, FailsAsAWhole) {
  // The bad value is inside the job, in one case inside a file of it, and still the whole turn is
  // refused instead of being returned with a default in that place.
  EXPECT_THROW(StudioTurn::fromMap(parsed(GetParam().job)), JsonFormatError);
}

// An unknown text falls back to a default, but a value of the wrong kind throws, so lane 2 fails
// where lane "wills" does not. A signed 64-bit integer ends at 2^63 - 1, so neither
// 18446744073709551615, which is 2^64 - 1, nor 1e20 fits an id.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StudioUnreadableJob,
    ::testing::Values(UnreadableCase{"PagesCountAsDigits", R"({"job":{"pages_count":"12"}})"},
                      UnreadableCase{"IdAsFlag", R"({"job":{"id":true}})"},
                      UnreadableCase{"IdBeyond64Bits", R"({"job":{"id":1e20}})"},
                      UnreadableCase{"UnsignedBeyond64Bits", R"({"job":{"id":18446744073709551615}})"},
                      UnreadableCase{"LaneAsNumber", R"({"job":{"lane":2}})"},
                      UnreadableCase{"FieldsAsObject", R"({"job":{"fields":{}}})"},
                      UnreadableCase{"FileSizeAsText", R"({"job":{"files":[{"name":"a","size":"9"}]}})"},
                      UnreadableCase{"JobAsList", R"({"job":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StudioReaders, ConfigurationWithAWrongKindFailsAsAWhole) {
  // A missing limit takes its default, but one present with the wrong kind fails the
  // configuration. The text is added to the message to tell which input failed.
  for (const char* text : {R"({"lanes":"cases"})", R"({"limits":[]})", R"({"limits":{"max_pages":"12"}})",
                           R"({"contract_types":[{"id":"3"}]})"})
    EXPECT_THROW(StudioConfig::fromMap(parsed(text)), JsonFormatError) << text;
}

}  // namespace corvel::testing::studio_client_tests
