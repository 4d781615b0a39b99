/*
 * Serves HTTP on a loopback port, answering from a handler or from queues kept by method and path.
 * A request is recorded, its answer chosen, and the sending wrapped in a closure that runs at
 * once, after a delay or on release. The out-of-reach switch is read on arrival and again on
 * sending, since it may change in between.
 */
#include "tests/support/test_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <type_traits>
#include <utility>

namespace corvel::testing {

// What requestsTo() hands out cannot be left dangling by a reference taken from an element of it.
static_assert(!std::is_reference_v<decltype(std::declval<RequestList>().at(0))>);
static_assert(!std::is_reference_v<decltype(std::declval<RequestList>()[0])>);
static_assert(!std::is_reference_v<decltype(std::declval<RequestList>().front())>);
static_assert(!std::is_reference_v<decltype(std::declval<RequestList>().back())>);
// Elements of a named list are still references, so reading them copies nothing.
static_assert(std::is_reference_v<decltype(std::declval<const RequestList&>().at(0))>);

// The first match wins; a missing header and an empty one both give an empty result.
QByteArray RecordedRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

Json RecordedRequest::json() const { return json::parse(body).value_or(Json()); }

CannedAnswer CannedAnswer::json(int status, const Json& body, int delayMs) {
  CannedAnswer answer;
  answer.status = status;
  answer.body = json::dump(body).toUtf8();
  answer.headers = {{"Content-Type", "application/json"}};
  answer.delayMs = delayMs;
  return answer;
}

CannedAnswer CannedAnswer::dropped() {
  CannedAnswer answer;
  answer.dropConnection = true;
  return answer;
}

TestServer::TestServer(QObject* parent) : QAbstractHttpServer(parent) {
  // Port 0 lets the system pick a free port, so several servers can run side by side.
  port_ = listen(QHostAddress::LocalHost, 0);
}

QString TestServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void TestServer::on(const QString& method, const QString& path, CannedAnswer answer) {
  // The lookup uses upper-case method names and a path without its query, so a path registered
  // with a query never matches.
  answers_[method.toUpper() + QLatin1Char(' ') + path].push_back(std::move(answer));
}

void TestServer::onJson(const QString& method, const QString& path, int status, const Json& body) {
  on(method, path, CannedAnswer::json(status, body));
}

RequestList TestServer::requestsTo(const QString& path) const {
  RequestList found;
  for (const auto& r : requests_)
    if (r.path == path) found.push_back(r);
  return found;
}

namespace {
QString methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
      return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
      return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
      return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
      return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
      return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
      return QStringLiteral("PATCH");
    default:
      return QStringLiteral("OTHER");
  }
}
}  // namespace

bool TestServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // Dropped before recording, so requestsTo() does not show the request and no signal is sent.
  if (outOfReach_) {
    socket->abort();
    return true;
  }
  RecordedRequest recorded;
  recorded.method = methodName(request.method());
  recorded.path = request.url().path();
  recorded.query = request.query();
  recorded.headers = request.headers();
  recorded.body = request.body();
  requests_.push_back(recorded);

  std::optional<CannedAnswer> answer;
  if (handler) answer = handler(recorded);
  if (!answer) {
    auto it = answers_.find(recorded.method + QLatin1Char(' ') + recorded.path);
    if (it != answers_.end() && !it->empty()) {
      answer = it->front();
      // The last answer stays: with 500 and then 200 queued, the first request gets 500 and all
      // later ones 200.
      if (it->size() > 1) it->pop_front();
    }
  }
  if (!answer) answer = CannedAnswer::json(404, Json{{"message", "not found"}});

  if (answer->dropConnection) {
    emit requestReceived();
    socket->abort();
    return true;
  }
  // A responder can only be moved, but the closure must be copyable to be stored in held_, hence
  // the shared pointer.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
  auto send = [this, responder, a = *answer, socket = QPointer<QTcpSocket>(socket)]() {
    // The client may have gone while the answer waited; the QPointer is null once the socket is
    // destroyed.
    if (!socket) return;
    if (outOfReach_) {
      socket->abort();
      return;
    }
    responder->writeStatusLine(QHttpServerResponder::StatusCode(a.status));
    for (const auto& [k, v] : a.headers) responder->writeHeader(k, v);
    responder->writeHeader("Content-Length", QByteArray::number(a.body.size()));
    responder->writeBody(a.body);
  };
  // Holding takes precedence over a delay, so a held answer with delayMs set goes out immediately
  // on release.
  if (holding_)
    held_.append(Held{recorded.method, recorded.path, send});
  else if (answer->delayMs > 0)
    QTimer::singleShot(answer->delayMs, this, send);
  else
    send();
  emit requestReceived();
  return true;
}

void TestServer::releaseHeld() {
  // The list is emptied before sending, so a nested release cannot send the same answers twice.
  const QList<Held> waiting = std::exchange(held_, {});
  for (const Held& held : waiting) held.send();
}

void TestServer::releaseHeld(const QString& method, const QString& path) {
  QList<Held> waiting;
  held_.removeIf([&](const Held& held) {
    // Compared as given, so the method must be in upper case.
    if (held.method != method || held.path != path) return false;
    waiting.append(held);
    return true;
  });
  // Sent only after removeIf has finished, so no answer runs while held_ is being changed.
  for (const Held& held : waiting) held.send();
}

void TestServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace corvel::testing
