#include "corvel/core/utils/image_download.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <memory>
#include <stdexcept>

#include "corvel/core/config/app_config.h"
#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/utils/api_helper.h"

namespace corvel {
namespace {

QNetworkAccessManager& imageManager() {
  // Lives as long as the application object; kept apart from the API client's so no request of it
  // carries the token.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = createApplicationNetworkManager();
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager->setCookieJar(nullptr);
  }
  return *manager;
}

QFuture<QImage> refused(const char* why) {
  QPromise<QImage> promise;
  promise.start();
  promise.setException(std::make_exception_ptr(std::runtime_error(why)));
  promise.finish();
  return promise.future();
}

// The scheme, host and port of an address, with the port a scheme implies filled in.
QString originOf(const QUrl& url) {
  const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1);
  return url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + u':' + QString::number(port);
}

QString apiOrigin() {
  try {
    return originOf(QUrl(ApiHelper::baseUrl()));
  } catch (...) {
    return QString();  // no accepted server address: nothing is the operator's
  }
}

}  // namespace

bool isOperatorPictureAddress(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty() ||
      address.authority(QUrl::FullyEncoded).contains(u'@'))
    return false;
  const QString origin = originOf(address);
  // The API base is validated as https at start; tests point it at a local server.
  if (origin == apiOrigin()) return true;
  const QUrl uploads(AppConfig::productionUploadPrefix());
  return address.scheme() == QLatin1String("https") && uploads.scheme() == QLatin1String("https") &&
         origin == originOf(uploads);
}

// Large pictures are decoded straight to the width they are shown at, never at their full size.
QImage decodePicture(QByteArray bytes, int decodeWidth) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (!size.isValid() || qint64(size.width()) * size.height() > maxPicturePixels) return {};
  if (decodeWidth > 0 && size.width() > decodeWidth)
    reader.setScaledSize(QSize(decodeWidth, qMax(1, int(qint64(size.height()) * decodeWidth / size.width()))));
  return reader.read();
}

QFuture<QImage> downloadImage(const QUrl& address, int decodeWidth) {
  if (!isOperatorPictureAddress(address)) return refused("not an address of the operator");
  QNetworkRequest request(address);
  request.setTransferTimeout(20000);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  QNetworkReply* reply = imageManager().get(request);

  auto promise = std::make_shared<QPromise<QImage>>();
  promise->start();
  auto tooLarge = std::make_shared<bool>(false);
  const auto guardSize = [reply, tooLarge](qint64 size) {
    if (size <= maxImageBytes || *tooLarge) return;
    *tooLarge = true;
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, guardSize] {
    guardSize(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [guardSize](qint64 received, qint64) { guardSize(received); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, tooLarge, decodeWidth] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (!*tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
      image = decodePicture(reply->readAll(), decodeWidth);
    if (image.isNull())
      promise->setException(std::make_exception_ptr(std::runtime_error("no picture")));
    else
      promise->addResult(image);
    promise->finish();
  });
  return promise->future();
}

}  // namespace corvel
