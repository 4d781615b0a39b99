#include "corvel/core/utils/path_segment.h"

#include <QUrl>

namespace corvel {

std::optional<QString> serverPathSegment(const QString& id) {
  if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..") || id.startsWith(QLatin1String("tmp_")))
    return std::nullopt;
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

}  // namespace corvel
