/*
 * Draws single-colour icons from a symbol font, and the Google mark from plain shapes. Icon
 * requests, whether for a QIcon or for direct painting, pass through iconPixmap, which looks in
 * Qt's shared pixmap cache before it renders a glyph. Sizes are logical pixels, and the device
 * pixel ratio decides how many real pixels are drawn.
 */
#include "desktop_workspace/src/design/icons.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {
namespace {

const char kIconFontResource[] = ":/desktop_workspace/fonts/MaterialIcons-Regular.ttf";

QString loadIconFamily() {
  const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontResource));
  if (id < 0) return {};
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.first();
}

}  // namespace

QString iconFontFamily() {
  // Loaded once, on the first call; a failure is kept too, so the empty name stays for the rest of
  // the process. The application object must exist by then, as QFontDatabase needs it.
  static const QString family = loadIconFamily();
  return family;
}

QFont iconFont(int pixelSize) {
  QFont font(iconFontFamily());
  font.setPixelSize(qMax(1, pixelSize));
  // A code point the font lacks must not be drawn from a text font as a box or a letter.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QPixmap iconPixmap(MaterialIcon icon, const QColor& color, int pixelSize, qreal devicePixelRatio) {
  pixelSize = qMax(1, pixelSize);
  // Everything that changes the pixels belongs in the key. Code point e90e in opaque 336699 at
  // size 24 and ratio 2 gives "dw-icon:e90e:ff336699:24:2".
  const QString key = QStringLiteral("dw-icon:%1:%2:%3:%4")
                          .arg(uint(icon.codepoint), 0, 16)
                          .arg(color.rgba(), 0, 16)
                          .arg(pixelSize)
                          .arg(devicePixelRatio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;

  // Rounded up to whole device pixels: 15 at ratio 1.25 is 18.75, so 19.
  const int side = qCeil(pixelSize * devicePixelRatio);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels.
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is moved away.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(side));
    painter.setPen(color);
    const char32_t cp = icon.codepoint;
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString::fromUcs4(&cp, 1));
  }
  pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QIcon iconOf(MaterialIcon icon, const QColor& color, int pixelSize) {
  QIcon result;
  result.addPixmap(iconPixmap(icon, color, pixelSize, 1.0));
  result.addPixmap(iconPixmap(icon, color, pixelSize, 2.0));
  return result;
}

void paintIcon(QPainter& painter, const QRectF& box, MaterialIcon icon, const QColor& color) {
  const qreal side = qMin(box.width(), box.height());
  if (side <= 0) return;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // A side below half a pixel rounds to 0, which iconPixmap raises to 1.
  const QPixmap pixmap = iconPixmap(icon, color, qRound(side), dpr);
  // Drawing at the pixmap's own logical size avoids resampling it when the painter is unscaled.
  const QSizeF drawn(pixmap.width() / dpr, pixmap.height() / dpr);
  const QPointF topLeft(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2);
  painter.drawPixmap(QRectF(topLeft, drawn), pixmap, QRectF(pixmap.rect()));
}

void paintGoogleMark(QPainter& painter, const QRectF& box) {
  const qreal side = qMin(box.width(), box.height());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = side * 0.2;
  // Inset by half the stroke so the ring's outer edge meets the square: side 20 gives a stroke of
  // 4 and a ring 16 across.
  const QRectF ring(box.center().x() - side / 2 + stroke / 2, box.center().y() - side / 2 + stroke / 2, side - stroke,
                    side - stroke);
  // Angles in Qt's degrees: counter-clockwise from three o'clock; the mouth of the G opens at the
  // upper right.
  struct Arc {
    QRgb color;
    qreal start;
    qreal span;
  };
  // Neighbouring arcs overlap by two degrees to hide the seams: red ends at 152, yellow starts at
  // 150. Blue ends at 360, leaving 0 to 42 open.
  const Arc arcs[] = {{tokens::googleRed, 42, 110},
                      {tokens::googleYellow, 150, 64},
                      {tokens::googleGreen, 212, 100},
                      {tokens::googleBlue, 310, 50}};
  for (const Arc& arc : arcs) {
    QPainterPath path;
    path.arcMoveTo(ring, arc.start);
    path.arcTo(ring, arc.start, arc.span);
    painter.setPen(QPen(QColor::fromRgba(arc.color), stroke, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }
  // The bar runs from the centre to the outer edge of the ring.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(tokens::googleBlue));
  const qreal outer = ring.right() + stroke / 2;
  painter.drawRect(
      QRectF(QPointF(box.center().x(), box.center().y() - stroke / 2), QPointF(outer, box.center().y() + stroke / 2)));
  painter.restore();
}

}  // namespace desktop_workspace
