#pragma once
// A real HTTP server on 127.0.0.1 for network tests: canned answers by method and path,
// and a record of every request it received.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <deque>
#include <functional>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel::testing {

struct RecordedRequest {
  QString method;  // "GET", "POST", ...
  QString path;    // decoded path, without the query
  QUrlQuery query;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
  Json json() const;                                // the body as JSON (null when not JSON)
};

// The requests to one path, in arrival order: a copy the caller owns. An element read from a
// temporary list is handed out by value, so `const auto& r = server.requestsTo(p).at(0);` keeps its
// own request alive instead of pointing into a list destroyed at the end of the statement. A named
// list hands out references as a vector does.
class RequestList : public std::vector<RecordedRequest> {
  using Base = std::vector<RecordedRequest>;

 public:
  using Base::Base;

  const RecordedRequest& at(size_type i) const& { return Base::at(i); }
  RecordedRequest at(size_type i) && { return std::move(Base::at(i)); }
  const RecordedRequest& operator[](size_type i) const& { return Base::operator[](i); }
  RecordedRequest operator[](size_type i) && { return std::move(Base::operator[](i)); }
  const RecordedRequest& front() const& { return Base::front(); }
  RecordedRequest front() && { return std::move(Base::front()); }
  const RecordedRequest& back() const& { return Base::back(); }
  RecordedRequest back() && { return std::move(Base::back()); }
  // An iterator into a temporary list would dangle the same way; a range-for over the list itself
  // keeps it alive.
  const_iterator begin() const& { return Base::begin(); }
  const_iterator end() const& { return Base::end(); }
  void begin() && = delete;
  void end() && = delete;
};

struct CannedAnswer {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  int delayMs = 0;  // answer after this many milliseconds
  bool dropConnection = false;  // no answer: the connection is closed once the request is in

  static CannedAnswer json(int status, const Json& body, int delayMs = 0);
  static CannedAnswer dropped();
};

class TestServer : public QAbstractHttpServer {
  Q_OBJECT
 public:
  explicit TestServer(QObject* parent = nullptr);

  quint16 port() const { return port_; }
  QString baseUrl() const;  // "http://127.0.0.1:<port>"

  // Answers for METHOD PATH. Several answers for one route are given out in turn; the last
  // one repeats.
  void on(const QString& method, const QString& path, CannedAnswer answer);
  void onJson(const QString& method, const QString& path, int status, const Json& body);
  // A handler consulted before the canned answers; returning nullopt falls through.
  std::function<std::optional<CannedAnswer>(const RecordedRequest&)> handler;

  // While out of reach, no request gets an answer, as on a network that went away: one that comes
  // in loses its connection unrecorded, and an answer kept back (held or delayed) is not sent.
  void setOutOfReach(bool out) { outOfReach_ = out; }

  // While holding, answers are kept back until released (in arrival order).
  void holdAnswers(bool hold) { holding_ = hold; }
  qsizetype heldCount() const { return held_.size(); }
  void releaseHeld();
  // Releases only the answers held for requests of `method` to `path`, in arrival order.
  void releaseHeld(const QString& method, const QString& path);

  const std::vector<RecordedRequest>& requests() const { return requests_; }
  RequestList requestsTo(const QString& path) const;
  void clearRequests() { requests_.clear(); }

 signals:
  void requestReceived();

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  quint16 port_ = 0;
  std::vector<RecordedRequest> requests_;
  QHash<QString, std::deque<CannedAnswer>> answers_;
  bool holding_ = false;
  bool outOfReach_ = false;
  struct Held {
    QString method;
    QString path;
    std::function<void()> send;
  };
  QList<Held> held_;
};

}  // namespace corvel::testing
