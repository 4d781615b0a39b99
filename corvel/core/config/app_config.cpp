/*
 * Serves the API base address, the deployment settings behind it and the checks on outside
 * addresses. settings() picks the test override or the built-in values; apiUri() passes them
 * through parseApiBaseUrl() once and keeps the accepted result, from which domainUrl() and
 * isTestServer() derive theirs. The platform and payment checks read settings() directly, so they
 * work without an accepted base address.
 */
#include "corvel/core/config/app_config.h"

#include "build_settings.h"
#include "corvel/core/utils/errors.h"

namespace corvel {

namespace {

std::optional<ApiSettings>& settingsOverride() {
  static std::optional<ApiSettings> value;
  return value;
}

std::optional<QUrl>& acceptedUri() {
  static std::optional<QUrl> value;
  return value;
}

// QUrl drops the "@" of an empty user name from userInfo(), but it stays in the authority.
bool hasUserInfo(const QUrl& url) {
  return !url.userInfo().isEmpty() || url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'));
}

bool isHttpsWithoutUser(const QUrl& url) {
  return url.scheme() == QLatin1String("https") && !hasUserInfo(url);
}

bool hasDefaultPort(const QUrl& url) { return url.port() == -1 || url.port() == 443; }

}  // namespace

ApiSettings ApiSettings::builtIn() {
  ApiSettings settings;
  settings.baseUrl = QString::fromUtf8(build::kApiBaseUrl);
  settings.acceptedHosts = {QString::fromUtf8(build::kApiHost), QString::fromUtf8(build::kApiTestHost)};
  settings.platformHost = QString::fromUtf8(build::kPlatformHost);
  settings.uploadPrefix = QString::fromUtf8(build::kUploadPrefix);
  // Empty parts are dropped: "a;;b;" gives two hosts, and an empty setting gives an empty list,
  // not a list holding one empty host.
  settings.paymentHosts = QString::fromUtf8(build::kPaymentHosts).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return settings;
}

const ApiSettings& AppConfig::settings() {
  static const ApiSettings builtIn = ApiSettings::builtIn();
  const auto& override = settingsOverride();
  return override ? *override : builtIn;
}

void AppConfig::setSettingsForTesting(std::optional<ApiSettings> settings) {
  settingsOverride() = std::move(settings);
  // Without this, apiUri() would go on returning the address accepted under the previous settings.
  acceptedUri().reset();
}

QUrl AppConfig::parseApiBaseUrl(const ApiSettings& settings) {
  const QUrl url(settings.baseUrl, QUrl::StrictMode);
  // The path must be exactly "/api", so "/api/" is refused. QUrl lower-cases the host, so an
  // accepted host written with capitals would never match.
  const bool accepted = url.isValid() && url.scheme() == QLatin1String("https") && !hasUserInfo(url) &&
                        !url.hasQuery() && !url.hasFragment() && url.path(QUrl::FullyEncoded) == QLatin1String("/api") &&
                        hasDefaultPort(url) && settings.acceptedHosts.contains(url.host(QUrl::FullyEncoded));
  if (!accepted) throw StateError(QStringLiteral("عنوان خادم غير معتمد: ") + settings.baseUrl);
  return url;
}

const QUrl& AppConfig::apiUri() {
  auto& uri = acceptedUri();
  // A throw leaves the stored address empty, so the next call validates again.
  if (!uri) uri = parseApiBaseUrl(settings());
  return *uri;
}

QString AppConfig::domainUrl() {
  const QUrl& api = apiUri();
  QUrl origin;
  origin.setScheme(api.scheme());
  origin.setHost(api.host(QUrl::FullyEncoded), QUrl::TolerantMode);
  if (!hasDefaultPort(api)) origin.setPort(api.port());
  return origin.toString(QUrl::FullyEncoded);
}

bool AppConfig::isTestServer() {
  return apiUri().host().startsWith(QLatin1String("test."), Qt::CaseSensitive);
}

bool AppConfig::isPlatformUrl(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || !isHttpsWithoutUser(url) || !hasDefaultPort(url)) return false;
  if (url.host(QUrl::FullyEncoded) != settings().platformHost) return false;
  // The closing slash keeps out "/apiary", and also the bare value of cooperationBaseUrl(), which
  // passes only once a path follows it.
  if (!url.path(QUrl::FullyEncoded).startsWith(QLatin1String("/api/"))) return false;
  return !pathClimbs(url);
}

QString AppConfig::cooperationBaseUrl() {
  return QStringLiteral("https://") + settings().platformHost + QStringLiteral("/api");
}

bool AppConfig::isPaymentPageUrl(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (address.isEmpty() || !url.isValid() || !isHttpsWithoutUser(url) || !hasDefaultPort(url)) return false;
  const QString host = url.host(QUrl::FullyEncoded);
  // An empty platform host in the settings would otherwise equal an address that has no host.
  if (host.isEmpty()) return false;
  return host == settings().platformHost || settings().paymentHosts.contains(host);
}

// ".." must not slip through as "%2e%2e" or as an encoding of that encoding, so every decoding
// layer is checked, not only the form QUrl keeps.
bool pathClimbs(const QString& encodedPath) {
  QString path = encodedPath;
  // "%252e%252e" becomes "%2e%2e" after one round and ".." after two, so the third round reports
  // it. A plain name such as "a..b" counts as climbing too.
  for (int round = 0; round < 4; ++round) {
    if (path.contains(QLatin1String(".."))) return true;
    QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    if (decoded == path) return false;
    path = decoded;
  }
  // The last round's decoding has not been tested inside the loop.
  return path.contains(QLatin1String(".."));
}

bool pathClimbs(const QUrl& url) { return pathClimbs(url.path(QUrl::FullyEncoded)); }

QString AppConfig::productionUploadPrefix() { return settings().uploadPrefix; }

}  // namespace corvel
