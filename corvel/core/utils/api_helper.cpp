#include "corvel/core/utils/api_helper.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "corvel/core/async/heap_release.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/config/app_config.h"
#include "corvel/core/diagnostics/gui_thread_guard.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/network/server_reachability.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/auto_login_service.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/response_cache_storage.h"
#include "corvel/core/utils/content_digest.h"

namespace corvel {

namespace {
thread_local StartedRequest* innermostStarted = nullptr;
}  // namespace

void noteStartedRequest(QNetworkReply* reply) {
  if (innermostStarted) innermostStarted->reply_ = reply;
}

StartedRequest::StartedRequest() : outer_(std::exchange(innermostStarted, this)) {}
StartedRequest::~StartedRequest() { innermostStarted = outer_; }
QNetworkReply* StartedRequest::reply() const { return reply_; }

// Named rather than anonymous: the coroutine frames of ApiHelper's members hold these types.
namespace api_client {

const QString kCancelledText = QStringLiteral("تم إلغاء الطلب");
const QString kTimeoutText = QStringLiteral("انتهت مهلة الاتصال بالخادم");
const QString kConnectionFailedText = QStringLiteral("فشل الاتصال بالخادم، يرجى التحقق من الإنترنت");
const QString kSecureConnectionText = QStringLiteral("تعذّر الاتصال الآمن بالخادم");
const QString kServerErrorText = QStringLiteral("خطأ من الخادم");
const QString kGenericErrorText = QStringLiteral("حدث خطأ في الاتصال بالخادم");
const QString kBadAnswerText = QStringLiteral("استجابة غير صالحة من الخادم");
const QString kBadPathText = QStringLiteral("مسار طلب غير صالح");
const QString kNoSavedCopyText = QStringLiteral("لا توجد نسخة محفوظة");
const QString kNoWriteFromSavedText = QStringLiteral("لا كتابة أثناء العرض من المحفوظ");
constexpr qint64 kReadPiece = 512 * 1024;
constexpr qint64 kWholeBodyLimit = 512 * 1024 * 1024;
const QString kNotOnServerYetText = QStringLiteral("السجل المرتبط لم يُرفع إلى الخادم بعد");

const QString kLoginPath = QStringLiteral("/login");
const QString kRefreshPath = QStringLiteral("/refresh");

constexpr int kConnectTimeoutMs = 20'000;
constexpr int kReceiveTimeoutMs = 60'000;

// Why the client itself ended a reply; Qt reports both as OperationCanceledError.
enum class AbortReason { none, cancelled, timedOut };

struct InFlightReply {
  QPointer<QNetworkReply> reply;
  AbortReason reason = AbortReason::none;
};

struct ClientState {
  QPointer<QNetworkAccessManager> ownManager;
  QPointer<QNetworkAccessManager> testManager;
  std::optional<QString> testBaseUrl;
  int connectTimeoutMs = kConnectTimeoutMs;
  int receiveTimeoutMs = kReceiveTimeoutMs;
  // Every request remembers the generation it started in; cancelInFlight moves to the next one.
  quint64 generation = 0;
  std::vector<std::shared_ptr<InFlightReply>> inFlight;
};

ClientState& client() {
  static ClientState state;
  // From the first request on, a sign-out cancels what is running.
  [[maybe_unused]] static const bool cancelsAtSignOut =
      (AuthStorageService::setRequestCanceller(&ApiHelper::cancelInFlight), true);
  return state;
}

QNetworkAccessManager& networkManager() {
  auto& state = client();
  if (state.testManager) return *state.testManager;
  if (!state.ownManager) {
    // Lives as long as the application object. Redirects are answers here (a redirect could carry
    // the token to another place); cookies and the HTTP cache are switched off per request.
    state.ownManager = createApplicationNetworkManager();
    state.ownManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }
  return *state.ownManager;
}

struct Method {
  QByteArray verb;
  bool isWrite;
};
const Method kGet{QByteArrayLiteral("GET"), false};
const Method kPost{QByteArrayLiteral("POST"), true};
const Method kPut{QByteArrayLiteral("PUT"), true};
const Method kDelete{QByteArrayLiteral("DELETE"), true};

[[noreturn]] void refusePath() { throw ApiException(kBadPathText, 400); }

// A "." or ".." segment, written or percent-encoded, would have the server answer another path.
bool hasDotSegment(const QString& encodedPath) {
  for (const QString& raw : encodedPath.split(QLatin1Char('/'))) {
    const QString segment = QUrl::fromPercentEncoding(raw.toUtf8());
    if (segment == QLatin1String(".") || segment == QLatin1String("..")) return true;
  }
  return false;
}

// Only a relative path under the API, or an address of the cooperation service, may be called.
// The paths found fit are kept: the same paths are asked again and again (a flush of the outbox
// sends hundreds of writes to one), and checking one parses it as an address. Bounded.
void checkEndpoint(const QString& path, bool platform) {
  thread_local QSet<QString> accepted[2];
  QSet<QString>& fit = accepted[platform ? 1 : 0];
  if (fit.contains(path)) return;
  if (platform) {
    if (hasDotSegment(QUrl(path).path(QUrl::FullyEncoded))) refusePath();
  } else {
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//"))) refusePath();
    const QUrl url(path, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) refusePath();
    if (path.contains(QLatin1String("..")) || pathClimbs(url) || hasDotSegment(url.path(QUrl::FullyEncoded)))
      refusePath();
  }
  if (fit.size() >= 256) fit.clear();
  fit.insert(path);
}

QByteArray percentEncoded(const QString& text) { return QUrl::toPercentEncoding(text); }

// Whether a write names a record that still waits in the outbox: the server does not know its
// temporary id, so such a write has to wait behind that record and never goes out. A form field
// is read as the outbox sends it: a list or map as JSON text, any other value as it stands.
bool namesUnsyncedRecord(const QString& path, const ApiBody& body) {
  if (OutboxService::textHoldsTempId(path)) return true;
  if (const Json* json = std::get_if<Json>(&body)) return OutboxService::holdsTempId(*json);
  for (const auto& part : std::get<MultipartForm>(body).parts) {
    if (part.fileName || !part.bytes.contains("tmp_")) continue;
    const QString value = QString::fromUtf8(part.bytes);
    if (OutboxService::isGeneratedTempId(value)) return true;
    const QString trimmed = value.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')) && !trimmed.startsWith(QLatin1Char('{'))) continue;
    if (const auto decoded = json::parse(trimmed); decoded && OutboxService::holdsTempId(*decoded)) return true;
  }
  return false;
}

// "key=value" pairs, each side fully percent-encoded ("+", "&" and "=" included); a list gives one
// pair per item.
QByteArray encodedQuery(const Json& query) {
  QByteArray encoded;
  auto add = [&encoded](const std::string& key, const Json& value) {
    if (!encoded.isEmpty()) encoded += '&';
    encoded += percentEncoded(json::toQString(key)) + '=';
    if (!value.is_null()) encoded += percentEncoded(json::textForm(value));
  };
  if (!query.is_object()) return encoded;
  for (auto it = query.begin(); it != query.end(); ++it) {
    if (it.value().is_array()) {
      for (const Json& item : it.value()) add(it.key(), item);
    } else {
      add(it.key(), it.value());
    }
  }
  return encoded;
}

// An address parsed from its text, kept for the next request to it: parsing costs more than the
// rest of a request's making. Keyed by the whole text, so a changed base address is parsed anew.
// Bounded.
QUrl parsedUrl(const QString& text) {
  thread_local QHash<QString, QUrl> parsed;
  if (const auto found = parsed.constFind(text); found != parsed.constEnd()) return *found;
  if (parsed.size() >= 256) parsed.clear();
  return *parsed.insert(text, QUrl(text));
}

QUrl requestUrl(const QString& path, bool platform, const Json& query) {
  // Appended as text: resolving against the base would drop its "/api".
  QUrl url = parsedUrl(platform ? path : ApiHelper::baseUrl() + path);
  const QByteArray extra = encodedQuery(query);
  if (!extra.isEmpty()) {
    const QString existing = url.query(QUrl::FullyEncoded);
    url.setQuery(existing.isEmpty() ? QString::fromLatin1(extra) : existing + QLatin1Char('&') + QString::fromLatin1(extra),
                 QUrl::StrictMode);
  }
  return url;
}

// A quoted header parameter must not end early or start a new header line.
QByteArray quotedParameter(const QString& value) {
  QByteArray bytes = value.toUtf8();
  bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return '"' + bytes + '"';
}

QHttpMultiPart* buildMultipart(const MultipartForm& form) {
  auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  for (const auto& part : form.parts) {
    QHttpPart httpPart;
    QByteArray disposition = QByteArrayLiteral("form-data; name=") + quotedParameter(part.name);
    if (part.fileName) {
      disposition += QByteArrayLiteral("; filename=") + quotedParameter(*part.fileName);
      httpPart.setRawHeader("Content-Type", part.contentType);
    }
    httpPart.setRawHeader("Content-Disposition", disposition);
    httpPart.setBody(part.bytes);
    multipart->append(httpPart);
  }
  return multipart;
}

// Rewrites the production upload links to the configured server's, in place, keys kept in order.
void replaceDomains(Json& value, const std::string& from, const std::string& to) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  } else if (value.is_object() || value.is_array()) {
    for (auto& item : value) replaceDomains(item, from, to);
  }
}

// The production upload prefix and the configured server's; nullopt when links stay as they are.
// Made again only when the configuration changed (tests change it): every answer asks for it.
std::optional<std::pair<std::string, std::string>> domainRewrite() {
  struct Made {
    QString prefix;
    QUrl api;
    std::optional<std::pair<std::string, std::string>> rewrite;
  };
  thread_local std::optional<Made> made;
  const QString from = AppConfig::productionUploadPrefix();
  const QUrl& api = AppConfig::apiUri();
  if (!made || made->prefix != from || made->api != api) {
    const QString to = AppConfig::domainUrl() + QStringLiteral("/uploads");
    std::optional<std::pair<std::string, std::string>> rewrite;
    if (!from.isEmpty() && from != to) rewrite.emplace(json::toStd(from), json::toStd(to));
    made = Made{from, api, std::move(rewrite)};
  }
  return made->rewrite;
}

bool isJsonContent(const QNetworkReply& reply) {
  const QByteArray type = reply.header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower();
  return type.startsWith("application/json") || (type.startsWith("application/") && type.contains("+json"));
}

// An answer marked as JSON that decodes is taken whole; otherwise a body that looks like an
// object or a list must decode, and any other text is handed over as it came. Empty is null.
Json decodeBody(const QByteArray& body, bool jsonContent, int status) {
  if (body.isEmpty()) return Json();
  if (jsonContent) {
    if (auto decoded = json::parse(body)) return std::move(*decoded);
  }
  const QByteArray trimmed = body.trimmed();
  if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
    if (auto decoded = json::parse(trimmed)) return std::move(*decoded);
    throw ApiException(kBadAnswerText, status);
  }
  return Json(body.toStdString());
}

// The text a saved copy of the answer is stored as: {"body": answer}, as Json::dump prints it.
std::string savedCopyText(const Json& answer) { return R"({"body":)" + answer.dump() + '}'; }

// What a 2xx answer becomes: the decoded body with its upload links rewritten and, when asked for
// and the answer is a map or a list, the text of its saved copy.
struct Decoded {
  Json value;
  std::optional<std::string> savedCopy;
  QByteArray digest;  // when asked for: of the body and how it is read
  bool known = false; // the digest was the caller's: nothing was decoded
};

// What a caller that may hold the answer already asks of a GET, and learns.
struct Fingerprint {
  QByteArray known;
  QByteArray digest;
  bool same = false;
};

qsizetype sizeOf(const QByteArrayList& pieces) {
  qsizetype size = 0;
  for (const QByteArray& piece : pieces) size += piece.size();
  return size;
}

QByteArray joined(const QByteArrayList& pieces) {
  if (pieces.size() == 1) return pieces.front();
  QByteArray whole;
  whole.reserve(sizeOf(pieces));
  for (const QByteArray& piece : pieces) whole.append(piece);
  return whole;
}

struct DecodeJob {
  QByteArrayList pieces;  // the body as it arrived, joined by the job
  bool jsonContent;
  int status;
  std::optional<std::pair<std::string, std::string>> rewrite;
  bool wantsCopy;
  std::optional<QByteArray> known;  // set: the body's digest is wanted, and nothing more when it is this
  QSharedPointer<char> storage;     // the network thread's buffer that the pieces point into, if any

  Decoded operator()() const {
    QByteArray digest;
    if (known) {
      // How the body is read belongs to what it gives.
      QByteArrayList covered = pieces;
      QByteArray reading(jsonContent ? "\0json\0" : "\0text\0", 6);
      if (rewrite) reading += QByteArray::fromStdString(rewrite->first) + '\0' + QByteArray::fromStdString(rewrite->second);
      covered.append(reading);
      digest = contentDigest(covered);
      if (!known->isEmpty() && digest == *known) return Decoded{Json(), std::nullopt, std::move(digest), true};
    }
    Decoded decoded{decodeBody(joined(pieces), jsonContent, status), std::nullopt, std::move(digest), false};
    if (rewrite) replaceDomains(decoded.value, rewrite->first, rewrite->second);
    if (wantsCopy && (decoded.value.is_object() || decoded.value.is_array())) decoded.savedCopy = savedCopyText(decoded.value);
    return decoded;
  }
};

ApiException errorAnswer(int status, const QByteArray& body) {
  if (status == 503) return ApiException(serverUpdatingMessage(), status);
  if (status >= 300 && status <= 399) return ApiException(redirectRefusedMessage(), status);
  const auto decoded = json::parse(body);
  if (!decoded || !decoded->is_object()) return ApiException(kServerErrorText, status);
  const QString message = json::text(*decoded, {"message", "error"}, kGenericErrorText);
  const Json* errors = json::find(*decoded, "errors");
  return ApiException(message, status, errors ? std::optional<Json>(*errors) : std::nullopt);
}

ApiException noAnswer(QNetworkReply::NetworkError error, AbortReason reason) {
  if (reason == AbortReason::timedOut || error == QNetworkReply::TimeoutError ||
      error == QNetworkReply::OperationCanceledError)  // Qt ends a transfer time-out this way too
    return ApiException(kTimeoutText);
  switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
      return ApiException(kConnectionFailedText);
    default:
      return ApiException(kSecureConnectionText);
  }
}

struct Attempt {
  Method method;
  QString path;
  ApiBody body;
  ApiOptions options;  // options.token: the explicit token, if any
  bool isRetry = false;
};

QNetworkRequest buildRequest(const QUrl& url, const std::optional<QString>& token, const Attempt& attempt) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  if (!std::holds_alternative<MultipartForm>(attempt.body))
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setRawHeader("Accept", "application/json");
  if (token && !token->isEmpty()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  // A body of known length is written by the network thread straight into one buffer that this
  // thread then reads in place: piece by piece, its copies and their fresh memory were the window's.
  request.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, kWholeBodyLimit);
  for (const auto& [name, value] : attempt.options.headers) request.setRawHeader(name, value);
  return request;
}

QNetworkReply* startReply(const QNetworkRequest& request, const Attempt& attempt) {
  QNetworkAccessManager& manager = networkManager();
  if (const auto* form = std::get_if<MultipartForm>(&attempt.body)) {
    QHttpMultiPart* multipart = buildMultipart(*form);
    QNetworkReply* reply = manager.sendCustomRequest(request, attempt.method.verb, multipart);
    multipart->setParent(reply);
    return reply;
  }
  const Json& json = std::get<Json>(attempt.body);
  const QByteArray payload = json.is_null() ? QByteArray() : json::dump(json).toUtf8();
  if (attempt.method.verb == kGet.verb) return manager.get(request);
  return manager.sendCustomRequest(request, attempt.method.verb, payload);
}

// Aborts the reply when it makes no progress in time: until a first sign of progress (the
// connection made), within the connect time-out and the receive time-out, whichever is shorter;
// after it, within the receive time-out of the last sign. One timer of this thread, armed once: a
// sign of progress only notes its time, and the timer, when it fires, waits on for what is left of
// the receive time-out since the last sign (restarted at every sign, it cost a timer's removal and
// registration per piece of progress, several per request on the way to the next one).
void watchTimeouts(QNetworkReply* reply, const std::shared_ptr<InFlightReply>& entry, int receiveMs) {
  struct Progress {
    bool seen = false;
    std::chrono::steady_clock::time_point last;
  };
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  auto progress = std::make_shared<Progress>();
  QObject::connect(timer, &QTimer::timeout, reply,
                   [reply, timer, progress, receiveMs, weak = std::weak_ptr<InFlightReply>(entry)] {
                     if (reply->isFinished()) return;
                     if (progress->seen) {
                       const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - progress->last);
                       if (quiet.count() < receiveMs) {
                         timer->start(int(receiveMs - quiet.count()));
                         return;
                       }
                     }
                     // Only a connection that was never made counts as timed out here; a transfer
                     // that stalls ends as Qt's own time-out ended it.
                     if (auto e = weak.lock(); e && !progress->seen && e->reason == AbortReason::none)
                       e->reason = AbortReason::timedOut;
                     reply->abort();
                   });
  // The timer's first run ends no later than the receive time-out after any sign seen before it.
  auto onProgress = [progress] {
    progress->seen = true;
    progress->last = std::chrono::steady_clock::now();
  };
  QObject::connect(reply, &QNetworkReply::requestSent, timer, onProgress);
  QObject::connect(reply, &QNetworkReply::encrypted, timer, onProgress);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, onProgress);
  QObject::connect(reply, &QNetworkReply::readyRead, timer, onProgress);
  QObject::connect(reply, &QNetworkReply::downloadProgress, timer, onProgress);
  QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [onProgress](qint64 sent, qint64) {
    if (sent > 0) onProgress();
  });
  timer->start(std::min(client().connectTimeoutMs, receiveMs));
}

void forget(const std::shared_ptr<InFlightReply>& entry) {
  auto& list = client().inFlight;
  std::erase(list, entry);
}

// The token refresh's request, sent like any other but never refreshed again itself.
QCoro::Task<Json> postRefresh(QString token) {
  co_return co_await ApiHelper::post(kRefreshPath, Json(), ApiOptions().withToken(std::move(token)));
}

// Sends the attempt and gives the decoded answer. With `savedCopy`, the text of the answer's saved
// copy is written there as well (see Decoded).
// With `fingerprint`, the body's digest is written there, and an answer whose digest is the known one
// is not decoded (null is given back).
QCoro::Task<Json> send(Attempt attempt, std::optional<std::string>* savedCopy = nullptr,
                       Fingerprint* fingerprint = nullptr) {
  if (attempt.options.mode == ApiMode::savedOnly) throw StateError(kNoWriteFromSavedText);
  const bool platform = AppConfig::isPlatformUrl(attempt.path);
  checkEndpoint(attempt.path, platform);
  if (attempt.method.isWrite && !platform && namesUnsyncedRecord(attempt.path, attempt.body))
    throw ApiException(kNotOnServerYetText, 409);

  auto& state = client();
  const quint64 generation = state.generation;
  std::optional<QString> token = attempt.options.token;
  if (!token && attempt.path != kLoginPath) token = co_await AuthStorageService::getToken();
  // Cancelled while the token was being read: nothing of the old session is sent.
  if (generation != state.generation) throw ApiException(kCancelledText, 499);

  const QNetworkRequest request = buildRequest(requestUrl(attempt.path, platform, attempt.options.query), token, attempt);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(startReply(request, attempt),
                                                                 [](QNetworkReply* r) { r->deleteLater(); });
  // Qt starts a request in an event of its own, a turn of this thread's loop later and behind all
  // that turn holds (the last reply's deferred delete, the rest of an outbox flush's step): started
  // here, it is the network thread's at once.
  QCoreApplication::sendPostedEvents(reply.get(), QEvent::MetaCall);
  noteStartedRequest(reply.get());
  auto entry = std::make_shared<InFlightReply>(InFlightReply{reply.get()});
  state.inFlight.push_back(entry);
  watchTimeouts(reply.get(), entry, attempt.options.receiveTimeoutMs.value_or(state.receiveTimeoutMs));
  // Taken as it arrives and joined where it is decoded: read at the end in one piece on this
  // thread, a list of several megabytes was one copy (and its page faults) long enough to freeze
  // the window.
  auto received = std::make_shared<QByteArrayList>();
  // What waits unread here is bounded, so that one read never copies a whole list at once: the
  // network thread holds back the rest until this thread has taken the piece before.
  reply->setReadBufferSize(kReadPiece);
  // Taken with read(size) rather than readAll(): a size that is the one piece waiting hands over that
  // piece itself, where readAll() copies it into fresh memory (megabytes of page faults per answer).
  // A body that the network thread writes into a buffer of its own is not read here at all.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [arriving = reply.get(), received] {
    if (arriving->attribute(QNetworkRequest::DownloadBufferAttribute).isValid()) return;
    if (const qint64 waiting = arriving->bytesAvailable(); waiting > 0) received->append(arriving->read(waiting));
  });

  co_await reply.get();
  forget(entry);

  const bool cancelled = entry->reason == AbortReason::cancelled || generation != client().generation;
  if (cancelled) throw ApiException(kCancelledText, 499);  // reachability stays as it was

  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!statusAttribute.isValid() || entry->reason == AbortReason::timedOut) {
    if (!platform) ServerReachability::instance().report(true, attempt.method.isWrite);
    throw noAnswer(reply->error(), entry->reason);
  }

  const int status = statusAttribute.toInt();
  if (!platform) ServerReachability::instance().report(false);
  QByteArrayList pieces = std::move(*received);
  const QVariant written = reply->attribute(QNetworkRequest::DownloadBufferAttribute);
  QSharedPointer<char> whole = written.isValid() ? written.value<QSharedPointer<char>>() : QSharedPointer<char>();
  if (whole) {
    if (const qint64 size = reply->bytesAvailable(); size > 0) pieces.append(QByteArray::fromRawData(whole.data(), size));
  } else if (const qint64 waiting = reply->bytesAvailable(); waiting > 0) {
    pieces.append(reply->read(waiting));
  }

  if (status >= 200 && status <= 299) {
    if (!platform && attempt.method.isWrite) ServerReachability::instance().reportWriteAnswered();
    const bool large = sizeOf(pieces) > gui_thread_guard::kLargeTextBytes;
    DecodeJob job{std::move(pieces), isJsonContent(*reply), status, domainRewrite(), savedCopy != nullptr,
                  fingerprint ? std::optional<QByteArray>(fingerprint->known) : std::nullopt, std::move(whole)};
    Decoded decoded;
    if (large) {
      // A large answer is read on a worker: the window keeps painting meanwhile.
      reply.reset();
      heap_release::afterLargeAnswer();
      // Named: GCC destroys an aggregate built inside a co_await expression twice.
      QCoro::Task<Decoded> decoding = async::onWorker(std::move(job));
      decoded = co_await std::move(decoding);
      if (generation != client().generation) throw ApiException(kCancelledText, 499);
    } else {
      decoded = job();
    }
    if (savedCopy) *savedCopy = std::move(decoded.savedCopy);
    if (fingerprint) {
      fingerprint->digest = std::move(decoded.digest);
      fingerprint->same = decoded.known;
    }
    co_return std::move(decoded.value);
  }

  const QByteArray body = joined(pieces);
  if (status == 401 && !platform && !attempt.isRetry && attempt.path != kLoginPath && attempt.path != kRefreshPath) {
    ApiException refused = errorAnswer(status, body);
    reply.reset();
    std::optional<QString> fresh;
    const std::optional<QString> stored = co_await AuthStorageService::getToken();
    if (stored && !stored->isEmpty() && stored != token) {
      fresh = stored;  // another request refreshed it meanwhile
    } else {
      fresh = co_await AutoLoginService::attemptAutoLogin(&postRefresh);
    }
    if (fresh && generation == client().generation) {
      attempt.options.token = fresh;
      attempt.isRetry = true;
      co_return co_await send(std::move(attempt), savedCopy, fingerprint);
    }
    throw refused;
  }
  throw errorAnswer(status, body);
}

QString savedKey(const QString& path, const Json& query) {
  return QStringLiteral("get:") + ResponseCacheStorage::keyFor(path, query.is_object() ? query : Json::object());
}

}  // namespace api_client

using namespace api_client;

void MultipartForm::setField(const QString& name, const QString& value) {
  Part part{name, value.toUtf8(), std::nullopt, {}};
  for (auto& existing : parts) {
    if (existing.name == name) {
      existing = std::move(part);
      return;
    }
  }
  parts.append(std::move(part));
}

void MultipartForm::setFile(const QString& name, QByteArray bytes, const QString& fileName, QByteArray contentType) {
  Part part{name, std::move(bytes), fileName, std::move(contentType)};
  for (auto& existing : parts) {
    if (existing.name == name) {
      existing = std::move(part);
      return;
    }
  }
  parts.append(std::move(part));
}

QCoro::Task<Json> ApiHelper::get(QString path, ApiOptions options) {
  const QString key = savedKey(path, options.query);
  if (options.mode == ApiMode::savedOnly) {
    const quint64 generation = client().generation;
    std::optional<Json> entry = co_await ResponseCacheStorage::read(key);
    if (generation != client().generation) throw ApiException(kCancelledText, 499);
    if (entry && entry->is_object()) {
      if (const auto body = entry->find("body"); body != entry->end()) co_return std::move(*body);
    }
    throw ApiException(kNoSavedCopyText);
  }
  const ApiMode mode = options.mode;
  // Built before the await: GCC mishandles temporaries that live across a co_await.
  Attempt attempt{kGet, std::move(path), Json(), std::move(options)};
  std::optional<std::string> savedCopy;
  Json answer = co_await send(std::move(attempt), mode == ApiMode::saveCopies ? &savedCopy : nullptr);
  if (savedCopy) ResponseCacheStorage::putText(key, std::move(*savedCopy));  // never fails the read
  co_return answer;
}

QCoro::Task<FreshAnswer> ApiHelper::getUnlessKnown(QString path, QByteArray known, ApiOptions options) {
  Attempt attempt{kGet, std::move(path), Json(), std::move(options)};
  Fingerprint fingerprint{std::move(known), {}, false};
  Json answer = co_await send(std::move(attempt), nullptr, &fingerprint);
  FreshAnswer fresh;
  if (!fingerprint.same) fresh.value = std::move(answer);
  fresh.digest = std::move(fingerprint.digest);
  co_return fresh;
}

QCoro::Task<Json> ApiHelper::post(QString path, ApiBody body, ApiOptions options) {
  return send(Attempt{kPost, std::move(path), std::move(body), std::move(options)});
}

QCoro::Task<Json> ApiHelper::put(QString path, Json body, ApiOptions options) {
  return send(Attempt{kPut, std::move(path), std::move(body), std::move(options)});
}

QCoro::Task<Json> ApiHelper::del(QString path, ApiBody body, ApiOptions options) {
  return send(Attempt{kDelete, std::move(path), std::move(body), std::move(options)});
}

QCoro::Task<Json> ApiHelper::uploadFile(Json fields, QString filePath, QString token, ApiMode mode) {
  if (mode == ApiMode::savedOnly) throw StateError(kNoWriteFromSavedText);
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) throw TracedError(QStringLiteral("تعذّرت قراءة الملف: ") + QFileInfo(filePath).fileName());
  MultipartForm form;
  form.setFile(QStringLiteral("document_file"), file.readAll(), QFileInfo(filePath).fileName());
  file.close();
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
      form.setField(json::toQString(it.key()), it.value().is_null() ? QString() : json::textForm(it.value()));
  }
  Attempt attempt{kPost, QStringLiteral("/add/client_doc"), std::move(form), ApiOptions().withToken(std::move(token)).withMode(mode)};
  co_return co_await send(std::move(attempt));
}

void ApiHelper::cancelInFlight() {
  auto& state = client();
  ++state.generation;
  // Aborting finishes a reply at once, which resumes its request; work on a copy.
  const auto running = state.inFlight;
  for (const auto& entry : running) {
    if (entry->reason == AbortReason::none) entry->reason = AbortReason::cancelled;
    if (entry->reply) entry->reply->abort();
  }
}

QString ApiHelper::baseUrl() {
  const auto& state = client();
  if (state.testBaseUrl) return *state.testBaseUrl;
  return AppConfig::apiUri().toString(QUrl::FullyEncoded);
}

void ApiHelper::setBaseUrlForTesting(std::optional<QString> baseUrl) { client().testBaseUrl = std::move(baseUrl); }

void ApiHelper::setNetworkManagerForTesting(QNetworkAccessManager* manager) { client().testManager = manager; }

void ApiHelper::setTimeoutsForTesting(std::optional<std::pair<int, int>> connectAndReceiveMs) {
  auto& state = client();
  state.connectTimeoutMs = connectAndReceiveMs ? connectAndReceiveMs->first : kConnectTimeoutMs;
  state.receiveTimeoutMs = connectAndReceiveMs ? connectAndReceiveMs->second : kReceiveTimeoutMs;
}

}  // namespace corvel
