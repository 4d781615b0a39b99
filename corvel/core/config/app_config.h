#pragma once
// The one server address of the system, checked once before anything talks to the server or
// opens a database, and the checks other code makes on outside addresses.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace corvel {

// Built-in settings of the deployment (CMake cache variables); never entered by the user.
struct ApiSettings {
  QString baseUrl;             // "https://<host>/api"
  QStringList acceptedHosts;   // the production host and the test host ("test." prefix)
  QString platformHost;        // host of the cooperation service
  QString uploadPrefix;        // production origin + "/uploads"
  QStringList paymentHosts;    // hosts of the online payment pages the cooperation service hands out

  static ApiSettings builtIn();
};

class AppConfig {
 public:
  // The accepted API base address; the first read validates it and raises StateError
  // ("عنوان خادم غير معتمد: " + the address) when it is not accepted. Once accepted it stays.
  static const QUrl& apiUri();
  static QUrl parseApiBaseUrl(const ApiSettings& settings);

  static QString domainUrl();      // origin of apiUri(): "https://host" (+ ":port" if not default)
  static bool isTestServer();      // host begins with "test."
  static bool isPlatformUrl(const QString& address);
  // "https://" + the cooperation host + "/api": derived from the one host setting, so every
  // cooperation address passes isPlatformUrl, or none does when the host is malformed.
  static QString cooperationBaseUrl();
  // A payment page the cooperation payments may open in the browser: https, no user information,
  // port 443 or none, and the cooperation host or one of the payment hosts. The page takes card
  // data, so a look-alike host handed over by a tampered answer must not be opened.
  static bool isPaymentPageUrl(const QString& address);
  static QString productionUploadPrefix();

  // Replaces the built-in settings and forgets the accepted address (tests only).
  static void setSettingsForTesting(std::optional<ApiSettings> settings);
  static const ApiSettings& settings();
};

// Whether a path climbs out of where it points with "..", in any layer of percent-encoding
// ("%2e%2e", "%252e%252e"). QUrl resolves such segments before sending, so a path that passes a
// plain text test can still reach another place on the server.
bool pathClimbs(const QString& encodedPath);
bool pathClimbs(const QUrl& url);

}  // namespace corvel
