/*
 * Sends the studio's requests and turns what comes back into an ApiResult. The public methods
 * prepare a path, a body and a reader and pass them to call, which awaits exchange, lets refusal
 * judge the status and then runs the reader. Statuses below 500 travel as Delivered, while higher
 * ones and missing answers are thrown as TransportError. Whatever is thrown inside call's try
 * block, by the reader as well, becomes a failure in toFailure.
 */
#include "corvel/features/legal_studio/data/repositories/legal_studio_repository.h"

#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

#include "corvel/core/config/app_config.h"
#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/utils/path_segment.h"

namespace corvel::studio {

const QString kStudioSessionEnded = QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى");
// The wording leaves open that the work was finished, because a lost connection does not tell
// whether the server carried out the request.
const QString kStudioConnectionLost =
    QStringLiteral("انقطع الاتصال أثناء المعالجة. افتح «أعمالي» بعد قليل — قد يكون تمّ.");
const QString kStudioRequestFailed = QStringLiteral("تعذّر إتمام الطلب");
const QString kStudioUnexpected = QStringLiteral("حدث خطأ غير متوقع");

// Named rather than anonymous: coroutine frames of the repository hold these types.
namespace studio_client {

// Text fields go out in list order, before the files, which are given as local paths. In Body,
// monostate stands for a request without a body.
struct Form {
  QList<std::pair<QString, QString>> fields;
  QStringList files;
};
using Body = std::variant<std::monostate, Json, Form>;

// A transport error: an answer of 500 or more, or no answer at all.
class TransportError : public std::runtime_error {
 public:
  TransportError(int status, QByteArray body, bool lostConnection)
      : std::runtime_error("studio transport error"), status(status), body(std::move(body)), lostConnection(lostConnection) {}
  int status;  // 0 without an answer
  // Kept so that toFailure can still find the server's message and errors in it.
  QByteArray body;
  bool lostConnection;  // a time-out or a connection error
};

// An answer with a status below 500, so redirects and refusals arrive here as well as successes.
struct Delivered {
  int status = 0;
  QByteArray body;
};

QNetworkAccessManager& defaultManager() {
  // QPointer turns null when the manager is destroyed elsewhere, and the next request then creates
  // a new one.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = createApplicationNetworkManager();
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }
  return *manager;
}

QString fileNameOfPath(const QString& path) {
  // Both separators count, whichever comes last. Without one, both searches give -1 and mid(0)
  // returns the whole text.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

// A quoted header parameter cannot hold a quote or a line break; they are percent-encoded, as
// browsers do for form file names.
QByteArray quotedName(const QString& name) {
  QByteArray bytes = name.toUtf8();
  // A file called a"b.pdf becomes "a%22b.pdf", outer quotes included.
  bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return '"' + bytes + '"';
}

// Every file is opened before anything is sent and streamed from disk while the form goes out.
std::unique_ptr<QHttpMultiPart> buildForm(const Form& form) {
  // Owned from the start, so a throw further down also frees the parts and the files opened so
  // far.
  auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  for (const auto& [name, value] : form.fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=") + quotedName(name));
    part.setBody(value.toUtf8());
    multipart->append(part);
  }
  const QMimeDatabase types;
  for (const QString& path : form.files) {
    // The file is a child of the form and stays open as long as the form lives, which
    // setBodyDevice needs because it does not take ownership.
    auto* file = new QFile(path, multipart.get());
    // This is not a TransportError, so the user sees it as kStudioUnexpected.
    if (!file->open(QIODevice::ReadOnly)) throw std::runtime_error("a picked file cannot be opened");
    const QString fileName = fileNameOfPath(path);
    // The type is judged by the extension alone. An unknown extension is sent as
    // application/octet-stream.
    const QMimeType type = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QByteArray contentType =
        type.isValid() && !type.isDefault() ? type.name().toUtf8() : QByteArrayLiteral("application/octet-stream");
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"files[]\"; filename=") + quotedName(fileName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    part.setBodyDevice(file);
    multipart->append(part);
  }
  return multipart;
}

// Decides the message when no HTTP status arrived: these errors become kStudioConnectionLost.
// Others, such as a failed TLS handshake, become kStudioRequestFailed.
bool isConnectionError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return true;
    default:
      return false;
  }
}

// Watches one reply: the connect limit (aborting with a recorded reason) and the moment bytes
// last moved, so that Qt's transfer limit, which it reports as a cancellation, is told apart.
struct ReplyWatch {
  bool connectTimedOut = false;
  // Time since bytes last moved; exchange reads it after a cancellation.
  QElapsedTimer quiet;
};

// The timer belongs to the reply and goes away with it. The handlers hold the state weakly, so
// they do not prolong its life beyond exchange.
void watch(QNetworkReply* reply, const std::shared_ptr<ReplyWatch>& state, int connectMs) {
  state->quiet.start();
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [reply, weak = std::weak_ptr<ReplyWatch>(state)] {
    // Set before abort(), because aborting finishes the reply and the resumed exchange looks at
    // this flag.
    if (auto s = weak.lock()) s->connectTimedOut = true;
    reply->abort();
  });
  auto moved = [timer, weak = std::weak_ptr<ReplyWatch>(state)] {
    // The first sign of traffic ends the connect limit for good, since the timer is not started
    // again. Later signs just restart the silence clock.
    timer->stop();
    if (auto s = weak.lock()) s->quiet.restart();
  };
  QObject::connect(reply, &QNetworkReply::requestSent, timer, moved);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, moved);
  QObject::connect(reply, &QNetworkReply::readyRead, timer, moved);
  QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [moved](qint64 sent, qint64) {
    // A progress report of zero bytes proves no connection and must not stop the connect timer.
    if (sent > 0) moved();
  });
  timer->start(connectMs);
}

// settings is a reference held across suspensions, so the caller has to keep it alive until the
// task ends. call does so with its own copy. The other arguments are taken by value.
QCoro::Task<Delivered> exchange(const StudioClientSettings& settings, QByteArray verb, QString path, Body body,
                                UploadProgress onProgress) {
  std::unique_ptr<QHttpMultiPart> multipart;
  // Comes first, so a file that cannot be opened fails before the token is fetched or anything is
  // sent.
  if (const Form* form = std::get_if<Form>(&body)) multipart = buildForm(*form);

  const QString base = settings.baseUrl ? settings.baseUrl() : AppConfig::apiUri().toString(QUrl::FullyEncoded);
  const std::optional<QString> token = co_await AuthStorageService::getToken();

  // The path is appended as it is and parsed strictly, so it has to start with a slash and be
  // encoded already.
  QNetworkRequest request(QUrl(base + path, QUrl::StrictMode));
  // Set on the request too, so it also holds for a manager supplied through the settings. A 302
  // then comes back as an answer and refusal turns it into a failure.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Cookies are neither sent nor stored; the bearer token below is what identifies the user. The
  // next two attributes likewise keep answers out of the cache.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setTransferTimeout(settings.transferMs);
  request.setRawHeader("Accept", "application/json");
  // Without a token the request still goes out, just without this header, and the server decides.
  if (token && !token->isEmpty()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());

  QNetworkAccessManager& manager = settings.manager ? *settings.manager : defaultManager();
  QNetworkReply* started = nullptr;
  if (multipart) {
    started = manager.sendCustomRequest(request, verb, multipart.get());
    // The form must outlive the upload, so the reply becomes its parent once it exists. Until then
    // the unique_ptr owns it.
    multipart.release()->setParent(started);
  } else if (const Json* json = std::get_if<Json>(&body)) {
    // Set for JSON only. For a form, Qt writes this header itself because it has to name the
    // boundary.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    started = manager.sendCustomRequest(request, verb, json::dump(*json).toUtf8());
  } else if (verb == "GET") {
    started = manager.get(request);
  } else {
    started = manager.sendCustomRequest(request, verb);
  }
  // Deletion is deferred because the coroutine may be resumed from one of the reply's own signals,
  // where deleting it at once would be unsafe.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(started, [](QNetworkReply* r) { r->deleteLater(); });
  auto state = std::make_shared<ReplyWatch>();
  watch(reply.get(), state, settings.connectMs);
  if (onProgress) {
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                     [onProgress](qint64 sent, qint64 total) { onProgress(sent, total); });
  }

  co_await reply.get();

  const QNetworkReply::NetworkError error = reply->error();
  // Qt ends a transfer that stayed silent past its limit as a cancellation, and its limit runs
  // from before the request went out; a cancellation without a long silence (the manager going
  // away) is not a lost connection.
  const bool silent = error == QNetworkReply::OperationCanceledError &&
                      state->quiet.elapsed() >= qint64(settings.transferMs) / 2;
  // With transferMs at 60000, a cancellation after 30000 ms without movement counts as silent, one
  // after 29999 ms does not. This comes before the status check, so an answer that stalls halfway
  // is a lost connection even if its status had arrived.
  if (state->connectTimedOut || silent) throw TransportError(0, {}, true);

  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // No status means that no HTTP answer came, and the network error then decides the kind of
  // failure.
  if (!statusAttribute.isValid()) throw TransportError(0, {}, isConnectionError(error));
  // Qt reports 4xx statuses as errors too, so from here on the status decides. A 422 is returned
  // with its body for refusal to read.
  Delivered delivered{statusAttribute.toInt(), reply->readAll()};
  if (delivered.status >= 500) throw TransportError(delivered.status, std::move(delivered.body), false);
  co_return delivered;
}

Json bodyJson(const QByteArray& body) {
  // An HTML error page, a list or broken JSON all give null, from which messageOf takes an empty
  // message.
  if (const auto parsed = json::parse(body); parsed && parsed->is_object()) return *parsed;
  return Json();
}

QString messageOf(const Json& body) { return body.is_object() ? read::text(body, "message") : QString(); }

std::optional<Json> errorsOf(const Json& body) {
  const Json* errors = json::find(body, "errors");
  // Errors in another form, such as a list, are treated as absent.
  if (errors && errors->is_object()) return *errors;
  return std::nullopt;
}

// A null result means the answer was accepted. 401 is settled before the body is read, so the
// server's own message is not used for it.
FailureRef refusal(const Delivered& answer) {
  const int status = answer.status;
  if (status >= 200 && status <= 299) return nullptr;
  if (status == 401) return makeFailure<AuthFailure>(kStudioSessionEnded);
  const Json body = bodyJson(answer.body);
  const QString message = messageOf(body);
  const std::optional<Json> errors = errorsOf(body);
  // A refusal to the account keeps its status whatever the body says: the pages tell it by that.
  if (!message.isEmpty() && !errors && status != 403) return makeFailure<ServerFailure>(message);
  // A 404 without a message shows kStudioRequestFailed followed by (404).
  const QString shown = message.isEmpty() ? kStudioRequestFailed + QStringLiteral(" (") + QString::number(status) + u')'
                                          : message;
  // Reached without a message, with an errors object, or for 403. A 422 with a message and errors
  // keeps all three parts, while a 404 with just a message has already left above without its
  // status.
  return makeFailure<ServerFailure>(shown, status, errors);
}

// Rethrowing lets the handlers pick by type. It has to be given a real exception, as rethrowing a
// null pointer is undefined.
FailureRef toFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const TransportError& transport) {
    if (transport.status == 401) return makeFailure<AuthFailure>(kStudioSessionEnded);
    // Checked before the body, which is empty in this case.
    if (transport.lostConnection) return makeFailure<NetworkFailure>(kStudioConnectionLost);
    const Json body = bodyJson(transport.body);
    const QString message = messageOf(body);
    // Status 0 means no answer and is passed on as absent. A 503 without a message gives
    // kStudioRequestFailed with status 503.
    return makeFailure<ServerFailure>(message.isEmpty() ? kStudioRequestFailed : message,
                                      transport.status > 0 ? std::optional<int>(transport.status) : std::nullopt,
                                      errorsOf(body));
  } catch (...) {
    // Takes in a JsonFormatError from a reader and a file that would not open. The exception's own
    // text is not shown.
    return makeFailure<UnknownFailure>(kStudioUnexpected);
  }
}

// The answer's "data"; the body has to be an object wherever "data" is read.
Json dataOf(const QByteArray& body) {
  const auto parsed = json::parse(body);
  // A body that is no object raises, but an object without "data" gives null, which the readers
  // take as an empty object or list.
  if (!parsed || !parsed->is_object()) throw JsonFormatError("the answer is not an object");
  const Json* data = json::find(*parsed, "data");
  return data ? *data : Json();
}

// Keeps settings by value in its own frame, because exchange refers to them while it is suspended.
// T is the result type, and read turns an accepted body into it.
template <typename T, typename Read>
QCoro::Task<ApiResult<T>> call(StudioClientSettings settings, QByteArray verb, std::optional<QString> path, Body body,
                               UploadProgress onProgress, Read read) {
  // A path whose id names no server job is refused before anything is sent.
  if (!path) {
    ApiResult<T> refused(ResultFailure{makeFailure<ServerFailure>(QString::fromUtf16(kRecordNotOnServer))});
    co_return refused;
  }
  FailureRef failure;
  try {
    const Delivered answer = co_await exchange(settings, verb, *path, std::move(body), std::move(onProgress));
    failure = refusal(answer);
    if (!failure) {
      // A void call ignores the body, so its reader is never run and an empty answer is fine.
      if constexpr (std::is_void_v<T>) {
        ApiResult<T> done(Success<std::monostate>{});
        co_return done;
      } else {
        // Runs inside the try block, so a malformed record becomes a failed result instead of an
        // exception in the caller.
        T value = read(answer.body);
        ApiResult<T> done(Success<T>{std::move(value)});
        co_return done;
      }
    }
  } catch (...) {
    // current_exception is tied to the handler, so the failure is made here and returned below,
    // together with the refused answers.
    failure = toFailure(std::current_exception());
  }
  ApiResult<T> failed(ResultFailure{failure});
  co_return failed;
}

// The result is empty when the id gives no path, and call then answers without a request.
std::optional<QString> jobPath(qint64 id) { return ApiPath(u"/legal-studio/jobs").id(id).text(); }

// Missing "data" passes through as an empty object and gives a job with default values.
StudioTurn readTurn(const QByteArray& body) { return StudioTurn::fromMap(read::dataObject(dataOf(body))); }
StudioJob readJob(const QByteArray& body) { return StudioJob::fromMap(read::dataObject(dataOf(body))); }

}  // namespace studio_client

using namespace studio_client;

namespace {
std::optional<StudioClientSettings>& settingsForTesting() {
  // One value for the whole process, shared by the repositories that were given no settings of
  // their own.
  static std::optional<StudioClientSettings> settings;
  return settings;
}
}  // namespace

LegalStudioRepository::LegalStudioRepository(std::optional<StudioClientSettings> settings)
    : settings_(std::move(settings)) {}

void LegalStudioRepository::setSettingsForTesting(std::optional<StudioClientSettings> settings) {
  // Passing nullopt removes the override. Requests already running keep the copy they started
  // with.
  settingsForTesting() = std::move(settings);
}

StudioClientSettings LegalStudioRepository::settings() const {
  // Settings given to the constructor win, then the ones set for testing, then the defaults.
  if (settings_) return *settings_;
  return settingsForTesting().value_or(StudioClientSettings{});
}
LegalStudioRepository::~LegalStudioRepository() = default;

QString LegalStudioRepository::jobsPath(std::optional<qint64> clientId, std::optional<qint64> corporateClientId) {
  QStringList pairs;
  if (clientId) pairs << QStringLiteral("client_id=") + QString::number(*clientId);
  if (corporateClientId) pairs << QStringLiteral("corporate_client_id=") + QString::number(*corporateClientId);
  const QString path = QStringLiteral("/legal-studio/jobs");
  // Client 7 alone gives /legal-studio/jobs?client_id=7. With both ids the pairs are joined by an
  // ampersand, and with none there is no question mark. Plain numbers need no encoding.
  return pairs.isEmpty() ? path : path + u'?' + pairs.join(u'&');
}

QCoro::Task<ApiResult<StudioConfig>> LegalStudioRepository::config() {
  // The two empty arguments mean no request body and no progress callback.
  return call<StudioConfig>(settings(), "GET", QStringLiteral("/legal-studio/config"), {}, {},
                            [](const QByteArray& body) { return StudioConfig::fromMap(read::dataObject(dataOf(body))); });
}

QCoro::Task<ApiResult<QList<StudioJob>>> LegalStudioRepository::jobs(std::optional<qint64> clientId,
                                                                     std::optional<qint64> corporateClientId) {
  return call<QList<StudioJob>>(settings(), "GET", jobsPath(clientId, corporateClientId), {}, {},
                                [](const QByteArray& body) {
                                  // objectEntries looks a list up by key, so the bare value is put
                                  // back under one. Null then gives an empty list, and a value
                                  // that is not a list raises.
                                  Json holder = Json::object();
                                  holder["data"] = dataOf(body);
                                  QList<StudioJob> list;
                                  for (const Json& entry : read::objectEntries(holder, "data"))
                                    list.append(StudioJob::fromMap(entry));
                                  return list;
                                });
}

QCoro::Task<ApiResult<StudioJob>> LegalStudioRepository::job(qint64 id) {
  return call<StudioJob>(settings(), "GET", jobPath(id), {}, {}, readJob);
}

QCoro::Task<ApiResult<StudioJob>> LegalStudioRepository::update(qint64 id, QString editedOutput) {
  Json body = Json::object();
  // The edited text is the whole body; the other parts of the job are not sent.
  body["edited_output"] = json::toStd(editedOutput);
  return call<StudioJob>(settings(), "PATCH", jobPath(id), Body(std::move(body)), {}, readJob);
}

QCoro::Task<ApiResult<void>> LegalStudioRepository::deleteJob(qint64 id) {
  // The reader is there to satisfy the template; its 0 is never used.
  return call<void>(settings(), "DELETE", jobPath(id), {}, {}, [](const QByteArray&) { return 0; });
}

QCoro::Task<ApiResult<StudioTurn>> LegalStudioRepository::analyze(QStringList files, StudioAnalysisLane lane,
                                                                  QString idempotencyKey, UploadProgress onProgress) {
  Form form;
  // The key comes from the caller, who thereby decides whether a repeated upload counts as the
  // same request.
  form.fields = {{QStringLiteral("lane"), analysisLaneKey(lane)}, {QStringLiteral("idempotency_key"), idempotencyKey}};
  form.files = std::move(files);
  return call<StudioTurn>(settings(), "POST", QStringLiteral("/legal-studio/analyze"), Body(std::move(form)),
                          std::move(onProgress), readTurn);
}

QCoro::Task<ApiResult<StudioTurn>> LegalStudioRepository::startContract(qint64 contractTypeId, QStringList files,
                                                                        QString idempotencyKey,
                                                                        UploadProgress onProgress) {
  Form form;
  // Form fields are text, so the id is written in decimal.
  form.fields = {{QStringLiteral("contract_type_id"), QString::number(contractTypeId)},
                 {QStringLiteral("idempotency_key"), idempotencyKey}};
  // The list may be empty; the form then carries just the two fields.
  form.files = std::move(files);
  return call<StudioTurn>(settings(), "POST", QStringLiteral("/legal-studio/contracts"), Body(std::move(form)),
                          std::move(onProgress), readTurn);
}

QCoro::Task<ApiResult<StudioTurn>> LegalStudioRepository::generate(qint64 jobId, QList<StudioField> fields,
                                                                   QString idempotencyKey) {
  Json values = Json::object();
  // Values are keyed by field, so of two fields with the same key the later one wins. Labels,
  // hints and the required mark stay behind, and empty values are sent too.
  for (const StudioField& field : fields) values[json::toStd(field.key)] = json::toStd(field.value);
  Json body = Json::object();
  // Present even without fields, as an empty object.
  body["fields"] = std::move(values);
  body["idempotency_key"] = json::toStd(idempotencyKey);
  // Like jobPath, this is empty for an id that gives no path, and call then refuses without
  // sending.
  const std::optional<QString> path = ApiPath(u"/legal-studio/jobs").id(jobId).then(u"generate").text();
  return call<StudioTurn>(settings(), "POST", path, Body(std::move(body)), {}, readTurn);
}

}  // namespace corvel::studio
