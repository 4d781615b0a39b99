/*
 * Paints a rounded card with a soft shadow behind a single child widget. The widget is larger than
 * the card: its layout leaves room for the shadow as well as the inset. The constructor, cardRect
 * and paintEvent all take the shadow from shadow(), so the room kept and the shadow drawn agree.
 */
#include <QPainter>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"

namespace desktop_workspace {

Surface::Surface(QWidget* child, std::optional<QMargins> inset, std::optional<QColor> tint, const Metrics& metrics,
                 QWidget* parent)
    : QWidget(parent), child_(child), tint_(tint), metrics_(metrics) {
  const QMargins design = inset.value_or(QMargins(20, 20, 20, 20));
  const QMargins space(metrics_.px(design.left()), metrics_.px(design.top()), metrics_.px(design.right()),
                       metrics_.px(design.bottom()));
  auto* layout = new QVBoxLayout(this);
  // With sizes unscaled, the blur of 18 and offset of 6 need 9 at the sides, 3 above and 15 below;
  // with the default inset the child sits 29, 23 and 35 in.
  layout->setContentsMargins(shadow().margins() + space);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
}

SoftShadow Surface::shadow() const {
  return SoftShadow{withOpacity(tokens::navy, 0.055), QPointF(0, metrics_.px(6)), qreal(metrics_.px(18))};
}

QRect Surface::cardRect() const { return rect().marginsRemoved(shadow().margins()); }

QColor Surface::baseColor() const { return tint_.value_or(rgba(tokensFor(this).surface)); }

void Surface::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  const QRectF card = cardRect();
  const qreal r = radius();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintSoftShadow(painter, card, r, shadow());

  const QColor base = baseColor();
  QLinearGradient light(card.topRight(), card.bottomLeft());
  light.setColorAt(0, blendOver(rgba(tokens::white), theme.surfaceSheen, base));
  light.setColorAt(1, base);
  painter.setBrush(light);
  painter.setPen(QPen(rgba(theme.divider), 1));
  // The border is centred on its path, so half a pixel inward puts it on whole pixels.
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

}  // namespace desktop_workspace
