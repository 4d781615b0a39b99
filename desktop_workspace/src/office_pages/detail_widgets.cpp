/*
 * Paints the detail panel's parts by hand and lays out its header row. TintedBox and TintedButton
 * both pass a BoxLook to paintBoxLook, while HeaderPanel and DetailTabChip draw themselves from
 * the theme's tokens, looked up anew at each paint. The chip adds up its icon, title and count in
 * sizeHint and walks the same distances when it paints, so the two must change together.
 * TitleActionsRow decides in its resize handler whether the actions stand beside the title or
 * under it.
 */
#include "desktop_workspace/src/office_pages/detail_widgets.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

// Opens its own painter on the widget, so it has to be called from that widget's paint event with
// no other painter active there.
void paintBoxLook(QWidget* widget, const BoxLook& look, const Metrics& metrics, bool hovered) {
  const DesignTokens& theme = tokensFor(widget);
  QPainter painter(widget);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = metrics.px(look.radius);
  const qreal half = look.borderWidth / 2.0;
  // A stroke is centred on its outline, so the box shrinks by half the border to keep the stroke
  // inside the widget: 200 wide with a border of 1 gives 0.5 to 199.5.
  const QRectF box = QRectF(widget->rect()).adjusted(half, half, -half, -half);
  painter.setBrush(hovered && look.hoverFill ? *look.hoverFill : look.fill);
  if (look.border || look.dividerBorder)
    painter.setPen(QPen(look.border ? *look.border : rgba(theme.divider), look.borderWidth));
  else
    painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(box, radius, radius);
  if (look.startBar) {
    const int bar = metrics.px(look.startBarWidth);
    QRectF edge(box.left(), box.top(), bar, box.height());
    if (widget->layoutDirection() == Qt::RightToLeft) edge.moveRight(box.right());
    painter.save();
    QPainterPath clip;
    // The bar is a plain rectangle; clipping it to the rounded box cuts its corners to the same
    // curve.
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(edge, *look.startBar);
    painter.restore();
  }
}

TintedBox::TintedBox(BoxLook look, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), metrics_(metrics) {}

void TintedBox::paintEvent(QPaintEvent*) { paintBoxLook(this, look_, metrics_, false); }

TintedButton::TintedButton(BoxLook look, const Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)), metrics_(metrics) {
  setCursor(Qt::PointingHandCursor);
  // With hover tracking Qt repaints the button as the pointer enters and leaves, which is when
  // paintEvent has to choose the fill anew.
  setAttribute(Qt::WA_Hover);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QSize TintedButton::sizeHint() const { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

QSize TintedButton::minimumSizeHint() const {
  return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

void TintedButton::paintEvent(QPaintEvent*) { paintBoxLook(this, look_, metrics_, underMouse() && isEnabled()); }

// Runs whenever a child is added, so content put in later is covered too. Clicks then reach the
// button itself; children that are not widgets, such as a layout, are passed over.
void TintedButton::childEvent(QChildEvent* event) {
  if (event->added())
    if (auto* child = qobject_cast<QWidget*>(event->child())) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  QAbstractButton::childEvent(event);
}

HeaderPanel::HeaderPanel(const Metrics& metrics, QWidget* parent) : QWidget(parent), metrics_(metrics) {}

void HeaderPanel::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Position 0 is the right edge in both layout directions; the gradient is not mirrored.
  QLinearGradient gradient(box.topRight(), box.topLeft());
  if (theme.isDark()) {
    gradient.setColorAt(0, rgba(0xFF1C2D43));
    gradient.setColorAt(1, rgba(0xFF24374E));
  } else {
    gradient.setColorAt(0, rgba(0xFFFBF6EC));
    gradient.setColorAt(1, rgba(0xFFF2F4F8));
  }
  painter.setBrush(gradient);
  painter.setPen(QPen(rgba(theme.divider), 1));
  const qreal radius = metrics_.px(16);
  painter.drawRoundedRect(box, radius, radius);
}

DetailTabChip::DetailTabChip(MaterialIcon icon, const QString& title, const Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), metrics_(metrics) {
  setText(title);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFont(textFont(metrics_.fontPixels(13), QFont::Medium));
}

// The label is made at the first call, so a chip never given a count reserves no room for one.
// Text and style are set first, because the label's size, the chip's width hint and the label's
// place follow from them.
void DetailTabChip::setCount(std::optional<qint64> count) {
  if (!count_) {
    count_ = plainTextLabel(QString(), this);
    count_->setObjectName(QStringLiteral("client-count-") + text());
    count_->setAlignment(Qt::AlignCenter);
    count_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  count_->setText(count ? QString::number(*count) : QStringLiteral("—"));
  count_->setToolTip(count ? QStringLiteral("عدد ") + text() : QStringLiteral("العدد غير متاح"));
  setToolTip(count_->toolTip());
  const QColor primary = rgba(tokensFor(this).primary);
  count_->setStyleSheet(QStringLiteral("QLabel { font-weight: 800; font-size: %1px; color: %2; background-color: %3; "
                                       "border-radius: %4px; padding: %5px %6px; }")
                            .arg(metrics_.fontPixels(12))
                            .arg(primary.name())
                            .arg(withOpacity(primary, 0.12).name(QColor::HexArgb))
                            .arg(metrics_.px(7))
                            .arg(metrics_.px(1))
                            .arg(metrics_.px(7)));
  count_->adjustSize();
  updateGeometry();
  placeCount();
}

void DetailTabChip::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeCount();
}

// The count stands at the end, 14 from the chip's edge.
void DetailTabChip::placeCount() {
  if (!count_) return;
  const QSize size = count_->sizeHint();
  // At scale 1, a 24 by 18 label in a chip 150 by 34 stands at x = 150 - 14 - 24 = 112 and y = 8;
  // right to left it stands at x = 14.
  QRect box(width() - metrics_.px(14) - size.width(), (height() - size.height()) / 2, size.width(), size.height());
  if (layoutDirection() == Qt::RightToLeft) box.moveLeft(metrics_.px(14));
  count_->setGeometry(box);
}

// Measures the title in the heavier weight of a checked chip even while unchecked, so choosing a
// tab does not change its width. At scale 1 a title 60 wide needs 28 + 16 + 6 + 60 = 110, and a
// count 24 wide adds 8 + 24.
QSize DetailTabChip::sizeHint() const {
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  int width = metrics_.px(14) * 2 + metrics_.px(16) + metrics_.px(6) + QFontMetrics(bold).horizontalAdvance(text());
  if (count_) width += metrics_.px(8) + count_->sizeHint().width();
  return {width, metrics_.px(34)};
}

void DetailTabChip::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintChipFrame(painter, *this, theme, metrics_.px(9));
  // Laid out from the start: the icon, the title, the count.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const int iconSide = metrics_.px(16);
  int x = metrics_.px(14);
  // Hands out boxes from the start edge and moves x past each one. Right to left the box is
  // mirrored: in a chip 150 wide the icon's box at 14, 16 wide, goes to 150 - 29 - 1 = 120, again
  // 14 from the edge.
  auto place = [&](int width) {
    QRect r(x, 0, width, height());
    x += width;
    return rtl ? QRect(this->width() - r.right() - 1, 0, width, height()) : r;
  };
  const QColor ink = isChecked() ? rgba(theme.primary) : rgba(theme.onSurface);
  const QRect iconBox = place(iconSide);
  paintIcon(painter, QRectF(iconBox.center().x() - iconSide / 2.0, (height() - iconSide) / 2.0, iconSide, iconSide),
            icon_, ink);
  x += metrics_.px(6);
  QFont f = font();
  if (isChecked()) f.setWeight(QFont::DemiBold);
  painter.setFont(f);
  painter.setPen(ink);
  const QRect textBox = place(QFontMetrics(f).horizontalAdvance(text()) + 2);
  painter.drawText(textBox, Qt::AlignCenter, text());
}

TitleActionsRow::TitleActionsRow(QWidget* titleBlock, QList<QWidget*> actions, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  row_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(metrics_.px(14));
  row_->addWidget(titleBlock, 1);
  if (!actions.isEmpty()) {
    actions_ = new QWidget;
    actions_->setObjectName(QStringLiteral("office-detail-actions"));
    flow_ = new FlowLayout(metrics_.px(8), metrics_.px(8), actions_);
    for (QWidget* action : actions) flow_->addWidget(action);
    row_->addWidget(actions_);
  }
}

void TitleActionsRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width());
}

void TitleActionsRow::arrange(int width) {
  const bool beside = actions_ && metrics_.designWidth(width) >= 760;
  // The layout is touched only when the choice flips. arranged_ lets the first call through, since
  // beside_ starts false and would match a narrow row.
  if (!arranged_ || beside != beside_) {
    arranged_ = true;
    beside_ = beside;
    row_->setDirection(beside_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (!actions_) return;
    flow_->setAlignEnd(beside_);
    row_->setAlignment(actions_, beside_ ? Qt::AlignTop : Qt::Alignment());
  }
  if (!actions_) return;
  if (beside_) {
    // As wide as the buttons in one row, and never more than 45 % of the header.
    int oneRow = 0;
    // Spacing counts between buttons, not before the first: widths of 100, 120 and 90 at scale 1
    // make 326.
    for (int i = 0; i < flow_->count(); ++i)
      if (QLayoutItem* item = flow_->itemAt(i); item && !item->isEmpty())
        oneRow += (oneRow > 0 ? metrics_.px(8) : 0) + item->sizeHint().width();
    const int room = int(width * 0.45);
    // In a header 1000 wide the room is 450: buttons needing 326 get at least that, while buttons
    // needing 600 are held to 450.
    actions_->setMinimumWidth(qMin(oneRow, room));
    actions_->setMaximumWidth(room);
  } else {
    // Lifts the limits set for the wide form, which would otherwise keep the stacked actions
    // narrow.
    actions_->setMinimumWidth(0);
    actions_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  flow_->invalidate();
}

}  // namespace desktop_workspace
