/*
 * Checks how days, pictures, news and library entries are read: live from a local test server,
 * from the stored copy when that server can't be reached, and as a failure when neither has
 * anything. The tests take their use cases from a registry filled during setup, run each result to
 * its end, and then look at the server's request log to see what was really sent. Losing the
 * network is staged by pointing the app at a closed port, so a live read must come before the
 * offline read that relies on it. The last test leaves the registry aside and builds its use cases
 * over a repository with a counting stub.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QImageReader>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/config/app_config.h"
#include "corvel/core/utils/image_download.h"
#include "corvel/features/document_preparation/data/desktop_document_converter.h"
#include "corvel/features/community_feed/domain/community_feed_use_cases.h"
#include "corvel/features/home/domain/agenda_use_cases.h"
#include "corvel/features/laws/domain/library_use_cases.h"
#include "corvel/features/news/domain/news_use_cases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/repository/contract_desktop_repository.h"
#include "corvel/features/workspace/data/feature_desktop_content.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

namespace dw = desktop_workspace;
using testing::closedPort;
using testing::NetworkTest;
using testing::runSync;
using testing::waitUntil;

// Waits for the future before asking for its result, because result() on an unfinished QFuture
// blocks the thread and with it any work that needs this thread's event loop. result() also
// rethrows a stored exception, so the refusal cases below wait and call waitForFinished()
// themselves.
template <typename T>
T valueOf(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

class ContentReadsTest : public NetworkTest {
 protected:
  // The order counts: the base fixture comes first, then the registry is filled, and the sign-in
  // supplies the token that the first test expects in the Authorization header.
  void SetUp() override {
    NetworkTest::SetUp();
    setupDependencies(registry_);
    signIn();
  }
  // GoogleTest builds a new fixture object for each test, so what one test resolves here isn't
  // shared with the next.
  di::Registry registry_;
};

// Three dates keep three cases apart: the 7th is read live and therefore stored, the 8th is asked
// of the saved content without having been read, and the 9th is asked of the live use case while
// the server is away.
TEST_F(ContentReadsTest, ADayIsReadThroughTheRegistryAndThenFromItsStoredCopyWithoutTheServer) {
  server_.onJson("GET", "/api/events-by-date/2025-03-07", 200, Json::parse(R"({"success": true, "data": [
      {"date": "2025-03-07",
       "session": [{"id": 5, "session_title": "جلسة المرافعة", "session_date": "2025-03-07"}]}]})"));
  std::shared_ptr<AgendaUseCases> agenda = registry_.get<AgendaUseCases>();
  ApiResult<dw::DaySnapshot> live = runSync(agenda->day(QDate(2025, 3, 7)));
  ASSERT_TRUE(live.isSuccess());
  EXPECT_EQ(live.data().entries.size(), 1u);
  // An assertion rather than an expectation: the next line takes back() of the request log, which
  // needs at least one entry.
  ASSERT_EQ(server_.requestsTo("/api/events-by-date/2025-03-07").size(), 1u);
  EXPECT_EQ(server_.requests().back().header("Authorization"), QByteArray("Bearer old-token"));

  // A closed port refuses the connection, so no HTTP answer arrives at all. That is the condition
  // under which the stored copy stands in.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  ApiResult<dw::DaySnapshot> offline = runSync(agenda->day(QDate(2025, 3, 7)));
  ASSERT_TRUE(offline.isSuccess()) << "no answer: the stored copy stands in";
  EXPECT_EQ(offline.data().entries.at(0).title, QStringLiteral("جلسة المرافعة"));

  // Reads through the same registry as the use case, so it finds the copy that the live read of
  // the 7th left behind. On this path a missing copy surfaces as an exception in the future, not
  // as a failed ApiResult.
  FeatureDesktopContent content(false, {}, registry_);
  EXPECT_EQ(valueOf(content.saved()->day(QDate(2025, 3, 7))).entries.size(), 1u);
  QFuture<dw::DaySnapshot> never = content.saved()->day(QDate(2025, 3, 8));
  waitUntil([&] { return never.isFinished(); });
  EXPECT_THROW(never.waitForFinished(), dw::WorkspaceActionException) << "a day never read has no stored copy";
  // With neither a server nor a copy, the live path reports the connection failure itself, which
  // tells the caller more than a missing copy would.
  ApiResult<dw::DaySnapshot> unread = runSync(agenda->day(QDate(2025, 3, 9)));
  ASSERT_TRUE(unread.isFailure());
  EXPECT_TRUE(std::dynamic_pointer_cast<const NetworkFailure>(unread.failure()));
}

TEST_F(ContentReadsTest, PicturesComeOnlyFromTheOperatorsHostsWithinTheSizeLimit) {
  QImage logo(8, 8, QImage::Format_ARGB32);
  logo.fill(Qt::darkBlue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  server_.on("GET", "/logo.png", testing::CannedAnswer{200, png, {{"Content-Type", "image/png"}}});
  // One byte over the limit, the smallest body that exceeds it.
  server_.on("GET", "/huge.png", testing::CannedAnswer{200, QByteArray(maxImageBytes + 1, 'x'), {}});
  // The redirect points at a picture this server does serve, so following it would succeed and
  // show up in the count of requests for the logo below.
  server_.on("GET", "/moved.png", testing::CannedAnswer{302, {}, {{"Location", "/logo.png"}}});

  QFuture<QImage> ok = downloadImage(QUrl(server_.baseUrl() + QStringLiteral("/logo.png")));
  EXPECT_EQ(valueOf(ok).size(), QSize(8, 8));
  EXPECT_TRUE(server_.requests().back().header("Authorization").isEmpty()) << "no token leaves with a picture";
  // The second argument caps the size: 8 by 8 with a cap of 4 comes back as 4 by 4, while a cap of
  // 20 leaves it at 8 by 8.
  EXPECT_EQ(valueOf(downloadImage(QUrl(server_.baseUrl() + QStringLiteral("/logo.png")), 4)).size(), QSize(4, 4));
  EXPECT_EQ(valueOf(downloadImage(QUrl(server_.baseUrl() + QStringLiteral("/logo.png")), 20)).size(), QSize(8, 8))
      << "never scaled up";
  for (const QString& address : {server_.baseUrl() + QStringLiteral("/huge.png"),
                                 server_.baseUrl() + QStringLiteral("/moved.png"), QStringLiteral("file:///etc/hosts")}) {
    QFuture<QImage> refused = downloadImage(QUrl(address));
    waitUntil([&] { return refused.isFinished(); });
    EXPECT_ANY_THROW(refused.waitForFinished()) << qPrintable(address);
  }
  // Three is the number of direct downloads above: without a cap, with 4 and with 20. A followed
  // redirect would make it four.
  EXPECT_EQ(server_.requestsTo("/logo.png").size(), 3u) << "a redirect is not followed";

  // The same server under another name, with user information, or on another port is not the
  // operator's; neither is plain http to the upload host.
  server_.clearRequests();
  const QString port = QString::number(server_.port());
  // The first two addresses do lead to the running server, so a request sent to either by mistake
  // would land in the log that was just cleared.
  for (const QString& address : {QStringLiteral("http://localhost:") + port + QStringLiteral("/logo.png"),
                                 QStringLiteral("http://user@127.0.0.1:") + port + QStringLiteral("/logo.png"),
                                 QStringLiteral("http://127.0.0.1:%1/logo.png").arg(closedPort()),
                                 QStringLiteral("http://api.corvel.example/uploads/logo.png"),
                                 QStringLiteral("https://elsewhere.example/uploads/logo.png")}) {
    EXPECT_FALSE(isOperatorPictureAddress(QUrl(address))) << qPrintable(address);
    QFuture<QImage> refused = downloadImage(QUrl(address));
    waitUntil([&] { return refused.isFinished(); });
    EXPECT_ANY_THROW(refused.waitForFinished()) << qPrintable(address);
  }
  EXPECT_TRUE(server_.requests().empty()) << "nothing is asked of a host that is not the operator's";
  EXPECT_TRUE(isOperatorPictureAddress(QUrl(AppConfig::productionUploadPrefix() + QStringLiteral("/logo.png"))));
}

// A PNG of a few dozen kilobytes that declares 20,000 by 20,000 pixels (one bit each: 50 MB
// decoded, which Qt's own allocation limit lets through).
QByteArray hugeDeclaredPng() {
  // CRC-32 as PNG uses it, one bit at a time: start from all ones, complement at the end. The term
  // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
  // mixed in only for a set bit.
  const auto crc = [](QByteArrayView bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
      c ^= quint8(byte);
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  // Builds one PNG chunk: length, type, data, checksum. The length counts the data alone, while
  // the checksum covers type and data but not the length. QDataStream writes big-endian by
  // default, as PNG requires, and writeRawData avoids the length prefix that streaming a
  // QByteArray would add.
  const auto chunk = [&crc](const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(data.size());
    stream.writeRawData(body.constData(), int(body.size()));
    stream << crc(body);
    return out;
  };
  constexpr quint32 side = 20000;
  QByteArray header;
  QDataStream stream(&header, QIODevice::WriteOnly);
  stream << side << side << quint8(1) << quint8(0) << quint8(0) << quint8(0) << quint8(0);  // 1-bit grey
  // Each row is one filter byte plus 20000 / 8 = 2500 bytes of pixels, so 2501 * 20000 =
  // 50,020,000 zero bytes, which compress to very little.
  const QByteArray rows(qsizetype(side) * (1 + side / 8), '\0');
  // qCompress puts a four-byte length of its own before the zlib stream. IDAT must start with the
  // stream itself, hence mid(4).
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4)) +
         chunk("IEND", {});
}

TEST_F(ContentReadsTest, AHugeDeclaredPictureIsRefusedBeforeDecodingAlsoAfterADocumentIsPrepared) {
  const QByteArray huge = hugeDeclaredPng();
  ASSERT_LT(huge.size(), 200 * 1024);
  server_.on("GET", "/huge.png", testing::CannedAnswer{200, huge, {{"Content-Type", "image/png"}}});
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::red);
  QByteArray smallPng;
  QBuffer buffer(&smallPng);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "PNG");
  // The counterpart to the refusals below: an ordinary PNG passes through the same function, so a
  // null image there is not just a decoder that rejects everything.
  EXPECT_EQ(decodePicture(smallPng).size(), QSize(4, 4));

  // Qt keeps this limit for the whole process, so a raised value left behind would affect later
  // decoding anywhere. It is noted before the loop and compared after each preparation.
  const int limit = QImageReader::allocationLimit();
  const QString photo = support_.path() + QStringLiteral("/scan.png");
  ASSERT_TRUE(small.save(photo));
  // The second round is the point: it repeats the refusals after a document has been prepared,
  // when a limit left raised would show.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(decodePicture(huge).isNull());
    QFuture<QImage> refused = downloadImage(QUrl(server_.baseUrl() + QStringLiteral("/huge.png")), 300);
    waitUntil([&] { return refused.isFinished(); });
    EXPECT_ANY_THROW(refused.waitForFinished());
    // Preparing a document reads the user's scan with a raised limit, and only while it does.
    EXPECT_FALSE(DesktopDocumentConverter::readUpright(photo, 1000).isNull());
    EXPECT_EQ(QImageReader::allocationLimit(), limit);
  }
}

// The same call is made in three situations: unreachable with nothing stored, reachable, and
// unreachable again. Only the live success in the middle makes the last one succeed. The failure
// type tells a missing copy (UnknownFailure) from a missing server (NetworkFailure).
TEST_F(ContentReadsTest, NewsIsStoredByTheLiveReadAndServedSavedAndOffline) {
  std::shared_ptr<NewsUseCases> news = registry_.get<NewsUseCases>();
  ApiResult<std::vector<dw::LegalNewsEntry>> before = runSync(news->savedNews());
  ASSERT_TRUE(before.isFailure()) << "nothing stored yet";
  EXPECT_TRUE(std::dynamic_pointer_cast<const UnknownFailure>(before.failure()));

  const QString away = QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort());
  const QString here = server_.baseUrl() + QStringLiteral("/api");
  pointAt(away);
  ApiResult<std::vector<dw::LegalNewsEntry>> unreachable = runSync(news->news());
  ASSERT_TRUE(unreachable.isFailure());
  EXPECT_TRUE(std::dynamic_pointer_cast<const NetworkFailure>(unreachable.failure()));

  pointAt(here);
  server_.onJson("GET", "/api/news", 200, Json::parse(R"({"success": true, "data": [
      {"id": 1, "title": "تعديل قانون الإيجار"}, {"id": 2, "title": "حكم جديد"}]})"));
  ASSERT_TRUE(runSync(news->news()).isSuccess());
  pointAt(away);
  ApiResult<std::vector<dw::LegalNewsEntry>> offline = runSync(news->news());
  ASSERT_TRUE(offline.isSuccess());
  EXPECT_EQ(offline.data().size(), 2u);
  ApiResult<std::vector<dw::LegalNewsEntry>> saved = runSync(news->savedNews());
  ASSERT_TRUE(saved.isSuccess());
  EXPECT_EQ(saved.data().at(1).title, QStringLiteral("حكم جديد"));
}

TEST_F(ContentReadsTest, DetailsAreStoredPerEntryAndTheLibraryNeverFailsAsAWhole) {
  std::shared_ptr<LibraryUseCases> library = registry_.get<LibraryUseCases>();
  ApiResult<dw::LibrarySnapshot> empty = runSync(library->savedLibrary());
  ASSERT_TRUE(empty.isSuccess()) << "sections carry their failure instead";
  // Without a section the loop below would check nothing and still pass.
  ASSERT_FALSE(empty.data().sections().empty());
  for (const auto& [kind, section] : empty.data().sections()) {
    EXPECT_TRUE(section.entries.empty());
    EXPECT_EQ(section.error, QStringLiteral("تعذّر تحميل هذا القسم"));
  }

  server_.onJson("GET", "/api/laws/judgment-full", 200, Json::parse(R"({"success": true,
      "data": {"id": 5, "legal_principle": "مبدأ الطعن الخامس"}})"));
  dw::LibraryEntry fifth;
  fifth.id = 5;
  fifth.kind = dw::LibraryKind::cassation;
  fifth.title = QStringLiteral("حكم");
  ASSERT_TRUE(runSync(library->details(fifth)).isSuccess());
  ApiResult<dw::DocumentDetails> stored = runSync(library->savedDetails(fifth));
  ASSERT_TRUE(stored.isSuccess());
  EXPECT_EQ(stored.data().parts.at(0).description, QStringLiteral("مبدأ الطعن الخامس"));
  // Differs from the fifth entry in its id alone, so finding a copy here would mean that entries
  // share one stored answer.
  dw::LibraryEntry sixth = fifth;
  sixth.id = 6;
  ApiResult<dw::DocumentDetails> other = runSync(library->savedDetails(sixth));
  ASSERT_TRUE(other.isFailure()) << "the id is part of the stored request";
  EXPECT_TRUE(std::dynamic_pointer_cast<const UnknownFailure>(other.failure()));
  EXPECT_TRUE(registry_.get<CommunityFeedUseCases>());
}

TEST_F(ContentReadsTest, WithoutASavedCopyEverySavedReadFailsWithoutARequest) {
  int requests = 0;
  // The stub would answer any request with success, so a saved read that wrongly went out would
  // both raise the counter and come back without a failure.
  auto repository = std::make_shared<dw::ContractDesktopRepository>([&requests](const QString&, const Json&) {
    ++requests;
    return dw::readyFuture(dw::Json::parse(R"({"success": true, "data": []})"));
  });
  NewsUseCases news(repository);
  LibraryUseCases library(repository);
  AgendaUseCases agenda(repository);
  dw::LibraryEntry entry;
  entry.id = 1;
  std::vector<FailureRef> failures{runSync(news.savedNews()).failure(), runSync(library.savedLibrary()).failure(),
                                   runSync(library.savedDetails(entry)).failure(),
                                   runSync(agenda.savedDay(QDate(2025, 1, 1))).failure(),
                                   runSync(agenda.savedMonth(QDate(2025, 1, 1))).failure()};
  for (const FailureRef& failure : failures) {
    // A successful read may leave no failure to look at, so the pointer is checked before its
    // message is read.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), QStringLiteral("لا توجد نسخة محفوظة"));
  }
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace corvel
