/*
 * Hands web addresses and file paths to the platform services as URLs; web addresses must pass a
 * check first.
 */
#include "corvel/core/utils/external_links.h"

#include <QUrl>

#include "corvel/core/utils/platform_services.h"

namespace corvel {

bool isOpenableExternalLink(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

QCoro::Task<void> openExternalLink(QString address) {
  // Strict mode leaves a malformed address invalid instead of repairing it, so the check refuses
  // it.
  const QUrl url(address, QUrl::StrictMode);
  if (!isOpenableExternalLink(url)) co_return;
  platformServices().openUrl(url);
}

QCoro::Task<void> openLocalFile(QString path) {
  platformServices().openUrl(QUrl::fromLocalFile(path));
  co_return;
}

}  // namespace corvel
