/*
 * Paints an icon on a rounded gradient tile inside a widget of fixed size. The shadow's margins
 * link layout and painting: sizeHint adds them around the tile and tileRect steps in by the same
 * amounts, so the shadow has room within the widget.
 */
#include <QPainter>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {

Glyph::Glyph(MaterialIcon icon, const QColor& color, int size, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color), size_(size), metrics_(metrics) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Needs size_ and metrics_, which the initialiser list has already set.
  setFixedSize(sizeHint());
}

SoftShadow Glyph::shadow() const {
  return SoftShadow{withOpacity(color_, 0.07), QPointF(metrics_.px(1), metrics_.px(3)), qreal(metrics_.px(8))};
}

QSize Glyph::sizeHint() const {
  const QMargins m = shadow().margins();
  return QSize(side() + m.left() + m.right(), side() + m.top() + m.bottom());
}

QRect Glyph::tileRect() const {
  const QMargins m = shadow().margins();
  return QRect(m.left(), m.top(), side(), side());
}

void Glyph::paintEvent(QPaintEvent*) {
  const QRectF tile = tileRect();
  // The cap at half the width makes a small tile at most a circle: 20 wide gives a radius of at
  // most 10.
  const qreal r = qMin<qreal>(metrics_.px(12), tile.width() / 2);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSoftShadow(painter, tile, r, shadow());

  QLinearGradient fill(tile.topRight(), tile.bottomLeft());
  fill.setColorAt(0, rgba(tokens::white));
  fill.setColorAt(1, withOpacity(color_, 0.17));
  painter.setBrush(fill);
  painter.setPen(QPen(withOpacity(tokens::white, 0.8), 1));
  // The half-pixel inset keeps the one-pixel border inside the tile.
  painter.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), r, r);

  const qreal icon = iconSize();
  paintIcon(painter, QRectF(tile.center().x() - icon / 2, tile.center().y() - icon / 2, icon, icon), icon_, color_);
}

}  // namespace desktop_workspace
