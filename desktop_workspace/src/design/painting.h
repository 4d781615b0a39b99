#pragma once
// Soft shadows for painted elements. A blurred rounded rectangle is made once per shape and colour
// and then stretched as a nine-patch, so a card costs a few pixmap blits per paint; a graphics
// effect would render every card offscreen and slow scrolling down.

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace desktop_workspace {

struct SoftShadow {
  QColor color;
  QPointF offset;  // physical: x to the right, y down
  qreal blur = 0;  // the design's blur radius

  // The room an element keeps around its shape for the shadow to show.
  QMargins margins() const;
};

// Paints the shadow of the rounded rectangle `shape` (the shape itself is not painted).
void paintSoftShadow(QPainter& painter, const QRectF& shape, qreal radius, const SoftShadow& shadow);

}  // namespace desktop_workspace
