#pragma once
// The one client through which the system talks to the operator's server. It fixes what every
// endpoint shares: the base address and its checks, the bearer token, time-outs, one shared
// cancellation, one token refresh and one repetition after an HTTP 401, the decoding of answers,
// the rewriting of upload links, the report of server reachability and the translation of every
// transport failure into an ApiException with an Arabic message.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

#include "corvel/core/utils/json_kit.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace corvel {

// How a request treats the stored copies of GET answers. Screens that show a stored answer first
// run their loader twice, once with `savedOnly` (GETs answered from stored copies, writes refused,
// nothing sent) and once with `saveCopies` (a live run whose map and list GET answers are stored).
// The mode is handed down the loader's chain explicitly, so two chains that run at the same time
// never see each other's mode.
enum class ApiMode { live, savedOnly, saveCopies };

// A multipart form kept as data: every attempt builds a fresh body from it, because a multipart
// body can be sent only once and a 401 repeats the request.
struct MultipartForm {
  struct Part {
    QString name;
    QByteArray bytes;
    std::optional<QString> fileName;  // present for a file part
    QByteArray contentType;           // of a file part
  };
  QList<Part> parts;

  // A part with a name already present takes that part's place; a new name goes to the end.
  void setField(const QString& name, const QString& value);
  void setFile(const QString& name, QByteArray bytes, const QString& fileName,
               QByteArray contentType = QByteArrayLiteral("application/octet-stream"));
};

// A request body: JSON (null for none) or a multipart form.
using ApiBody = std::variant<Json, MultipartForm>;

// Options of one request, built in a chain: ApiOptions().withQuery(q).withMode(mode).
// Deliberately not an aggregate: GCC 12 destroys an aggregate temporary twice when it is built
// inside a co_await expression ("co_await ApiHelper::get(p, {.query = q})" would corrupt memory);
// a class with a constructor is handled correctly.
struct ApiOptions {
  ApiOptions() {}

  Json query;                            // query parameters (an object); null for none
  std::optional<QString> token;          // an explicit token; otherwise the stored one
  ApiMode mode = ApiMode::live;
  std::optional<int> receiveTimeoutMs;   // replaces the 60 seconds for this request only
  QList<QPair<QByteArray, QByteArray>> headers;  // extra headers (an idempotency key)

  ApiOptions withQuery(Json value) && {
    query = std::move(value);
    return std::move(*this);
  }
  ApiOptions withToken(std::optional<QString> value) && {
    token = std::move(value);
    return std::move(*this);
  }
  ApiOptions withMode(ApiMode value) && {
    mode = value;
    return std::move(*this);
  }
  ApiOptions withReceiveTimeoutMs(int value) && {
    receiveTimeoutMs = value;
    return std::move(*this);
  }
  ApiOptions withHeader(QByteArray name, QByteArray value) && {
    headers.append({std::move(name), std::move(value)});
    return std::move(*this);
  }
};

// A GET's answer for a caller that may hold it already.
struct FreshAnswer {
  std::optional<Json> value;  // empty: the answer was the one the known digest stands for
  QByteArray digest;          // of the answer's body and how it is read (content_digest.h)
};

class ApiHelper {
 public:
  // Every request completes with the decoded answer: an object, a list, a text, or null for an
  // empty body; or raises ApiException (a write in saved-only mode raises StateError).
  static QCoro::Task<Json> get(QString path, ApiOptions options = ApiOptions());
  // get, except that an answer whose digest is `known` (an empty `known` matches none) is neither
  // decoded nor given: the caller holds what it gives already. Live only, no saved copy.
  static QCoro::Task<FreshAnswer> getUnlessKnown(QString path, QByteArray known, ApiOptions options = ApiOptions());
  static QCoro::Task<Json> post(QString path, ApiBody body = Json(), ApiOptions options = ApiOptions());
  static QCoro::Task<Json> put(QString path, Json body, ApiOptions options = ApiOptions());
  // DELETE (named so because `delete` is taken).
  static QCoro::Task<Json> del(QString path, ApiBody body = Json(), ApiOptions options = ApiOptions());
  // POSTs the whole file as "document_file" (its base name as file name), followed by the fields,
  // to "/add/client_doc". A field named "document_file" takes the file's place.
  static QCoro::Task<Json> uploadFile(Json fields, QString filePath, QString token, ApiMode mode = ApiMode::live);

  // Ends every request started before this call with "تم إلغاء الطلب" (499); later requests are
  // not affected. Sign-out calls it before the session is cleared.
  static void cancelInFlight();

  // The text of the API base address; relative paths are appended to it.
  static QString baseUrl();

  // Run a loader in the saved-only or save-copies mode: the loader receives the mode and hands it
  // to every request of its chain.
  template <typename Loader>
  static auto fromSaved(Loader&& loader) {
    return std::forward<Loader>(loader)(ApiMode::savedOnly);
  }
  template <typename Loader>
  static auto savingCopies(Loader&& loader) {
    return std::forward<Loader>(loader)(ApiMode::saveCopies);
  }

  // --- Seams for tests. The application reads only AppConfig::apiUri().
  // A base address such as "http://127.0.0.1:<port>/api"; nullopt restores the configured one.
  static void setBaseUrlForTesting(std::optional<QString> baseUrl);
  // A manager of the test's own (one that routes platform addresses to 127.0.0.1); nullptr
  // restores the client's. The caller keeps ownership.
  static void setNetworkManagerForTesting(QNetworkAccessManager* manager);
  // Short limits for tests; nullopt restores 20 s to connect and 60 s without transfer.
  static void setTimeoutsForTesting(std::optional<std::pair<int, int>> connectAndReceiveMs);

  ApiHelper() = delete;
};

// While one lives, the last request that ApiHelper starts on this thread is noted in it: a caller
// whose request is made through layers of its own (the outbox's replayers) learns when it is out.
// Lives within one stretch of code that does not suspend.
class StartedRequest {
 public:
  StartedRequest();
  ~StartedRequest();
  StartedRequest(const StartedRequest&) = delete;
  StartedRequest& operator=(const StartedRequest&) = delete;
  // Null when none was started, or once it is gone.
  QNetworkReply* reply() const;

 private:
  friend void noteStartedRequest(QNetworkReply* reply);
  QPointer<QNetworkReply> reply_;
  StartedRequest* outer_;
};

}  // namespace corvel
