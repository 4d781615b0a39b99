/*
 * Answers the browser's local HTTP requests without a full server. accept registers each
 * connection with an empty buffer and an idle timer, and readFrom gathers bytes up to the blank
 * line that ends the head, passes the parsed request to the handler and writes its answer.
 * sockets_ holds the connections still waiting for an answer; once a socket leaves it, late
 * signals for that socket are ignored. The handler may close the responder, so the map is checked
 * again after it returns.
 */
#include "corvel/features/auth/data/loopback_responder.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace corvel {

namespace {

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 431: return "Request Header Fields Too Large";
    default: return "Status";
  }
}

QByteArray responseBytes(const LoopbackAnswer& answer) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  // A 204 has no body by definition, so both the length and the body are left out for it.
  if (answer.status != 204) out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (answer.status != 204) out += answer.body;
  return out;
}

}  // namespace

LoopbackResponder::LoopbackResponder(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &LoopbackResponder::accept);
}

LoopbackResponder::~LoopbackResponder() { closeNow(); }

bool LoopbackResponder::listen() { return server_->listen(QHostAddress::LocalHost, 0); }
// Zero until listen has succeeded.
quint16 LoopbackResponder::port() const { return server_->serverPort(); }
bool LoopbackResponder::isListening() const { return server_->isListening(); }

void LoopbackResponder::closeNow() {
  server_->close();
  sockets_.clear();
  // Accepted connections are the server's children until deleted, answered ones included.
  for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>()) {
    // Cut off first, because abort can emit disconnected at once and would call back into this
    // object in the middle of the loop.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}

void LoopbackResponder::accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    sockets_.insert(socket, QByteArray());
    // A child of the socket, so it is deleted along with it. Each arrival of data starts it
    // afresh.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [this, socket] { drop(socket); });
    idle->start(kIdleMs);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
      idle->start(kIdleMs);
      readFrom(socket);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    // Bytes that came in before readyRead was connected would not be announced again.
    if (socket->bytesAvailable() > 0) readFrom(socket);
  }
}

void LoopbackResponder::drop(QTcpSocket* socket) {
  // Timeout and disconnect can both lead here, and abort may emit the latter; only the first call
  // for a socket gets past this line.
  if (!sockets_.remove(socket)) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void LoopbackResponder::readFrom(QTcpSocket* socket) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return;
  QByteArray& head = it.value();
  // Reads at most one byte beyond the limit, which is enough to prove a head too large. With 16000
  // bytes held, up to 385 more are read, and 16385 without a blank line gives a 431.
  head += socket->read(kMaxHeadBytes + 1 - head.size());
  const qsizetype end = head.indexOf("\r\n\r\n");
  if (end < 0) {
    if (head.size() > kMaxHeadBytes) {
      LoopbackAnswer tooLarge;
      tooLarge.status = 431;
      socket->write(responseBytes(tooLarge));
      socket->flush();
      drop(socket);
    }
    return;
  }
  const QByteArray requestLine = head.left(head.indexOf("\r\n"));
  const QList<QByteArray> parts = requestLine.split(' ');
  LoopbackAnswer answer;
  // Method, target and version; a line that splits into any other number of parts is answered with
  // 400 and never reaches the handler.
  if (parts.size() == 3) {
    // The target is an origin form ("/path?query"); parse it against a dummy origin.
    const QUrl url(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(parts[1]));
    LoopbackRequest request;
    request.method = parts[0];
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(url);
    answer = handler_(request);
  } else {
    answer.status = 400;
  }
  // The handler may have closed the responder (and with it this connection).
  if (!sockets_.contains(socket)) return;
  // Taken out before writing, so that neither the idle timer nor drop can abort an answer on its
  // way out. closeNow still finds the socket among the server's children.
  sockets_.remove(socket);
  socket->disconnect(this);
  socket->write(responseBytes(answer));
  if (socket->bytesToWrite() == 0) socket->disconnectFromHost();
  connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
    if (socket->bytesToWrite() == 0) socket->disconnectFromHost();
  });
  // The answer is local to this call, so its callback is moved into the lambda, which lives as
  // long as the connection does.
  connect(socket, &QTcpSocket::disconnected, socket, [socket, after = std::move(answer.afterSent)] {
    socket->deleteLater();
    if (after) after();
  });
}

}  // namespace corvel
