/*
 * Decides which links may be fetched, derives a file extension from a link and downloads the bytes
 * behind an address. fetchPlain requests the address as given; asking isFetchableLink first is a
 * separate step for the caller. Its requests go through one shared manager with a cookie jar that
 * stays empty, unless a test manager is set.
 */
#include "corvel/features/settings/data/plain_fetcher.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <memory>

#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/utils/image_download.h"

namespace corvel {

namespace {

// Becomes null when the test destroys its manager, and fetchPlain then falls back to its own.
QPointer<QNetworkAccessManager> testManager;

// A jar that neither keeps nor sends cookies.
class NoCookies final : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QNetworkAccessManager* ownManager() {
  // If the manager is destroyed elsewhere, this pointer turns null and the next call builds
  // another one, again with its own empty jar.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = createApplicationNetworkManager();
    manager->setCookieJar(new NoCookies(manager));
  }
  return manager;
}

}  // namespace

bool isFetchableLink(const QString& value) {
  const QUrl url(value.trimmed(), QUrl::StrictMode);
  // The office's pictures are the operator's uploads: no other host learns who opens them.
  return url.isValid() && url.scheme() == QLatin1String("https") && isOperatorPictureAddress(url);
}

QString downloadExtension(const QString& value) {
  // The query goes first because it may hold dots: "pic.JPG?v=1.2" gives "jpg". When the last dot
  // belongs to the host name, the rest contains slashes, fails the pattern and gives "png".
  const QString beforeQuery = value.section(QLatin1Char('?'), 0, 0);
  const qsizetype dot = beforeQuery.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QStringLiteral("png");
  const QString extension = beforeQuery.mid(dot + 1).toLower();
  static const QRegularExpression shape(QStringLiteral("^[a-z0-9]{2,5}$"));
  return shape.match(extension).hasMatch() ? extension : QStringLiteral("png");
}

void setPlainFetchManagerForTesting(QNetworkAccessManager* manager) { testManager = manager; }

QCoro::Task<QByteArray> fetchPlain(QUrl address) {
  QNetworkAccessManager* manager = testManager ? testManager.data() : ownManager();
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setTransferTimeout(30000);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(manager->get(request),
                                                                 [](QNetworkReply* r) { r->deleteLater(); });
  bool tooLarge = false;
  QNetworkReply* raw = reply.get();
  QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, &tooLarge](qint64 received, qint64 total) {
    // The total is -1 while the length is unknown, so the received count is tested too. Exactly
    // 20971520 bytes still pass.
    if (received > kPlainFetchMaxBytes || total > kPlainFetchMaxBytes) {
      tooLarge = true;
      raw->abort();
    }
  });
  co_await qCoro(raw).waitForFinished();
  // Tested before the reply's error, because abort() sets an error as well and the cause would be
  // reported as "no file".
  if (tooLarge) throw PlainFetchError("too large");
  const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (raw->error() != QNetworkReply::NoError || status != 200) throw PlainFetchError("no file");
  QByteArray bytes = raw->readAll();
  if (bytes.size() > kPlainFetchMaxBytes) throw PlainFetchError("too large");
  co_return bytes;
}

}  // namespace corvel
