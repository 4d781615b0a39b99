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

#include "corvel/core/network/application_network_manager.h"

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

}  // namespace

namespace {

// Large pictures are decoded straight to the width they are shown at, never at their full size.
QImage decodePicture(QByteArray bytes, int decodeWidth) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (decodeWidth > 0 && size.isValid() && size.width() > decodeWidth)
    reader.setScaledSize(QSize(decodeWidth, qMax(1, int(qint64(size.height()) * decodeWidth / size.width()))));
  return reader.read();
}

}  // namespace

QFuture<QImage> downloadImage(const QUrl& address, int decodeWidth) {
  if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
    return refused("not a web address");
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
