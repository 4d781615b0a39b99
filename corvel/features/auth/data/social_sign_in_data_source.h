#pragma once
// Sign-in with a Google or Apple account through the system browser: a loopback listener receives
// the provider's answer, the browser is shown a return page, and the provider's code goes to the
// operator's server, which answers as a password sign-in does.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"

class QNetworkAccessManager;

namespace corvel {

class LoopbackResponder;

enum class SocialProvider { google, apple };
QString socialProviderName(SocialProvider provider);  // "google", "apple"
std::optional<SocialProvider> socialProviderNamed(const QString& name);

// A browser sign-in that did not end with an answer; the message is shown to the user.
class SocialSignInException : public std::exception {
 public:
  explicit SocialSignInException(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

class SocialSignInCancelled final : public SocialSignInException {
 public:
  SocialSignInCancelled() : SocialSignInException(QStringLiteral("أُلغي الدخول")) {}
};

namespace social_text {
inline const QString kTimedOut = QStringLiteral("انتهت مهلة الدخول، أعد المحاولة");
inline const QString kNoBrowser = QStringLiteral("تعذّر فتح المتصفح");
inline const QString kIncomplete = QStringLiteral("لم يكتمل الدخول");
inline const QString kNoGoogleToken = QStringLiteral("لم تُرجع Google بيانات الدخول");
}  // namespace social_text

struct SocialSignInTimings {
  int waitMs = 180'000;          // for the browser to come back
  int lingerMs = 120'000;        // the listener stays for the return page's "open the app" call
  int tokenRequestMs = 20'000;   // Google's token request
};

// The page the browser shows at the end of a sign-in (success or failure form).
QByteArray browserReturnPage(const QString& openAppAddress, bool success);

class SocialSignInDataSource : public QObject {
  Q_OBJECT
 public:
  // showWindow brings the application's window to the front; URLs open through PlatformServices.
  explicit SocialSignInDataSource(std::function<void()> showWindow, SocialSignInTimings timings = {},
                                  QObject* parent = nullptr);
  ~SocialSignInDataSource() override;

  // The server's answer map; raises SocialSignInException, ApiException or the token request's error.
  virtual QCoro::Task<Json> signInWithGoogle();
  virtual QCoro::Task<Json> signInWithApple();
  // Fails a waiting attempt with SocialSignInCancelled; nothing otherwise.
  virtual void cancel();

  // 'count' secure random bytes as base64url without padding.
  static QString randomString(int count);
  // base64url (no padding) of the SHA-256 digest of the verifier's ASCII bytes.
  static QString codeChallenge(const QString& verifier);
  // Equal texts, in time that depends only on the lengths.
  static bool sameSecret(const QString& a, const QString& b);

  // Google's token endpoint is reached through this manager (tests route it); nullptr: own.
  void setNetworkManagerForTesting(QNetworkAccessManager* manager) { testManager_ = manager; }

  struct Attempt;

 private:
  using AddressBuilder = std::function<QUrl(quint16 port, const QString& state)>;
  using StateBuilder = std::function<QString(quint16 port, const QString& random)>;
  QCoro::Task<QMap<QString, QString>> browserRoundTrip(AddressBuilder address, QString callbackPath,
                                                       StateBuilder stateFor);
  QCoro::Task<QString> requestGoogleIdToken(QString code, QString redirectUri, QString verifier);

  std::function<void()> showWindow_;
  SocialSignInTimings timings_;
  std::shared_ptr<Attempt> pending_;
  QNetworkAccessManager* http_ = nullptr;
  QNetworkAccessManager* testManager_ = nullptr;
};

}  // namespace corvel
