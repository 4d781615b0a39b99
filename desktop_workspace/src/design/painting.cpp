#include "desktop_workspace/src/design/painting.h"

#include <qdrawutil.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QtMath>
#include <vector>

namespace desktop_workspace {
namespace {

// One pass of a box blur over an 8-bit alpha image, along rows (horizontal) or columns.
void boxBlurPass(QImage& image, int radius, bool horizontal) {
  const int w = image.width();
  const int h = image.height();
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  const int window = 2 * radius + 1;
  std::vector<uchar> line(std::size_t(length), 0);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> uchar& { return horizontal ? image.scanLine(l)[i] : image.scanLine(i)[l]; };
    for (int i = 0; i < length; ++i) line[std::size_t(i)] = at(i);
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
      if (i >= 0 && i < length) sum += line[std::size_t(i)];
    for (int i = 0; i < length; ++i) {
      at(i) = uchar((sum + window / 2) / window);
      const int out = i - radius;
      const int in = i + radius + 1;
      if (out >= 0) sum -= line[std::size_t(out)];
      if (in < length) sum += line[std::size_t(in)];
    }
  }
}

// The blurred shadow of a rounded rectangle of size `core`, with `pad` of room on every side.
QPixmap shadowPatch(QSize core, int radius, int blurRadius, int pad, const QColor& color) {
  const QString key = QStringLiteral("dw-shadow:%1x%2:%3:%4:%5:%6")
                          .arg(core.width())
                          .arg(core.height())
                          .arg(radius)
                          .arg(blurRadius)
                          .arg(pad)
                          .arg(color.rgba(), 0, 16);
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;

  QImage mask(core.width() + 2 * pad, core.height() + 2 * pad, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(QPointF(pad, pad), QSizeF(core)), radius, radius);
  }
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(mask, blurRadius, true);
    boxBlurPass(mask, blurRadius, false);
  }
  QImage patch(mask.size(), QImage::Format_ARGB32_Premultiplied);
  patch.fill(color);
  {
    QPainter painter(&patch);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
  }
  cached = QPixmap::fromImage(std::move(patch));
  QPixmapCache::insert(key, cached);
  return cached;
}

}  // namespace

QMargins SoftShadow::margins() const {
  const int half = qCeil(blur / 2);
  const int dx = qRound(offset.x());
  const int dy = qRound(offset.y());
  return QMargins(qMax(0, half - dx), qMax(0, half - dy), qMax(0, half + dx), qMax(0, half + dy));
}

void paintSoftShadow(QPainter& painter, const QRectF& shape, qreal radius, const SoftShadow& shadow) {
  if (shadow.color.alpha() == 0 || shape.isEmpty()) return;
  const QRectF moved = shape.translated(shadow.offset);
  const int r = qMax(0, qRound(qMin(radius, qMin(shape.width(), shape.height()) / 2 - 1)));
  if (shadow.blur <= 0) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow.color);
    painter.drawRoundedRect(moved, r, r);
    painter.restore();
    return;
  }
  // A design blur radius b spreads like a Gaussian of sigma 0.577 b + 0.5; three box passes of
  // radius ~sigma come close to it.
  const qreal sigma = shadow.blur * 0.57735 + 0.5;
  const int boxRadius = qMax(1, qRound(sigma - 0.5));
  const int pad = 3 * boxRadius;
  const QRect target = moved.adjusted(-pad, -pad, pad, pad).toAlignedRect();
  // The blur changes the alpha up to `pad` inside the shape's edge and along its rounded corners;
  // past that the shadow is flat and can be stretched. A card seen through a tint shows it.
  const int bend = qMax(r, pad) + 1;
  if (shape.width() < 2 * bend + 2 || shape.height() < 2 * bend + 2) {
    painter.drawPixmap(target, shadowPatch(target.size() - QSize(2 * pad, 2 * pad), r, boxRadius, pad, shadow.color));
    return;
  }
  const QPixmap patch = shadowPatch(QSize(2 * bend + 2, 2 * bend + 2), r, boxRadius, pad, shadow.color);
  const int corner = pad + bend;
  const QMargins margins(corner, corner, corner, corner);
  qDrawBorderPixmap(&painter, target, margins, patch, patch.rect(), margins, QTileRules(Qt::StretchTile));
}

}  // namespace desktop_workspace
