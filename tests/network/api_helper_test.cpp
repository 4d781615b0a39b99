#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTemporaryDir>

#include "corvel/core/async/off_thread.h"
#include "tests/network/network_fixture.h"
#include "tests/support/gui_thread_watch.h"

namespace corvel {
namespace {

using testing::apiErrorOf;
using testing::CannedAnswer;
using testing::closedPort;
using testing::LoopbackManager;
using testing::NetworkTest;
using testing::runSync;

class ApiHelperTest : public NetworkTest {};

TEST_F(ApiHelperTest, RequestsCarryTheBaseThePathTheQueryAndTheBearerToken) {
  signIn(QStringLiteral("tok-1"));
  server_.onJson("GET", "/api/cases", 200, {{"data", Json::array()}});
  server_.onJson("POST", "/api/login", 200, {{"ok", true}});
  server_.onJson("PUT", "/api/cases/7", 200, {{"ok", true}});

  Json query = {{"q", "a&b+c=d"}, {"name", "أحمد"}, {"page", 2}, {"ids", Json::array({1, 2})}};
  runSync(ApiHelper::get(QStringLiteral("/cases"), ApiOptions().withQuery(query).withHeader("Idempotency-Key", "k-9")));
  runSync(ApiHelper::post(QStringLiteral("/login"), Json{{"email", "a@b.c"}}));
  runSync(ApiHelper::put(QStringLiteral("/cases/7"), Json{{"title", "x"}}, ApiOptions().withToken(QStringLiteral("explicit"))));

  const auto& got = server_.requests();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(got[0].header("Accept"), "application/json");
  EXPECT_EQ(got[0].header("Idempotency-Key"), "k-9");
  EXPECT_EQ(got[0].query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a&b+c=d"));
  EXPECT_EQ(got[0].query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("أحمد"));
  EXPECT_EQ(got[0].query.allQueryItemValues(QStringLiteral("ids")), (QStringList{"1", "2"}));
  // The sign-in request never carries the stored session's token.
  EXPECT_EQ(got[1].header("Authorization"), "");
  EXPECT_EQ(got[1].header("Content-Type"), "application/json");
  EXPECT_EQ(got[1].json(), (Json{{"email", "a@b.c"}}));
  EXPECT_EQ(got[2].header("Authorization"), "Bearer explicit");
  EXPECT_EQ(got[2].method, "PUT");
}

TEST_F(ApiHelperTest, CookiesOfOneAnswerAreNotSentBack) {
  CannedAnswer withCookie = CannedAnswer::json(200, {{"ok", true}});
  withCookie.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
  server_.on("GET", "/api/a", withCookie);
  server_.onJson("GET", "/api/b", 200, {{"ok", true}});
  runSync(ApiHelper::get(QStringLiteral("/a")));
  runSync(ApiHelper::get(QStringLiteral("/b")));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/b")).at(0).header("Cookie"), "");
}

// A request is the network thread's as soon as it is made, not a turn of this thread's loop later:
// the outbox's flush hands the next write over the moment it has read the last answer. The
// listener is waited on blocking, so no event of this thread runs before the connection is made.
// The request is noted for a caller that made it through layers of its own (the flush).
TEST_F(ApiHelperTest, ARequestIsTheNetworkThreadsBeforeThisThreadsLoopTurns) {
  signIn(QStringLiteral("tok-1"));
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(listener.serverPort()));
  std::optional<QCoro::Task<Json>> sent;
  QPointer<QNetworkReply> noted;
  {
    const StartedRequest started;
    sent.emplace(ApiHelper::post(QStringLiteral("/opponents"), Json{{"name", "x"}}));
    noted = started.reply();
  }
  ASSERT_TRUE(noted);
  ASSERT_TRUE(listener.waitForNewConnection(5000));

  // Its body is handed over on this thread's loop.
  QTcpSocket* socket = listener.nextPendingConnection();
  QByteArray arrived;
  testing::waitUntil([&] { return (arrived += socket->readAll()).endsWith(R"({"name":"x"})"); }, 5000);
  EXPECT_TRUE(arrived.startsWith("POST /api/opponents HTTP/1.1\r\n")) << arrived.toStdString();
  const QByteArray body = R"({"ok":1})";
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n" + body);
  EXPECT_EQ(runSync(std::move(*sent)), (Json{{"ok", 1}}));
  // The noted reply does not outlive the request.
  testing::waitUntil([&] { return noted.isNull(); });
}

class RefusedPathTest : public NetworkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedPathTest, IsRefusedWith400BeforeAnythingIsSent) {
  signIn();
  // Asked again too: the paths found fit are kept, and a refused one must never be among them.
  for (int ask = 0; ask < 2; ++ask) {
    const ApiException error = apiErrorOf(ApiHelper::get(QString::fromUtf8(GetParam())));
    EXPECT_EQ(error.message(), QStringLiteral("مسار طلب غير صالح"));
    EXPECT_EQ(error.statusCode(), 400);
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathTest,
                         ::testing::Values("//evil.example/api/x", "cases", "/a/../b", "/%2e%2e/login", "/%252e%252e/x",
                                           "/a/%2E%2E", "https://evil.example/api/cases", "http:/cases",
                                           "https://platform.corvel.example/api/../x", ""));

// The last guard: whatever path a write takes, a temporary id of the outbox never reaches the
// server, in the path, the JSON body at any depth, or a form field (a list as JSON text). Reads and
// texts that only begin with "tmp_" go out.
TEST_F(ApiHelperTest, AWriteNamingARecordStillInTheOutboxIsRefusedBeforeAnythingIsSent) {
  signIn();
  server_.onJson("POST", "/api/x", 200, Json{{"status", true}});
  server_.onJson("GET", "/api/cases/tmp_17_2", 200, Json{{"status", true}});
  const std::string temp = "tmp_1765000000000000_4";
  MultipartForm listed;
  listed.setField(QStringLiteral("clients"), json::dump(Json::array({Json{{"id", temp}}})));
  MultipartForm plain;
  plain.setField(QStringLiteral("case_id"), QString::fromStdString(temp));
  const std::vector<std::pair<QString, ApiBody>> refused{
      {QStringLiteral("/cases/") + QString::fromStdString(temp) + QStringLiteral("/edit"), ApiBody(Json())},
      {QStringLiteral("/x"), ApiBody(Json{{"case", {{"parties", Json::array({Json{{"id", temp}}})}}}})},
      {QStringLiteral("/x"), ApiBody(listed)},
      {QStringLiteral("/x"), ApiBody(plain)}};
  for (const auto& [path, body] : refused) {
    const ApiException error = apiErrorOf(ApiHelper::post(path, body));
    EXPECT_EQ(error.statusCode(), 409);
    EXPECT_EQ(error.message(), QStringLiteral("السجل المرتبط لم يُرفع إلى الخادم بعد"));
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(ServerReachability::instance().isOffline());

  runSync(ApiHelper::post(QStringLiteral("/x"), ApiBody(Json{{"note", "tmp_notes"}, {"code", "xtmp_1_2"}})));
  runSync(ApiHelper::get(QStringLiteral("/cases/tmp_17_2")));
  EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(ApiHelperTest, PlatformAddressesGoOutUnchangedWithTheTokenAndNeverTouchReachability) {
  signIn(QStringLiteral("tok-p"));
  LoopbackManager manager(server_.port());
  ApiHelper::setNetworkManagerForTesting(&manager);
  server_.onJson("GET", "/api/delegation/courts", 500, {{"message", "down"}});
  ServerReachability::instance().report(true);

  EXPECT_EQ(apiErrorOf(ApiHelper::get(testing::kPlatformCourts)).statusCode(), 500);
  ASSERT_EQ(manager.originalUrls.size(), 1);
  EXPECT_EQ(manager.originalUrls[0].toString(), testing::kPlatformCourts);
  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "Bearer tok-p");
  EXPECT_TRUE(ServerReachability::instance().isOffline());  // a server answer would have cleared it
}

struct ErrorRow {
  const char* name;
  int status;
  QByteArray body;
  QByteArray contentType;
  const char* message;
  const char* errors;  // JSON text, or nullptr
};
void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }

class ErrorAnswerTest : public NetworkTest, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(ErrorAnswerTest, BecomesTheTableException) {
  const ErrorRow& row = GetParam();
  CannedAnswer answer;
  answer.status = row.status;
  answer.body = row.body;
  answer.headers = {{"Content-Type", row.contentType}};
  if (row.status == 302) answer.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api/elsewhere")));
  server_.on("GET", "/api/thing", answer);
  ServerReachability::instance().report(true);

  const ApiException error = apiErrorOf(ApiHelper::get(QStringLiteral("/thing")));
  EXPECT_EQ(error.message(), QString::fromUtf8(row.message));
  EXPECT_EQ(error.statusCode(), row.status);
  if (row.errors) {
    ASSERT_TRUE(error.errors().has_value());
    EXPECT_EQ(error.errors()->dump(), Json::parse(row.errors).dump());  // keys in the server's order
  } else {
    EXPECT_FALSE(error.errors().has_value());
  }
  EXPECT_EQ(server_.requests().size(), 1u);                // a redirection is not followed
  EXPECT_FALSE(ServerReachability::instance().isOffline());  // any answer proves the server is there
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ErrorAnswerTest,
    ::testing::Values(
        ErrorRow{"unavailable", 503, R"({"message":"maintenance"})", "application/json",
                 "الخادم بيتحدّث دلوقتي — حاول تاني بعد دقيقة.", nullptr},
        ErrorRow{"redirect", 302, "", "text/html", "تم رفض إعادة توجيه الطلب لحماية جلسة الحساب", nullptr},
        ErrorRow{"html", 500, "<html>boom</html>", "text/html", "خطأ من الخادم", nullptr},
        ErrorRow{"jsonList", 400, "[1]", "application/json", "خطأ من الخادم", nullptr},
        ErrorRow{"validation", 422, R"({"message":"تحقق","errors":{"z_name":["مطلوب"],"a_phone":"خطأ"}})",
                 "application/json", "تحقق", R"({"z_name":["مطلوب"],"a_phone":"خطأ"})"},
        ErrorRow{"errorKey", 404, R"({"message":null,"error":"gone","errors":[1]})", "application/json", "gone", nullptr},
        ErrorRow{"noMessage", 409, R"({"code":5})", "application/json", "حدث خطأ في الاتصال بالخادم", nullptr},
        ErrorRow{"numberMessage", 400, R"({"message":12})", "application/json", "12", nullptr}));

TEST_F(ApiHelperTest, FailuresWithoutAnAnswer) {
  // Nothing listens: the connection is refused, and the server counts as unreachable.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  ApiException refused = apiErrorOf(ApiHelper::get(QStringLiteral("/cases")));
  EXPECT_EQ(refused.message(), QStringLiteral("فشل الاتصال بالخادم، يرجى التحقق من الإنترنت"));
  EXPECT_FALSE(refused.statusCode().has_value());
  EXPECT_TRUE(ServerReachability::instance().isOffline());

  // A peer that answers the TLS greeting with something else: the secure handshake fails.
  QTcpServer notTls;
  ASSERT_TRUE(notTls.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&notTls, &QTcpServer::newConnection, &notTls, [&notTls] {
    while (QTcpSocket* socket = notTls.nextPendingConnection()) socket->write("this is not a TLS record\r\n\r\n");
  });
  pointAt(QStringLiteral("https://127.0.0.1:%1/api").arg(notTls.serverPort()));
  ApiException tls = apiErrorOf(ApiHelper::get(QStringLiteral("/cases")));
  EXPECT_EQ(tls.message(), QStringLiteral("تعذّر الاتصال الآمن بالخادم"));
  EXPECT_FALSE(tls.statusCode().has_value());
}

TEST_F(ApiHelperTest, ASilentServerTimesOutButACancelledRequestLeavesReachabilityAlone) {
  server_.on("GET", "/api/slow", CannedAnswer::json(200, {{"late", true}}, 3000));
  ApiHelper::setTimeoutsForTesting(std::pair{2000, 150});
  ApiException late = apiErrorOf(ApiHelper::get(QStringLiteral("/slow")));
  EXPECT_EQ(late.message(), QStringLiteral("انتهت مهلة الاتصال بالخادم"));
  EXPECT_FALSE(late.statusCode().has_value());
  EXPECT_TRUE(ServerReachability::instance().isOffline());

  ServerReachability::instance().resetForTesting();
  ApiHelper::setTimeoutsForTesting(std::pair{2000, 2000});
  auto pending = testing::launch(ApiHelper::get(QStringLiteral("/slow")));
  testing::waitUntil([&] { return server_.requests().size() == 2; });
  ApiHelper::cancelInFlight();
  testing::waitUntil([&] { return pending->done; });
  try {
    std::rethrow_exception(pending->error);
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("تم إلغاء الطلب"));
    EXPECT_EQ(e.statusCode(), 499);
  }
  EXPECT_FALSE(ServerReachability::instance().isOffline());

  // A request started after the cancellation is not affected.
  server_.onJson("GET", "/api/quick", 200, {{"ok", true}});
  EXPECT_EQ(runSync(ApiHelper::get(QStringLiteral("/quick"))), (Json{{"ok", true}}));
}

// A server that answers with the headers at once and then the body a byte every `pieceMs`, stopping
// after `sentBytes` of it.
class TricklingServer {
 public:
  TricklingServer(QByteArray body, int pieceMs, qsizetype sentBytes) : body_(std::move(body)) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, pieceMs, sentBytes] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pieceMs, sentBytes] {
          socket->readAll();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body_.size()) + "\r\n\r\n");
          auto* timer = new QTimer(socket);
          QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sentBytes, sent = qsizetype(0)]() mutable {
            if (sent >= sentBytes) return timer->stop();
            socket->write(body_.mid(sent++, 1));
          });
          timer->start(pieceMs);
        });
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }

 private:
  QByteArray body_;
  QTcpServer server_;
};

// The receive time-out counts from the last sign of progress: an answer that keeps coming, however
// long it takes in all, is read whole; one that stops is given up once it has been quiet that long.
TEST_F(ApiHelperTest, TheReceiveTimeOutCountsFromTheLastPieceOfTheAnswer) {
  // Pieces 200 ms apart against a 1 s silence: a loaded machine may send one late by most of a
  // second, and the whole answer still takes longer than the time-out.
  ApiHelper::setTimeoutsForTesting(std::pair{20'000, 1000});
  const QByteArray body = R"({"ok":1})";
  TricklingServer steady(body, 200, body.size());  // 8 pieces: about 1.6 s in all
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(steady.port()));
  EXPECT_EQ(runSync(ApiHelper::get(QStringLiteral("/slow"))), (Json{{"ok", 1}}));

  // Three pieces, then silence: given up long before the connect time-out would end it.
  TricklingServer stalling(body, 200, 3);
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(stalling.port()));
  QElapsedTimer waited;
  waited.start();
  apiErrorOf(ApiHelper::get(QStringLiteral("/slow")));
  EXPECT_LT(waited.elapsed(), 10'000);
  ApiHelper::setTimeoutsForTesting(std::nullopt);
}

// The process-wide network managers run their transfers on worker threads. One still running while
// the application object is destroyed can dispatch a late socket event (a server closing a kept-alive
// connection) just as Qt clears the application, and the process crashes on its way out.
TEST_F(ApiHelperTest, TheNetworkThreadsEndWithTheApplicationObject) {
  server_.onJson("GET", "/api/ping", 200, {{"ok", true}});
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  CannedAnswer png;
  QBuffer buffer(&png.body);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  png.headers = {{"Content-Type", "image/png"}};
  server_.on("GET", "/logo.png", png);

  QProcess agent;
  agent.setProgram(QStringLiteral(CORVEL_NETWORK_EXIT_AGENT));
  agent.setArguments({server_.baseUrl() + QStringLiteral("/api"), server_.baseUrl() + QStringLiteral("/logo.png")});
  agent.start();
  ASSERT_TRUE(agent.waitForStarted(5000));
  testing::waitUntil([&] { return agent.state() == QProcess::NotRunning; }, 30000);
  EXPECT_EQ(agent.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(agent.exitCode(), 0) << agent.readAllStandardError().toStdString();
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/ping")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/logo.png")).size(), 1u);
}

struct BodyRow {
  const char* name;
  QByteArray body;
  QByteArray contentType;
  std::optional<std::string> expected;  // JSON of the decoded answer, or nullopt when decoding must fail
};
void PrintTo(const BodyRow& row, std::ostream* os) { *os << row.name; }

// Bodies over 64 KB are decoded on a worker thread, with the same outcomes as small ones.
const std::string kFiller(70'000, 'x');
std::string paddedText(const std::string& head, const std::string& tail) { return head + kFiller + tail; }
QByteArray utf8(const std::string& text) { return QByteArray::fromStdString(text); }

class AnswerBodyTest : public NetworkTest, public ::testing::WithParamInterface<BodyRow> {};

TEST_P(AnswerBodyTest, IsDecodedAsTheServerSentIt) {
  CannedAnswer answer;
  answer.status = 201;
  answer.body = GetParam().body;
  answer.headers = {{"Content-Type", GetParam().contentType}};
  server_.on("GET", "/api/body", answer);
  testing::GuiThreadWatch watch;
  if (!GetParam().expected) {
    const ApiException error = apiErrorOf(ApiHelper::get(QStringLiteral("/body")));
    EXPECT_EQ(error.message(), QStringLiteral("استجابة غير صالحة من الخادم"));
    EXPECT_EQ(error.statusCode(), 201);
  } else {
    EXPECT_EQ(runSync(ApiHelper::get(QStringLiteral("/body"))).dump(), Json::parse(*GetParam().expected).dump());
  }
  EXPECT_TRUE(watch.parses().empty()) << watch.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, AnswerBodyTest,
    ::testing::Values(BodyRow{"orderKept", R"({"z":1,"a":{"y":2,"b":1.0}})", "application/json", R"({"z":1,"a":{"y":2,"b":1.0}})"},
                      BodyRow{"textWithBlanks", "  \n{\"a\":[1]}  ", "text/plain", R"({"a":[1]})"},
                      BodyRow{"plainText", " ok ", "text/plain", R"(" ok ")"},
                      BodyRow{"brokenObject", "{oops", "text/plain", std::nullopt},
                      BodyRow{"brokenJsonType", "[1,", "application/json", std::nullopt},
                      BodyRow{"empty", "", "application/json", "null"},
                      BodyRow{"largeOrderKept", utf8(paddedText(R"({"z":1,"pad":")", R"(","a":{"y":2,"b":1.0}})")),
                              "application/json", paddedText(R"({"z":1,"pad":")", R"(","a":{"y":2,"b":1.0}})")},
                      BodyRow{"largeTextWithBlanks", utf8(paddedText("  \n[\"", "\"]  ")), "text/plain", paddedText("[\"", "\"]")},
                      BodyRow{"largePlainText", utf8(kFiller), "text/plain", paddedText("\"", "\"")},
                      BodyRow{"largeBrokenObject", utf8(paddedText("{\"", "")), "application/json", std::nullopt}));

// An answer many times what may wait unread, sent while this thread is busy elsewhere: the network
// thread holds the rest back, and the pieces come together whole and in order.
TEST_F(ApiHelperTest, AnAnswerOfManyPiecesArrivesWholeWhileTheThreadWasBusy) {
  Json rows = Json::array();
  for (int i = 0; i < 120'000; ++i) rows.push_back(Json{{"id", i}, {"name", "قضية " + std::to_string(i)}});
  const std::string text = rows.dump();
  ASSERT_GT(text.size(), 4u * 1024 * 1024);
  CannedAnswer answer;
  answer.body = QByteArray::fromStdString(text);
  answer.headers = {{"Content-Type", "application/json"}};
  server_.on("GET", "/api/many", answer);
  auto outcome = testing::launch(ApiHelper::get(QStringLiteral("/many")));
  QThread::msleep(300);
  testing::waitUntil([&] { return outcome->done; }, 30000);
  ASSERT_FALSE(outcome->error);
  EXPECT_EQ(outcome->value->dump(), text);
}

// Sends requests through the test server and counts the replies that have finished.
class CountingManager final : public QNetworkAccessManager {
 public:
  int finished = 0;

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
    connect(reply, &QNetworkReply::finished, this, [this] { ++finished; });
    return reply;
  }
};

TEST_F(ApiHelperTest, ASignOutWhileALargeAnswerIsDecodedCancelsTheRequest) {
  server_.onJson("GET", "/api/big", 200, {{"pad", kFiller}});
  CountingManager manager;
  ApiHelper::setNetworkManagerForTesting(&manager);
  // Every worker is kept busy, so the answer waits for its decode until the sign-out is done.
  const int workers = async::answerWorkers().maxThreadCount();
  const auto busy = std::make_shared<QSemaphore>();
  const auto freeWorkers = qScopeGuard([&] { busy->release(workers); });
  for (int i = 0; i < workers; ++i) async::answerWorkers().start([busy] { busy->acquire(); });

  auto pending = testing::launch(ApiHelper::get(QStringLiteral("/big")));
  testing::waitUntil([&] { return manager.finished == 1; });
  QCoreApplication::processEvents();
  ASSERT_FALSE(pending->done);
  ApiHelper::cancelInFlight();
  busy->release(workers);
  testing::waitUntil([&] { return pending->done; });
  ASSERT_TRUE(pending->error);
  try {
    std::rethrow_exception(pending->error);
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("تم إلغاء الطلب"));
    EXPECT_EQ(e.statusCode(), 499);
  }
}

TEST_F(ApiHelperTest, ProductionUploadLinksAreRewrittenToTheConfiguredServer) {
  auto settings = ApiSettings::builtIn();
  settings.baseUrl = QStringLiteral("https://test.api.corvel.example/api");
  AppConfig::setSettingsForTesting(settings);
  const std::string prefix = settings.uploadPrefix.toStdString();
  const std::string base = "https://test.api.corvel.example/uploads";
  // A small answer, and one large enough to be decoded on a worker.
  for (const std::string& pad : {std::string(), kFiller}) {
    SCOPED_TRACE(pad.size());
    const QString path = QStringLiteral("/docs%1").arg(pad.size());
    server_.onJson("GET", QStringLiteral("/api") + path, 200,
                   {{"z", prefix + "/a.pdf and " + prefix + "/b.pdf"},
                    {"list", Json::array({Json{{"url", prefix + "/c.png"}, {"n", 3}}, prefix})},
                    {"other", "https://elsewhere.example/uploads/d"},
                    {"pad", pad}});

    const Json got = runSync(ApiHelper::get(path));
    EXPECT_EQ(got.dump(), (Json{{"z", base + "/a.pdf and " + base + "/b.pdf"},
                                {"list", Json::array({Json{{"url", base + "/c.png"}, {"n", 3}}, base})},
                                {"other", "https://elsewhere.example/uploads/d"},
                                {"pad", pad}})
                              .dump());
  }
}

TEST_F(ApiHelperTest, UploadSendsTheFileFirstWithItsNameEscaped) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("عقد \"نهائي\"\r\n.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PDF-BYTES");
  file.close();
  server_.onJson("POST", "/api/add/client_doc", 200, {{"success", true}});

  runSync(ApiHelper::uploadFile(Json{{"client_id", 12}, {"title", "عقد"}}, path, QStringLiteral("tok-u")));
  const auto& request = server_.requests().at(0);
  EXPECT_EQ(request.header("Authorization"), "Bearer tok-u");
  EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data"));
  const QByteArray body = request.body;
  const qsizetype filePart = body.indexOf(
      QByteArray("name=\"document_file\"; filename=\"") + QStringLiteral("عقد %22نهائي%22%0D%0A.pdf").toUtf8() + '"');
  ASSERT_GE(filePart, 0) << body.toStdString();
  EXPECT_GT(body.indexOf("PDF-BYTES"), filePart);
  EXPECT_GT(body.indexOf("name=\"client_id\""), filePart);
  EXPECT_GT(body.indexOf("name=\"title\""), body.indexOf("name=\"client_id\""));

  // A field named "document_file" takes the file's place.
  runSync(ApiHelper::uploadFile(Json{{"document_file", "link"}}, path, QStringLiteral("tok-u")));
  EXPECT_EQ(server_.requests().at(1).body.count("name=\"document_file\""), 1);
  EXPECT_FALSE(server_.requests().at(1).body.contains("PDF-BYTES"));
}

}  // namespace
}  // namespace corvel
