#include "desktop_workspace/src/design/images.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

namespace desktop_workspace {

const QPixmap& assetPixmap(const char* resourcePath) {
  static QHash<QString, QPixmap> decoded;
  const QString key = QString::fromLatin1(resourcePath);
  auto found = decoded.find(key);
  if (found == decoded.end()) found = decoded.insert(key, QPixmap(key));
  return *found;
}

QImage localImage(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  return reader.read();
}

QImage uprightImage(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace desktop_workspace
