/*
 * Runs a browser sign-in and trades its result for the operator server's answer. Both sign-in
 * methods hand an address builder to browserRoundTrip, which starts a loopback listener, opens the
 * browser and suspends until the shared Attempt is settled by a callback, a timeout, a cancel or a
 * browser that didn't open. Google's code is first exchanged for an ID token with the PKCE
 * verifier, while Apple's code goes straight to the server. pending_ holds the waiting attempt,
 * and a new round trip cancels the earlier one.
 */
#include "corvel/features/auth/data/social_sign_in_data_source.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <stdexcept>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/features/auth/data/loopback_responder.h"
#include "corvel/features/auth/data/social_sign_in_settings.h"

namespace corvel {

// State of one round trip, shared by the waiting coroutine and the listener's handler. The handler
// owns it through a shared_ptr, while listener is a QPointer, so the two don't keep each other
// alive. A callback first sets accepted and settles the attempt once the page is sent; a failure
// settles it directly.
struct SocialSignInDataSource::Attempt {
  QString state;
  QString callbackPath;
  bool accepted = false;   // a callback was accepted (its page may still be on its way)
  bool completed = false;  // the accepted callback's query was handed over
  bool settled = false;    // completed or failed
  std::exception_ptr error;
  QMap<QString, QString> query;
  async::SharedTaskNotifier notifier;
  QPointer<LoopbackResponder> listener;

  // The first outcome wins: a timeout after a completed callback, or a second cancel, changes
  // nothing. The fields are set before the signal, so whoever it wakes sees the final state.
  void fail(std::exception_ptr failure) {
    if (settled) return;
    settled = true;
    error = std::move(failure);
    emit notifier.finished();
  }
  void complete(QMap<QString, QString> received) {
    if (settled) return;
    settled = completed = true;
    query = std::move(received);
    emit notifier.finished();
  }
};

namespace {

const QString kOpenAppPath = QStringLiteral("/open-app");

QString base64Url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// key=value pairs, every value percent-encoded (QUrlQuery would leave "+" and "/" as they are).
QByteArray formEncoded(const QList<QPair<QString, QString>>& fields) {
  QByteArray out;
  for (const auto& [key, value] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

// formEncoded has already escaped the values, so strict mode takes the text as encoded: "a+b"
// arrives as "a%2Bb".
QUrl withQuery(const QString& endpoint, const QList<QPair<QString, QString>>& fields) {
  QUrl url(endpoint);
  url.setQuery(QString::fromLatin1(formEncoded(fields)), QUrl::StrictMode);
  return url;
}

LoopbackAnswer htmlAnswer(int status, QByteArray body) {
  LoopbackAnswer answer;
  answer.status = status;
  answer.headers = {{"Content-Type", "text/html; charset=utf-8"},
                    {"cache-control", "no-store"},
                    {"Referrer-Policy", "no-referrer"}};
  answer.body = std::move(body);
  return answer;
}

QByteArray emptyPage() {
  return QStringLiteral("<!DOCTYPE html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                        "<title>كورفيل</title></head><body></body></html>")
      .toUtf8();
}

Json answerMap(const Json& answer) {
  if (!answer.is_object()) throw ApiException(QStringLiteral("استجابة غير صالحة من الخادم"), 500);
  return answer;
}

// Takes null because callers pass a QPointer's data, which is null once the listener is gone.
// Deletion waits for the event loop, so a listener still on the call stack isn't destroyed under
// itself.
void closeListener(LoopbackResponder* listener) {
  if (!listener) return;
  listener->closeNow();
  listener->deleteLater();
}

}  // namespace

QString socialProviderName(SocialProvider provider) {
  return provider == SocialProvider::google ? QStringLiteral("google") : QStringLiteral("apple");
}

std::optional<SocialProvider> socialProviderNamed(const QString& name) {
  if (name == QLatin1String("google")) return SocialProvider::google;
  if (name == QLatin1String("apple")) return SocialProvider::apple;
  return std::nullopt;
}

QByteArray browserReturnPage(const QString& openAppAddress, bool success) {
  const QString heading = success ? QStringLiteral("تمّ التحقق من حسابك") : QStringLiteral("لم يكتمل تسجيل الدخول");
  const QString accent = success ? QStringLiteral("#2F7D5B") : QStringLiteral("#B3474F");
  const QString paragraph = success ? QStringLiteral("اضغط الزر للرجوع إلى برنامج كورفيل، أو أغلق هذه الصفحة وعُد إليه.")
                                    : QStringLiteral("أُلغيت العملية أو حدث خطأ. عُد إلى البرنامج وحاول مرة أخرى.");
  const QString badge = success ? QStringLiteral("&#10003;") : QStringLiteral("&#10005;");
  // The address is ours (a fixed path and our own state); it still goes through the JSON encoder
  // so the script never depends on what it holds.
  const QString address = json::dump(json::str(openAppAddress)).toHtmlEscaped();
  QString page = QStringLiteral(
      "<!DOCTYPE html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>%1 — كورفيل</title><style>"
      "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
      "background:#14213D;font-family:'Noto Naskh Arabic','Segoe UI',Tahoma,sans-serif}"
      ".card{background:#fff;border-radius:18px;padding:36px 32px;max-width:420px;width:calc(100% - 48px);"
      "text-align:center;box-shadow:0 12px 40px rgba(0,0,0,.25)}"
      ".badge{width:64px;height:64px;border-radius:50%;margin:0 auto 16px;display:flex;align-items:center;"
      "justify-content:center;font-size:32px;color:#fff;background:%2}"
      "h1{font-size:22px;color:%2;margin:0 0 12px}p{color:#444;line-height:1.8;margin:0 0 20px}"
      "button{background:%2;color:#fff;border:0;border-radius:10px;padding:12px 22px;font-size:16px;cursor:pointer}"
      "button:disabled{opacity:.7;cursor:default}"
      "footer{margin-top:24px;color:#777;font-size:13px}.dot{display:inline-block;width:8px;height:8px;"
      "border-radius:50%;background:#C9A227;margin-left:6px}"
      "</style></head><body><div class=\"card\"><div class=\"badge\">%3</div><h1>%1</h1><p>%4</p>")
                     .arg(heading, accent, badge, paragraph);
  if (success) {
    page += QStringLiteral(
                "<button id=\"open-app\" type=\"button\">فتح برنامج كورفيل</button>"
                "<script>(function(){var b=document.getElementById('open-app');b.addEventListener('click',function(){"
                "b.disabled=true;fetch(%1,{method:'POST'}).then(function(r){"
                "b.textContent=r.ok?'تم فتح البرنامج':'افتح البرنامج يدويًا';}).catch(function(){"
                "b.textContent='افتح البرنامج يدويًا';});});})();</script>")
                .arg(address);
  }
  // Replaces the callback address in the address bar and the current history entry, so the query
  // with its code and state doesn't stay there; a success shows /signed-in, a failure /cancelled.
  page += QStringLiteral(
              "<footer><span class=\"dot\"></span><b>كورفيل</b> · نسخة سطح المكتب</footer></div>"
              "<script>history.replaceState(null,'','/%1');</script></body></html>")
              .arg(success ? QStringLiteral("signed-in") : QStringLiteral("cancelled"));
  return page.toUtf8();
}

SocialSignInDataSource::SocialSignInDataSource(std::function<void()> showWindow, SocialSignInTimings timings,
                                               QObject* parent)
    : QObject(parent), showWindow_(std::move(showWindow)), timings_(timings) {}

SocialSignInDataSource::~SocialSignInDataSource() {
  if (pending_) pending_->fail(std::make_exception_ptr(SocialSignInCancelled()));
}

QString SocialSignInDataSource::randomString(int count) {
  // The loop below fills every byte left uninitialized here. Three bytes make four characters: 24
  // bytes give a 32-character state, 48 bytes a 64-character verifier, within the 43 to 128 that
  // PKCE allows.
  QByteArray bytes(count, Qt::Uninitialized);
  auto* generator = QRandomGenerator::system();
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(generator->bounded(256));
  return base64Url(bytes);
}

// The digest is 32 bytes long, which gives a challenge of 43 characters.
QString SocialSignInDataSource::codeChallenge(const QString& verifier) {
  return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

bool SocialSignInDataSource::sameSecret(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  char16_t difference = 0;
  // Differences are gathered over the full length instead of stopping at the first one. Two empty
  // texts count as equal, so the expected state must be set before a request is compared.
  for (qsizetype i = 0; i < a.size(); ++i) difference |= a[i].unicode() ^ b[i].unicode();
  return difference == 0;
}

// Reaches an attempt only while it waits for the browser. After that pending_ is cleared, so the
// token and server requests that follow run on.
void SocialSignInDataSource::cancel() {
  if (pending_ && !pending_->settled) pending_->fail(std::make_exception_ptr(SocialSignInCancelled()));
}

QCoro::Task<QMap<QString, QString>> SocialSignInDataSource::browserRoundTrip(AddressBuilder address,
                                                                              QString callbackPath,
                                                                              StateBuilder stateFor) {
  auto attempt = std::make_shared<Attempt>();
  attempt->callbackPath = callbackPath;
  std::weak_ptr<Attempt> weak = attempt;
  std::function<void()> showWindow = showWindow_;
  // The listener outlives the round trip (it lingers for the return page), so it holds the attempt.
  auto* listener = new LoopbackResponder(
      [current = attempt, showWindow](const LoopbackRequest& request) -> LoopbackAnswer {
        const QString state = request.query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        const bool stateMatches = sameSecret(state, current->state);
        // Needs a completed callback and the same state; other requests to this path get the same
        // plain 404 page as an unknown path.
        if (request.path == kOpenAppPath) {
          if (request.method == "POST" && stateMatches && current->completed) {
            LoopbackAnswer opened = htmlAnswer(204, QByteArray());
            if (showWindow) QTimer::singleShot(0, [showWindow] { showWindow(); });
            return opened;
          }
          return htmlAnswer(404, emptyPage());
        }
        // A request with a wrong path or state, or a repeated callback, gets 404 and leaves the
        // attempt as it is, so a stray browser request, such as one for an icon, doesn't end the
        // wait.
        if (request.path != current->callbackPath || !stateMatches || current->settled || current->accepted)
          return htmlAnswer(404, emptyPage());
        // A provider's error parameter is still an accepted callback: the browser gets the failure
        // page, and the waiter throws when it finds the key in the query.
        const bool success = !request.query.hasQueryItem(QStringLiteral("error"));
        const QString openApp = kOpenAppPath + QStringLiteral("?state=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(current->state));
        LoopbackAnswer page = htmlAnswer(200, browserReturnPage(openApp, success));
        QMap<QString, QString> received;
        // A key that occurs twice keeps its last value, as insert overwrites.
        for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded)) received.insert(key, value);
        // The attempt is settled now, so no second callback is accepted; its waiter is woken once the
        // page has reached the browser, because a failure closes this listener at once.
        current->accepted = true;
        page.afterSent = [current, received = std::move(received)]() mutable { current->complete(std::move(received)); };
        return page;
      },
      this);
  attempt->listener = listener;
  // This throws before the cancel below, so a listener that can't start leaves an earlier waiting
  // attempt untouched.
  if (!listener->listen()) {
    closeListener(listener);
    throw SocialSignInException(social_text::kIncomplete);
  }
  const quint16 port = listener->port();
  const QString random = randomString(24);
  // No co_await stands between listen and here, so state is set before the event loop can deliver
  // a request. For Apple, port 51000 gives "51000." followed by the random text; Google has no
  // builder and uses the random text alone.
  attempt->state = stateFor ? stateFor(port, random) : random;

  // The earlier attempt must fail before pending_ is replaced; in the other order cancel would end
  // the new one.
  cancel();
  pending_ = attempt;

  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, [weak] {
    if (auto current = weak.lock()) current->fail(std::make_exception_ptr(SocialSignInException(social_text::kTimedOut)));
  });
  timeout.start(timings_.waitMs);

  if (!platformServices().openUrl(address(port, attempt->state)))
    attempt->fail(std::make_exception_ptr(SocialSignInException(social_text::kNoBrowser)));

  // If the browser didn't open, fail has already emitted finished; waiting now would miss that
  // signal and never wake.
  if (!attempt->settled) co_await qCoro(&attempt->notifier, &async::SharedTaskNotifier::finished);
  timeout.stop();
  // Another round trip may have put its own attempt here in the meantime; that one must stay.
  if (pending_ == attempt) pending_.reset();

  // Two kinds of failure meet here: error holds a timeout, a cancel or an unopened browser, while
  // a provider's refusal arrives as a normal query with an error key. Both close the listener at
  // once, unlike a success.
  if (attempt->error || attempt->query.contains(QStringLiteral("error"))) {
    closeListener(attempt->listener.data());
    if (attempt->error) std::rethrow_exception(attempt->error);
    throw SocialSignInException(social_text::kIncomplete);
  }
  // Kept a while so the return page's button can still bring the application forward.
  QPointer<LoopbackResponder> lingering = attempt->listener;
  // The QPointer covers a listener destroyed before the timer fires, and this as context drops the
  // timer if the data source goes first.
  QTimer::singleShot(timings_.lingerMs, this, [lingering] { closeListener(lingering.data()); });
  co_return std::as_const(attempt->query);
}

// Exchanges the authorization code for Google's ID token. Transport errors and statuses outside
// 2xx throw; a reply that isn't a JSON object gives an empty text, which signInWithGoogle turns
// into its own message.
QCoro::Task<QString> SocialSignInDataSource::requestGoogleIdToken(QString code, QString redirectUri, QString verifier) {
  const SocialSignInSettings& settings = SocialSignInSettings::current();
  QList<QPair<QString, QString>> fields = {{QStringLiteral("code"), code},
                                           {QStringLiteral("client_id"), settings.googleClientId}};
  if (!settings.googleClientSecret.isEmpty())
    fields.append({QStringLiteral("client_secret"), settings.googleClientSecret});
  // Must equal the address used in the authorization request, port included.
  fields.append({QStringLiteral("redirect_uri"), redirectUri});
  fields.append({QStringLiteral("grant_type"), QStringLiteral("authorization_code")});
  fields.append({QStringLiteral("code_verifier"), verifier});

  QNetworkRequest request{QUrl(settings.googleTokenEndpoint)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
  // A redirect isn't followed, so the code and verifier go to this endpoint alone; a 302 falls
  // outside 200 to 299 and throws below.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(timings_.tokenRequestMs);
  QNetworkAccessManager* manager = testManager_;
  if (!manager) {
    if (!http_) http_ = new QNetworkAccessManager(this);
    manager = http_;
  }
  // The reply is freed by the event loop, since the coroutine may resume from inside the reply's
  // own finished signal.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(manager->post(request, formEncoded(fields)),
                                                                 [](QNetworkReply* r) { r->deleteLater(); });
  co_await reply.get();
  // Stays 0 when no HTTP answer came, for example after a timeout before the headers.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Neither the code nor the answer goes into the error: both are secrets.
  if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
    throw std::runtime_error("Google token request failed (HTTP " + std::to_string(status) + ")");
  const std::optional<Json> answer = json::parse(reply->readAll());
  if (!answer || !answer->is_object()) co_return QString();
  co_return json::text(*answer, {"id_token"});
}

QCoro::Task<Json> SocialSignInDataSource::signInWithGoogle() {
  const SocialSignInSettings settings = SocialSignInSettings::current();
  // The verifier stays in this coroutine until the token request; the browser's address carries
  // just the challenge.
  const QString verifier = randomString(48);
  const QString challenge = codeChallenge(verifier);
  QString redirectUri;
  // redirectUri is filled when browserRoundTrip calls the builder, because the port isn't known
  // earlier. The captured references live in this coroutine's frame, which lasts until the token
  // request has used the value.
  AddressBuilder address = [&redirectUri, &settings, challenge](quint16 port, const QString& state) {
    redirectUri = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    return withQuery(settings.googleAuthEndpoint, {{QStringLiteral("client_id"), settings.googleClientId},
                                                   {QStringLiteral("redirect_uri"), redirectUri},
                                                   {QStringLiteral("response_type"), QStringLiteral("code")},
                                                   {QStringLiteral("scope"), QStringLiteral("openid email profile")},
                                                   {QStringLiteral("code_challenge"), challenge},
                                                   {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                                   {QStringLiteral("state"), state},
                                                   {QStringLiteral("prompt"), QStringLiteral("select_account")}});
  };
  // The path "/" must match the path of redirectUri, or the handler would answer the callback with
  // 404.
  const QMap<QString, QString> query =
      co_await browserRoundTrip(std::move(address), QStringLiteral("/"), StateBuilder());
  const QString code = query.value(QStringLiteral("code"));
  if (code.isEmpty()) throw SocialSignInException(social_text::kIncomplete);
  const QString idToken = co_await requestGoogleIdToken(code, redirectUri, verifier);
  if (idToken.isEmpty()) throw SocialSignInException(social_text::kNoGoogleToken);
  Json body = Json::object();
  body["google_token"] = idToken.toStdString();
  const Json answer = co_await ApiHelper::post(QStringLiteral("/auth/social/google"), std::move(body));
  co_return answerMap(answer);
}

QCoro::Task<Json> SocialSignInDataSource::signInWithApple() {
  const SocialSignInSettings settings = SocialSignInSettings::current();
  // form_post makes Apple deliver its answer as a POST to appleCallbackUrl, which is fixed, so the
  // port argument goes unused in the address.
  AddressBuilder address = [&settings](quint16, const QString& state) {
    return withQuery(settings.appleAuthEndpoint, {{QStringLiteral("client_id"), settings.appleServiceId},
                                                  {QStringLiteral("redirect_uri"), settings.appleCallbackUrl},
                                                  {QStringLiteral("response_type"), QStringLiteral("code id_token")},
                                                  {QStringLiteral("response_mode"), QStringLiteral("form_post")},
                                                  {QStringLiteral("scope"), QStringLiteral("name email")},
                                                  {QStringLiteral("state"), state}});
  };
  // The redirect goes to the operator's page, so the port travels inside the state.
  StateBuilder stateFor = [](quint16 port, const QString& random) { return QString::number(port) + '.' + random; };
  const QMap<QString, QString> query =
      co_await browserRoundTrip(std::move(address), QStringLiteral("/apple"), std::move(stateFor));
  const QString code = query.value(QStringLiteral("code"));
  // The callback is accepted on its state alone, so a query with neither an error nor a code ends
  // here, before the server is asked.
  if (code.isEmpty()) throw SocialSignInException(social_text::kIncomplete);
  Json body = Json::object();
  body["code"] = code.toStdString();
  const Json answer = co_await ApiHelper::post(QStringLiteral("/auth/social/apple/desktop-exchange"), std::move(body));
  co_return answerMap(answer);
}

}  // namespace corvel
