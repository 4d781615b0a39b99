/*
 * Downloads one logo and gives back the decoded image, or nothing when a step fails. fetchLogo
 * checks the address, sends the request through logoManager and waits while two handlers, one for
 * size and one for time, may abort it; both report through the same flag. Status, size and
 * decoding are checked only after the wait. The test overrides are shared by all fetches until
 * they are set again.
 */
#include "corvel/core/pdf/pdf_logo.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/utils/image_download.h"

namespace corvel::pdf {
namespace {

QPointer<QNetworkAccessManager> testLogoManager;
std::optional<std::chrono::milliseconds> testLogoDeadline;

class NoLogoCookies final : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The test manager wins while it is alive. The other is made on first use, and made again if it
// was destroyed, because QPointer turns null then.
QNetworkAccessManager* logoManager() {
  if (testLogoManager) return testLogoManager;
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = createApplicationNetworkManager();
    manager->setCookieJar(new NoLogoCookies(manager));
  }
  return manager;
}

}  // namespace

bool isPrintableLogoAddress(const QString& address) {
  return isOperatorPictureAddress(QUrl(address.trimmed(), QUrl::StrictMode));
}

// A null manager and an empty deadline bring the defaults back.
void setLogoFetchForTesting(QNetworkAccessManager* manager, std::optional<std::chrono::milliseconds> deadline) {
  testLogoManager = manager;
  testLogoDeadline = deadline;
}

QCoro::Task<std::optional<QImage>> fetchLogo(QString address) {
  if (!isPrintableLogoAddress(address)) co_return std::nullopt;
  // Trimmed and parsed just as in isPrintableLogoAddress, so the address requested is the one that
  // was checked.
  QNetworkRequest request(QUrl(address.trimmed(), QUrl::StrictMode));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(logoManager()->get(request),
                                                                 [](QNetworkReply* r) { r->deleteLater(); });
  QNetworkReply* raw = reply.get();
  bool refused = false;
  QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, &refused](qint64 received, qint64 total) {
    // The total is -1 when the server declares no size; the received count then sets the limit.
    if (received > kLogoMaxBytes || total > kLogoMaxBytes) {
      refused = true;
      raw->abort();
    }
  });
  // One deadline for the whole download, not an inactivity timeout.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, raw, [raw, &refused] {
    refused = true;
    raw->abort();
  });
  deadline.start(testLogoDeadline.value_or(kLogoDeadline));
  // The wait has no limit of its own: the timer's abort finishes the reply, which ends the wait.
  co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
  deadline.stop();
  const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Redirects are not followed, so a 302 can arrive without a network error; the status test turns
  // it away.
  if (refused || raw->error() != QNetworkReply::NoError || status != 200) co_return std::nullopt;
  const QByteArray bytes = raw->readAll();
  if (bytes.size() > kLogoMaxBytes) co_return std::nullopt;
  QImage image = decodePicture(bytes);
  if (image.isNull()) co_return std::nullopt;
  co_return image;
}

}  // namespace corvel::pdf
