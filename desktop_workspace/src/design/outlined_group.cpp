#include "desktop_workspace/src/design/outlined_group.h"

#include <QPainter>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {

OutlinedGroup::OutlinedGroup(const Metrics& metrics, QWidget* parent) : QFrame(parent), metrics_(metrics) {}

// Paints the outline itself, in place of the frame the platform's style would draw.
void OutlinedGroup::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(rgba(theme.divider), 1));
  painter.setBrush(rgba(theme.surface));
  const qreal r = radius();
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

}  // namespace desktop_workspace
