#include "corvel/core/utils/external_links.h"

#include <QUrl>

#include "corvel/core/utils/platform_services.h"

namespace corvel {

QCoro::Task<void> openExternalLink(QString address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) co_return;
  if (url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()) co_return;
  platformServices().openUrl(url);
}

QCoro::Task<void> openLocalFile(QString path) {
  platformServices().openUrl(QUrl::fromLocalFile(path));
  co_return;
}

}  // namespace corvel
