#pragma once
// A network manager for tests and benchmarks that keeps every request on this machine.

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace corvel::testing {

// Sends addresses of other hosts (the platform host's https addresses) to the test server,
// remembering the address each request was made for.
class LoopbackManager final : public QNetworkAccessManager {
 public:
  explicit LoopbackManager(quint16 port) : port_(port) {}
  QList<QUrl> originalUrls;

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
    originalUrls << request.url();
    QNetworkRequest routed(request);
    QUrl url = request.url();
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    routed.setUrl(url);
    return QNetworkAccessManager::createRequest(op, routed, data);
  }

 private:
  quint16 port_;
};

}  // namespace corvel::testing
