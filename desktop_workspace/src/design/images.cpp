/*
 * Loads pictures from resources or disk and scales them to cover an area.
 */
#include "desktop_workspace/src/design/images.h"

#include <QHash>
#include <QImageReader>
#include <cmath>

namespace desktop_workspace {

const QPixmap& assetPixmap(const char* resourcePath) {
  static QHash<QString, QPixmap> decoded;
  const QString key = QString::fromLatin1(resourcePath);
  auto found = decoded.find(key);
  // An unreadable asset is stored as a null pixmap, so it is not tried again.
  if (found == decoded.end()) found = decoded.insert(key, QPixmap(key));
  return *found;
}

QPixmap coverPixmap(const QPixmap& picture, const QSize& box) {
  if (picture.isNull() || box.isEmpty()) return {};
  QSize target = picture.size().scaled(box, Qt::KeepAspectRatioByExpanding);
  // A 1600x800 picture for an 800x600 box becomes 1200x600. The product is 64-bit to avoid
  // overflow.
  const qint64 pixels = qint64(target.width()) * target.height();
  if (pixels > kMaxCoverPixels) {
    // Area grows with the square of the side, hence the root: four times the limit halves both
    // sides.
    const double shrink = std::sqrt(double(kMaxCoverPixels) / double(pixels));
    target = QSize(qMax(1, int(target.width() * shrink)), qMax(1, int(target.height() * shrink)));
  }
  return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage localImage(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace desktop_workspace
