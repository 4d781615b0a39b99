#pragma once
// A minimal HTTP/1.1 responder on 127.0.0.1 for the browser's return from a sign-in page. It reads
// one request head per connection (at most 16 KB), answers it and closes; a connection that stays
// idle for 10 seconds is dropped. Bodies are never read: nothing the browser sends here needs one.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QHash>
#include <QString>
#include <QUrlQuery>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace corvel {

struct LoopbackRequest {
  QByteArray method;
  QString path;  // decoded, without the query
  QUrlQuery query;
};

struct LoopbackAnswer {
  int status = 404;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // Runs once the answer has gone out and the connection is closed (work that may close the
  // responder waits for it, so the browser still gets its page).
  std::function<void()> afterSent;
};

class LoopbackResponder final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxHeadBytes = 16 * 1024;
  static constexpr int kIdleMs = 10'000;

  // The handler answers every request; it runs on the UI thread.
  using Handler = std::function<LoopbackAnswer(const LoopbackRequest&)>;

  explicit LoopbackResponder(Handler handler, QObject* parent = nullptr);
  ~LoopbackResponder() override;

  // Binds 127.0.0.1 on a port the system picks; false when that fails.
  bool listen();
  quint16 port() const;
  bool isListening() const;
  // Stops listening and aborts every open connection at once.
  void closeNow();

 private:
  void accept();
  void readFrom(QTcpSocket* socket);
  void drop(QTcpSocket* socket);

  Handler handler_;
  QTcpServer* server_;
  QHash<QTcpSocket*, QByteArray> sockets_;  // each open connection and the head read so far
};

}  // namespace corvel
