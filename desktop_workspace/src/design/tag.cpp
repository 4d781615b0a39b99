/*
 * Paints a small tinted label with an optional icon, and shortens its text when the row gives it
 * less than its size hint. Both sizeHint and paintEvent build on the same scaled insets, icon size
 * and font, so text that has its full width fits uncut. The text's width is cached in textWidth_,
 * where -1 means not yet measured. A tooltip with the full text comes and goes with the cut.
 */
#include <QFontMetrics>
#include <QPainter>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {
// Design sizes of a tag.
constexpr int kTagText = 11;
constexpr int kTagIcon = 13;
constexpr int kTagIconGap = 4;
constexpr int kTagInsetH = 9;
constexpr int kTagInsetV = 4;
constexpr int kTagRadius = 6;
}  // namespace

Tag::Tag(const QString& text, const QColor& color, std::optional<MaterialIcon> icon, const Metrics& metrics,
         QWidget* parent)
    : QWidget(parent), text_(text), color_(color), icon_(icon), metrics_(metrics) {
  // Maximum lets the row shrink the tag down to minimumSizeHint but not stretch it past its text.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAccessibleName(text);
}

void Tag::setText(const QString& text) {
  if (text == text_) return;
  // The old size must be taken before text_ and the cached width change; afterwards sizeHint()
  // measures the new text.
  const QSize before = sizeHint();
  text_ = text;
  textWidth_ = -1;
  setAccessibleName(text);
  if (sizeHint() != before) updateGeometry();
  // A new text may leave the widget's size as it is, and then no resizeEvent comes to check the
  // tooltip.
  updateCutTip();
  update();
}

void Tag::updateCutTip() {
  // The tooltip is the tag's own only while its row cuts it; a text set from outside stays.
  const bool cut = width() < sizeHint().width();
  if (cut) {
    setToolTip(plainToolTip(text_));
    cutTip_ = true;
  } else if (cutTip_) {
    setToolTip(QString());
    cutTip_ = false;
  }
}

QFont Tag::textFont() const { return desktop_workspace::textFont(metrics_.fontPixels(kTagText), QFont::DemiBold); }

// Everything in the width but the text: unscaled, 2 * 9 = 18, or 18 + 13 + 4 = 35 with an icon.
int Tag::chromeWidth() const {
  return 2 * metrics_.px(kTagInsetH) + (icon_ ? metrics_.px(kTagIcon) + metrics_.px(kTagIconGap) : 0);
}

int Tag::textWidth() const {
  // Measured once for each text: a count that follows every keystroke stays cheap.
  if (textWidth_ < 0) textWidth_ = QFontMetrics(textFont()).horizontalAdvance(oneLine(text_));
  return textWidth_;
}

QSize Tag::sizeHint() const {
  const QFontMetrics fm(textFont());
  const int content = qMax(fm.height(), icon_ ? metrics_.px(kTagIcon) : 0);
  return QSize(chromeWidth() + textWidth(), content + 2 * metrics_.px(kTagInsetV));
}

// A text narrower than the ellipsis keeps its own width, so the minimum never exceeds the size
// hint.
QSize Tag::minimumSizeHint() const {
  const int ellipsis = QFontMetrics(textFont()).horizontalAdvance(QStringLiteral("…"));
  return QSize(qMin(sizeHint().width(), chromeWidth() + ellipsis), sizeHint().height());
}

void Tag::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateCutTip();
}

void Tag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withOpacity(color_, 0.08));
  const qreal r = metrics_.px(kTagRadius);
  painter.drawRoundedRect(QRectF(rect()), r, r);

  QRect inner = rect().adjusted(metrics_.px(kTagInsetH), metrics_.px(kTagInsetV), -metrics_.px(kTagInsetH),
                                -metrics_.px(kTagInsetV));
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if (icon_) {
    // The icon stands before the text: on the right in a right-to-left page.
    const int side = metrics_.px(kTagIcon);
    // QRect::right() is the last pixel inside, hence the 1 added to reach the edge.
    const int x = rtl ? inner.right() + 1 - side : inner.left();
    // QRect::center() rounds down: for a top of 4 and a height of 16 it gives 11, and the added 1
    // makes it the true middle, 12.
    paintIcon(painter, QRectF(x, inner.center().y() + 1 - side / 2.0, side, side), *icon_, color_);
    const int used = side + metrics_.px(kTagIconGap);
    inner = rtl ? inner.adjusted(0, 0, -used, 0) : inner.adjusted(used, 0, 0, 0);
  }
  painter.setFont(textFont());
  painter.setPen(color_);
  painter.setLayoutDirection(layoutDirection());
  const QString shown = width() < sizeHint().width() ? elidedLine(painter.fontMetrics(), text_, inner.width())
                                                     : oneLine(text_);
  // AlignAbsolute keeps Qt from swapping left and right in a right-to-left layout; the side is
  // already chosen here.
  painter.drawText(inner, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

}  // namespace desktop_workspace
