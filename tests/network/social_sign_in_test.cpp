/*
 * Runs the browser-based Google and Apple sign-ins from start to end on the local machine. The
 * data source listens on a loopback port and hands an address to RecordingBrowser; the test reads
 * the state and port out of that address and plays the browser's return with visit(). The source
 * then exchanges the code at server_ and finishes the run. Runs are started with launch() rather
 * than runSync, because they can end only after the test has made its visit. Settings and platform
 * services are shared by the whole process, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QTcpSocket>

#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/features/auth/data/auth_remote_data_source.h"
#include "corvel/features/auth/data/auth_repository.h"
#include "corvel/features/auth/data/social_sign_in_data_source.h"
#include "corvel/features/auth/data/social_sign_in_settings.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::launch;
using testing::NetworkTest;
using testing::waitUntil;

// Plays the system browser: records what would have been opened.
class RecordingBrowser final : public PlatformServices {
 public:
  // The address is recorded even when the opening is reported as failed, so the no-browser test
  // can still read the listener's port from it.
  bool openUrl(const QUrl& url) override {
    opened << url;
    return available;
  }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString&) override { return false; }
  QList<QUrl> opened;
  bool available = true;
};

// The reply is not owned here: the fixture keeps it in replies_ until TearDown, so header() works
// throughout the test. The body is copied out because readAll() consumes it.
struct BrowserAnswer {
  int status = 0;  // 0: no connection
  QByteArray body;
  QNetworkReply* reply = nullptr;
  QByteArray header(const char* name) const { return reply ? reply->rawHeader(name) : QByteArray(); }
};

class SocialSignInTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    // The call returns the services that were in place before, which TearDown needs to restore
    // them.
    previous_ = setPlatformServices(browser_);
    SocialSignInSettings settings;
    settings.googleClientId = QStringLiteral("client-1");
    settings.appleServiceId = QStringLiteral("com.example.service");
    settings.appleCallbackUrl = QStringLiteral("https://api.corvel.example/api/auth/social/apple/desktop-callback");
    settings.googleAuthEndpoint = QStringLiteral("https://accounts.example/o/auth");
    // Only the token endpoint has to answer, so it points at the test server. The two
    // authorization addresses are merely recorded by the fake browser and never contacted. No
    // client secret is set, and the first Google test relies on that.
    settings.googleTokenEndpoint = server_.baseUrl() + QStringLiteral("/token");
    settings.appleAuthEndpoint = QStringLiteral("https://appleid.example/auth/authorize");
    SocialSignInSettings::setForTesting(settings);
  }
  // The source goes first, while the browser, settings and server it works with are still there.
  // Its callback also captures the fixture and must not outlive it.
  void TearDown() override {
    source_.reset();
    for (auto* reply : replies_) reply->deleteLater();
    SocialSignInSettings::setForTesting(std::nullopt);
    setPlatformServices(previous_);
    NetworkTest::TearDown();
  }

  // The timings are handed over when the source is built, so a test makes its own source, after
  // any change to the settings. The first value limits the wait for the browser's return; the
  // second is how long the listener stays open after a success.
  void makeSource(SocialSignInTimings timings = {}) {
    source_ = std::make_unique<SocialSignInDataSource>([this] { ++windowRaises_; }, timings);
  }

  // The state and port of the n-th address the browser was asked to open.
  QString stateOf(int n = -1) const {
    // The default -1 picks the latest address; zero and above count from the first. The list must
    // not be empty, so tests wait for the browser to be asked before calling this.
    const QUrl& url = n < 0 ? browser_->opened.back() : browser_->opened.at(n);
    return QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
  }
  quint16 googlePort() const {
    const QUrl redirect(QUrlQuery(browser_->opened.back()).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    return quint16(redirect.port());
  }
  // Apple returns to a fixed public address that cannot name the local port, so the port leads the
  // state: "50123.abc..." gives 50123.
  static quint16 applePort(const QString& state) { return quint16(state.section(QLatin1Char('.'), 0, 0).toUInt()); }

  BrowserAnswer visit(quint16 port, const QString& pathAndQuery, bool post = false) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + pathAndQuery));
    QNetworkReply* reply = post ? browserNet_.post(request, QByteArray()) : browserNet_.get(request);
    replies_ << reply;
    // A reply also finishes when it fails, so a 404 or a refused connection ends this wait too;
    // without a connection the status attribute is missing and toInt() gives 0.
    waitUntil([reply] { return reply->isFinished(); });
    BrowserAnswer answer;
    answer.reply = reply;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    return answer;
  }
  // waitForConnected() does not need the test's event loop: the system completes the handshake for
  // a listening socket before the program accepts it. A closed port therefore gives false, and an
  // open one true, even while the listener is idle.
  static bool listening(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
  }

  // Covers both steps after the callback: the token endpoint trades the code for an ID token, and
  // the API trades that for its own token. Passing another tokenAnswer breaks the first step.
  void answerGoogle(const Json& tokenAnswer = Json{{"id_token", "id-token-xyz"}}) {
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/token"), 200, tokenAnswer);
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/auth/social/google"), 200,
                   Json{{"success", true}, {"data", {{"token", "api-token"}}}});
  }

  std::shared_ptr<RecordingBrowser> browser_ = std::make_shared<RecordingBrowser>();
  std::shared_ptr<PlatformServices> previous_;
  std::unique_ptr<SocialSignInDataSource> source_;
  QNetworkAccessManager browserNet_;
  QList<QNetworkReply*> replies_;
  int windowRaises_ = 0;
};

// Reduces a finished run to one text that tests can compare. An exception_ptr shows its type only
// when rethrown, hence the try block. The bracketed texts keep a foreign error and a missing error
// apart from real messages.
template <typename Outcome>
QString socialMessage(const Outcome& outcome) {
  try {
    if (outcome->error) std::rethrow_exception(outcome->error);
  } catch (const SocialSignInException& e) {
    return e.message();
  } catch (...) {
    return QStringLiteral("<other error>");
  }
  return QStringLiteral("<no error>");
}

TEST_F(SocialSignInTest, GoogleSendsOrderedParametersAndProvesTheVerifierWithTheSameRedirect) {
  makeSource();
  answerGoogle();
  auto run = launch(source_->signInWithGoogle());
  waitUntil([&] { return !browser_->opened.isEmpty(); });

  const QUrl auth = browser_->opened.front();
  EXPECT_EQ(auth.scheme() + QStringLiteral("://") + auth.host() + auth.path(), QStringLiteral("https://accounts.example/o/auth"));
  const auto items = QUrlQuery(auth).queryItems(QUrl::FullyDecoded);
  QStringList keys;
  for (const auto& item : items) keys << item.first;
  // The lists are compared position by position, so a changed order fails as well as a missing or
  // extra key.
  EXPECT_EQ(keys, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                               "code_challenge_method", "state", "prompt"}));
  const QUrlQuery query(auth);
  const QString redirect = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
  // This exact text, trailing slash included, must be sent again in the token form, because OAuth
  // requires both redirect addresses to match.
  EXPECT_EQ(redirect, QStringLiteral("http://127.0.0.1:%1/").arg(googlePort()));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("openid email profile"));
  // Unlike Apple's, this state has no port in front, since the redirect address already carries
  // it.
  EXPECT_EQ(stateOf().size(), 32);

  // Google's code carries an encoded slash.
  const BrowserAnswer page = visit(googlePort(), QStringLiteral("/?code=4%2Fcode-abc&state=") + stateOf());
  EXPECT_EQ(page.status, 200);
  // The callback's address contains the code, so the page must not be cached or pass its address
  // on as a referrer, and its text must not show the code.
  EXPECT_EQ(page.header("cache-control"), "no-store");
  EXPECT_EQ(page.header("Referrer-Policy"), "no-referrer");
  EXPECT_TRUE(QString::fromUtf8(page.body).contains(QStringLiteral("تمّ التحقق من حسابك")));
  EXPECT_FALSE(page.body.contains("code-abc"));
  waitUntil([&] { return run->done; });
  ASSERT_FALSE(run->error);
  EXPECT_EQ((*run->value)["data"]["token"], "api-token");

  const auto tokenRequest = server_.requestsTo(QStringLiteral("/token")).front();
  EXPECT_EQ(tokenRequest.header("Content-Type"), "application/x-www-form-urlencoded");
  const QUrlQuery form(QString::fromLatin1(tokenRequest.body));
  // "4%2Fcode-abc" must be decoded once on arrival and encoded once in the form. A second encoding
  // would leave "4%2Fcode-abc" here instead of the slash.
  EXPECT_EQ(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("4/code-abc"));
  EXPECT_EQ(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), redirect);
  EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
  EXPECT_FALSE(form.hasQueryItem(QStringLiteral("client_secret")));
  const QString verifier = form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded);
  // PKCE allows verifiers of 43 to 128 characters.
  EXPECT_EQ(verifier.size(), 64);
  // Recomputes the S256 challenge: the SHA-256 of the verifier as unpadded base64url. The 32
  // digest bytes give 43 characters, with no "=" at the end.
  const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")),
            QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/auth/social/google")).front().json(),
            (Json{{"google_token", "id-token-xyz"}}));

  // The return page's button: only a POST with the state brings the window forward, once.
  EXPECT_EQ(visit(googlePort(), QStringLiteral("/open-app?state=") + stateOf()).status, 404);
  const BrowserAnswer opened = visit(googlePort(), QStringLiteral("/open-app?state=") + stateOf(), true);
  EXPECT_EQ(opened.status, 204);
  EXPECT_EQ(opened.header("cache-control"), "no-store");
  // The window may be raised only after the 204 has gone out, so the test waits for the count
  // instead of reading it once.
  waitUntil([&] { return windowRaises_ == 1; });
  // A repeated callback is not accepted.
  EXPECT_EQ(visit(googlePort(), QStringLiteral("/?code=again&state=") + stateOf()).status, 404);
  // None of the captured console lines may hold a secret. The code is searched without its "4/"
  // prefix, so the encoded and the decoded form are both caught.
  for (const QString& line : testing::ConsoleCapture::lines())
    for (const QString& secret : {verifier, QStringLiteral("code-abc"), QStringLiteral("id-token-xyz"), QStringLiteral("api-token")})
      EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(SocialSignInTest, AConfiguredSecretIsSent) {
  // Starts from the fixture's settings so that only the secret differs, and stores them before the
  // source is built.
  SocialSignInSettings settings = SocialSignInSettings::current();
  settings.googleClientSecret = QStringLiteral("s+cret/1");
  SocialSignInSettings::setForTesting(settings);
  makeSource();
  answerGoogle();
  auto run = launch(source_->signInWithGoogle());
  waitUntil([&] { return !browser_->opened.isEmpty(); });
  visit(googlePort(), QStringLiteral("/?code=c&state=") + stateOf());
  waitUntil([&] { return run->done; });
  const QByteArray body = server_.requestsTo(QStringLiteral("/token")).front().body;
  // Looks at the raw body because the escaping is the point: a bare "+" in a form is read as a
  // space, so it must go out as %2B, and "/" as %2F.
  EXPECT_TRUE(body.contains("client_secret=s%2Bcret%2F1")) << body.toStdString();
}

TEST_F(SocialSignInTest, AppleCarriesThePortInItsStateAndExchangesTheCode) {
  makeSource();
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/auth/social/apple/desktop-exchange"), 200,
                 Json{{"success", true}, {"data", {{"token", "t"}}}});
  auto first = launch(source_->signInWithApple());
  waitUntil([&] { return browser_->opened.size() == 1; });
  // Kept now, because stateOf() follows the newest address once the second attempt has opened its
  // own. The old port is read from this copy.
  const QString firstState = stateOf();
  // A newer attempt cancels the waiting one and closes its listener.
  auto second = launch(source_->signInWithApple());
  waitUntil([&] { return first->done && browser_->opened.size() == 2; });
  EXPECT_EQ(socialMessage(first), QStringLiteral("أُلغي الدخول"));
  EXPECT_FALSE(listening(applePort(firstState)));

  const QString state = stateOf();
  // A decimal port, a dot and 32 URL-safe characters.
  EXPECT_TRUE(state.contains(QRegularExpression(QStringLiteral("^\\d+\\.[A-Za-z0-9_-]{32}$")))) << state.toStdString();
  EXPECT_NE(applePort(state), applePort(firstState));
  const QUrlQuery query(browser_->opened.back());
  EXPECT_EQ(query.queryItemValue(QStringLiteral("response_mode")), QStringLiteral("form_post"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
            QStringLiteral("https://api.corvel.example/api/auth/social/apple/desktop-callback"));

  // Right length, wrong state: refused, and the attempt keeps waiting.
  QString wrong = state;
  // Swaps only the last character, "A" for "B" and anything else for "A", so the result always
  // differs while its length and port stay the same. Only a comparison that reaches the end can
  // refuse it.
  wrong[wrong.size() - 1] = wrong.back() == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  const BrowserAnswer refused = visit(applePort(state), QStringLiteral("/apple?code=c&state=") + wrong);
  EXPECT_EQ(refused.status, 404);
  EXPECT_EQ(refused.header("cache-control"), "no-store");
  EXPECT_EQ(refused.header("Referrer-Policy"), "no-referrer");
  EXPECT_FALSE(refused.body.contains("code"));
  // Even with the right state, raising the window is refused until the sign-in has received its
  // callback.
  EXPECT_EQ(visit(applePort(state), QStringLiteral("/open-app?state=") + state, true).status, 404);
  EXPECT_FALSE(second->done);
  EXPECT_EQ(visit(applePort(state), QStringLiteral("/apple?code=apple-code&state=") + state).status, 200);
  waitUntil([&] { return second->done; });
  ASSERT_FALSE(second->error);
  // The code goes to the API as it came; unlike with Google, the client contacts no token endpoint
  // itself.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/auth/social/apple/desktop-exchange")).front().json(),
            (Json{{"code", "apple-code"}}));
  EXPECT_EQ(windowRaises_, 0);
}

TEST_F(SocialSignInTest, ACallbackWithErrorGetsTheFailurePageAndClosesTheListener) {
  makeSource();
  auto run = launch(source_->signInWithGoogle());
  waitUntil([&] { return !browser_->opened.isEmpty(); });
  // Read while the attempt is running, to probe the same port once it has ended.
  const quint16 port = googlePort();
  const BrowserAnswer page = visit(port, QStringLiteral("/?error=access_denied&state=") + stateOf());
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(QString::fromUtf8(page.body).contains(QStringLiteral("لم يكتمل تسجيل الدخول")));
  // The failure page shows a fixed text and does not repeat what the query said.
  EXPECT_FALSE(page.body.contains("access_denied"));
  waitUntil([&] { return run->done; });
  EXPECT_EQ(socialMessage(run), QStringLiteral("لم يكتمل الدخول"));
  // There is no linger after a failure: by the time the run is done, the port is closed.
  EXPECT_FALSE(listening(port));
}

TEST_F(SocialSignInTest, NoBrowserAndATimeoutFailAtOnceAndCloseTheListener) {
  // Only the 50 ms wait for the browser's return is short; the other two values stay long so that
  // they cannot end the run.
  makeSource(SocialSignInTimings{50, 120'000, 20'000});
  browser_->available = false;
  auto noBrowser = launch(source_->signInWithGoogle());
  waitUntil([&] { return noBrowser->done; });
  EXPECT_EQ(socialMessage(noBrowser), QStringLiteral("تعذّر فتح المتصفح"));
  EXPECT_FALSE(listening(googlePort()));

  // This time the browser opens but no visit follows, so the 50 ms run out. googlePort() below
  // then reads the second attempt's address.
  browser_->available = true;
  auto timedOut = launch(source_->signInWithGoogle());
  waitUntil([&] { return timedOut->done; });
  EXPECT_EQ(socialMessage(timedOut), QStringLiteral("انتهت مهلة الدخول، أعد المحاولة"));
  EXPECT_FALSE(listening(googlePort()));
}

TEST_F(SocialSignInTest, AGoogleAnswerWithoutIdTokenFails) {
  makeSource();
  // The token endpoint answers 200 but without an id_token, so the run must stop there and the API
  // must never be asked.
  answerGoogle(Json{{"access_token", "a"}});
  auto run = launch(source_->signInWithGoogle());
  waitUntil([&] { return !browser_->opened.isEmpty(); });
  visit(googlePort(), QStringLiteral("/?code=c&state=") + stateOf());
  waitUntil([&] { return run->done; });
  EXPECT_EQ(socialMessage(run), QStringLiteral("لم تُرجع Google بيانات الدخول"));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/auth/social/google")).empty());
}

TEST_F(SocialSignInTest, TheListenerClosesAfterItsLinger) {
  // Here the linger is the short value, 50 ms, while the wait for the callback stays long enough
  // for the visit.
  makeSource(SocialSignInTimings{180'000, 50, 20'000});
  answerGoogle();
  auto run = launch(source_->signInWithGoogle());
  waitUntil([&] { return !browser_->opened.isEmpty(); });
  const quint16 port = googlePort();
  visit(port, QStringLiteral("/?code=c&state=") + stateOf());
  waitUntil([&] { return run->done; });
  // The listener outlives the finished run by its linger, so the port is polled until it closes.
  waitUntil([&] { return !listening(port); });
}

TEST_F(SocialSignInTest, TheRepositoryShowsABrowserFailuresTextAndKeepsNoSession) {
  signIn(QStringLiteral("previous"));
  browser_->available = false;
  auto social = std::make_shared<SocialSignInDataSource>([] {});
  AuthRepositoryImpl repository(std::make_shared<AuthRemoteDataSource>(), social, nullptr);
  const auto result = testing::runSync(repository.loginWithSocial(SocialProvider::apple, true));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(userMessageFor(result.failure()), QStringLiteral("تعذّر فتح المتصفح"));
  // The token "previous" from signIn is gone as well: a failed attempt does not fall back to the
  // older session.
  EXPECT_EQ(testing::runSync(AuthStorageService::getToken()), std::nullopt);
}

// The unequal pairs differ in the last character, in length after a common start, and by one side
// being empty.
TEST(SecretComparison, ComparesWholeTextsOfEqualLength) {
  EXPECT_TRUE(SocialSignInDataSource::sameSecret(QStringLiteral("abc"), QStringLiteral("abc")));
  EXPECT_FALSE(SocialSignInDataSource::sameSecret(QStringLiteral("abc"), QStringLiteral("abd")));
  EXPECT_FALSE(SocialSignInDataSource::sameSecret(QStringLiteral("abc"), QStringLiteral("abcd")));
  EXPECT_FALSE(SocialSignInDataSource::sameSecret(QString(), QStringLiteral("a")));
}

}  // namespace
}  // namespace corvel
