#include "corvel/core/utils/platform_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace corvel {
namespace {

std::shared_ptr<PlatformServices>& currentServices() {
  static std::shared_ptr<PlatformServices> services = std::make_shared<SystemPlatformServices>();
  return services;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// xdg-open is started detached and "succeeds" even when nothing handles the scheme, so an app
// link would silently go nowhere; ask the desktop's handler table first.
bool desktopHandlesScheme(const QString& scheme) {
  static const QStringList alwaysHandled{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                         QStringLiteral("mailto")};
  if (alwaysHandled.contains(scheme)) return true;
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty()) return true;  // cannot tell: leave it to the opener
  QProcess query;
  query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
  if (!query.waitForFinished(2000)) {
    query.kill();
    query.waitForFinished(500);
    return true;
  }
  return !query.readAllStandardOutput().trimmed().isEmpty();
}
#else
bool desktopHandlesScheme(const QString&) { return true; }
#endif

}  // namespace

bool SystemPlatformServices::openUrl(const QUrl& url) {
  if (!url.isValid() || !desktopHandlesScheme(url.scheme())) return false;
  return QDesktopServices::openUrl(url);
}

void SystemPlatformServices::setClipboardText(const QString& text) {
  if (qGuiApp == nullptr) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

void SystemPlatformServices::setClipboardSecret(const QString& text) {
  if (qGuiApp == nullptr) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  auto* data = new QMimeData();
  data->setText(text);
  // The hint that KDE's and other clipboard managers read to leave a copy out of their history.
  data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
  clipboard->setMimeData(data);
}

bool SystemPlatformServices::shareText(const QString&) { return false; }

PlatformServices& platformServices() { return *currentServices(); }

std::shared_ptr<PlatformServices> setPlatformServices(std::shared_ptr<PlatformServices> services) {
  if (!services) services = std::make_shared<SystemPlatformServices>();
  return std::exchange(currentServices(), std::move(services));
}

}  // namespace corvel
