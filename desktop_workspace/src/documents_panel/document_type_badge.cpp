/*
 * Paints a square badge for a file kind: a tinted rounded box, the kind's glyph and, on larger
 * badges, the extension below it. The group is resolved once in the constructor, and painting
 * takes both colour and glyph from it.
 */
#include "desktop_workspace/src/documents_panel/document_type_badge.h"

#include <QPainter>
#include <QPainterPath>

#include "desktop_workspace/src/design/theme.h"

namespace desktop_workspace {

// The group is computed from the member, not from the parameter, which has been moved from by
// then. This relies on extension_ being declared before group_.
DocumentTypeBadge::DocumentTypeBadge(std::optional<QString> extension, int side, const Metrics& metrics,
                                     QWidget* parent)
    : QWidget(parent),
      extension_(std::move(extension)),
      group_(documentTypeGroupOf(extension_)),
      side_(side),
      metrics_(metrics) {
  setFixedSize(sizeHint());
}

// The threshold applies to the unscaled side: 46 and 40 show the extension, 36 stays icon only.
QString DocumentTypeBadge::shownText() const { return side_ >= 40 ? badgeExtension(extension_) : QString(); }

QSize DocumentTypeBadge::sizeHint() const { return QSize(metrics_.px(side_), metrics_.px(side_)); }

void DocumentTypeBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor color = documentTypeColor(group_);
  QColor fill = color;
  fill.setAlphaF(0.12);
  QColor border = color;
  border.setAlphaF(0.35);
  // The half-pixel inset keeps the one-pixel border inside the widget, unclipped.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(border, 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, metrics_.px(12), metrics_.px(12));

  const QString text = shownText();
  const int iconPx = metrics_.px(side_ * 0.42);
  QFont icon = iconFont(iconPx);
  p.setFont(icon);
  p.setPen(color);
  const char32_t codepoint = documentTypeIcon(group_).codepoint;
  const QString glyph = QString::fromUcs4(&codepoint, 1);
  if (text.isEmpty()) {
    p.drawText(rect(), Qt::AlignCenter, glyph);
    return;
  }
  QFont small = textFont(metrics_.fontPixels(9), 800);
  const QFontMetrics fm(small);
  const int total = iconPx + fm.height();
  const int top = (height() - total) / 2;
  p.drawText(QRect(0, top, width(), iconPx), Qt::AlignCenter, glyph);
  p.setFont(small);
  p.drawText(QRect(0, top + iconPx, width(), fm.height()), Qt::AlignCenter, text);
}

}  // namespace desktop_workspace
