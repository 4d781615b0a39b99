/*
 * Lays children out in wrapping rows and paints small controls by hand. In the layout a single
 * pass both measures and places, so the height reported to Qt and the final positions come from
 * the same arithmetic. The painted controls size themselves from the Metrics they are given and
 * fetch the theme at each paint. Their size hints and paint code use the same paddings and fonts,
 * so a change to one has to be matched in the other.
 */
#include "desktop_workspace/src/office_pages/board_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

// --- FlowLayout ------------------------------------------------------------------------------------

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), hSpacing_(horizontalSpacing), vSpacing_(verticalSpacing) {
  // Replaces the margins the style would supply, so the rows start at the edge unless a caller
  // sets margins later.
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and QLayout does not delete them for a subclass. The loop ends when
// takeAt finds nothing at index 0. Deleting a widget's item leaves the widget itself to its
// parent.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

// QLayout::addWidget also ends up here. Invalidating makes Qt ask for the sizes again with the new
// item counted.
void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

// Qt walks a layout by raising the index until it gets null, so an index out of range must return
// null.
QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }

// Passes ownership of the item to the caller.
QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A dry run of the placement: only the width matters, so the rectangle can have no height.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const { return minimumSize(); }

// Width and height are maximised separately: minimums of 80x20 and 40x50 give 80x50. This only
// ensures that each item fits alone; the height of the wrapped rows comes from heightForWidth.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The base call records the rectangle that geometry() later returns.
void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Fills rows first, then walks them to set positions, and returns the full height with margins.
// With width 100, spacing 10 and items 40, 40 and 30 wide, the first two need 90 and share a row;
// the third would need 130 and wraps. If each is 20 high and the row gap is 8, the content height
// is 48.
int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  // Rows are collected first so that a row can be aligned as a whole.
  struct Placed {
    // Keeps the size settled in the first pass, which can differ from the item's size hint.
    QLayoutItem* item;
    QSize size;
  };
  // Starts with one empty row so that last() is valid for the first item.
  QList<QList<Placed>> rows(1);
  int rowWidth = 0;
  for (QLayoutItem* item : items_) {
    // Hidden widgets report themselves empty and take neither room nor spacing.
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    // An item wider than the row (a long wrapped text) takes the row and grows down instead.
    if (size.width() > area.width()) {
      // The minimum width wins over the row width, so such an item may stick out of the area.
      size.setWidth(qMax(area.width(), item->minimumSize().width()));
      if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    }
    const int needed = rows.last().isEmpty() ? size.width() : rowWidth + hSpacing_ + size.width();
    // The empty-row test keeps an item that is too wide from leaving a blank row before it.
    if (!rows.last().isEmpty() && needed > area.width()) {
      rows.append(QList<Placed>());
      rowWidth = size.width();
    } else {
      rowWidth = needed;
    }
    rows.last().append({item, size});
  }
  int y = area.top();
  bool first = true;
  for (const auto& row : rows) {
    // Only the initial row can be empty, when no item is visible; the result is then just the
    // margins.
    if (row.isEmpty()) continue;
    if (!first) y += vSpacing_;
    first = false;
    int height = 0;
    int width = 0;
    for (const Placed& placed : row) {
      height = qMax(height, placed.size.height());
      width += (width > 0 ? hSpacing_ : 0) + placed.size.width();
    }
    // Computed as if left to right; the mirroring below turns the end side into the left for
    // right-to-left. The floor of 0 keeps an overfull row from starting before the area.
    int x = area.left() + (alignEnd_ ? qMax(0, area.width() - width) : 0);
    for (const Placed& placed : row) {
      // Centres each item in its row: a 20 high item in a 30 high row moves down 5.
      QRect geometry(QPoint(x, y + (height - placed.size.height()) / 2), placed.size);
      // Mirrors within the area: in a width of 100 starting at 0, an item 40 wide at x 0 moves to
      // x 60.
      if (rtl) geometry = QStyle::visualRect(Qt::RightToLeft, area, geometry);
      if (apply) placed.item->setGeometry(geometry);
      x += placed.size.width() + hSpacing_;
    }
    y += height;
  }
  const QMargins m = contentsMargins();
  // The top margin is already in y, because y started at the area's top.
  return y - rect.top() + m.bottom();
}

// --- BoardChip -------------------------------------------------------------------------------------

BoardChip::BoardChip(const QString& text, const Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics) {
  setText(text);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFont(textFont(metrics_.fontPixels(13), QFont::Medium));
}

int BoardChip::textWidth() const {
  // Measured in the chosen (bolder) weight, once per text.
  if (text() != measured_) {
    // Using the bolder weight for both states keeps the chip's width the same when it is checked.
    // The cache is keyed on the text alone, so it counts on the font staying as the constructor
    // set it.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    measured_ = text();
    textWidth_ = QFontMetrics(bold).horizontalAdvance(oneLine(measured_));
  }
  return textWidth_;
}

// The cap applies to the text; the side padding is added on top of it.
QSize BoardChip::sizeHint() const {
  return {qMin(textWidth(), metrics_.px(kMaxWidth)) + metrics_.px(14) * 2, metrics_.px(32)};
}

// Leaves room for an ellipsis between the paddings, but does not ask for more than the size hint
// when the text is narrower than that.
QSize BoardChip::minimumSizeHint() const {
  return {qMin(sizeHint().width(), QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) + metrics_.px(14) * 2),
          metrics_.px(32)};
}

QString BoardChip::shownText() const {
  const int room = width() - metrics_.px(14) * 2;
  return textWidth() > room ? elidedLine(QFontMetrics(font()), text(), room) : oneLine(text());
}

// The tooltip depends on the width, so it is worked out again here and cleared once the whole text
// fits.
void BoardChip::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  setToolTip(shownText() == oneLine(text()) ? QString() : plainToolTip(text()));
}

void paintChipFrame(QPainter& painter, const QAbstractButton& chip, const DesignTokens& theme, qreal radius) {
  // Half a pixel inwards puts the centre of the 1 wide pen on pixel centres, so the straight edges
  // stay sharp and inside the widget.
  const QRectF box = QRectF(chip.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor primary = rgba(theme.primary);
  if (chip.isChecked()) {
    painter.setBrush(withOpacity(primary, theme.isDark() ? 0.22 : 0.13));
    painter.setPen(QPen(withOpacity(primary, 0.55), 1));
  } else {
    painter.setBrush(chip.underMouse() ? withOpacity(primary, 0.05) : QColor(Qt::transparent));
    painter.setPen(QPen(rgba(theme.outlinedButtonBorder), 1));
  }
  painter.drawRoundedRect(box, radius, radius);
}

void BoardChip::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The frame leaves its own pen and brush in the painter, so the text pen has to be set after
  // this call.
  paintChipFrame(painter, *this, theme, metrics_.px(8));
  QFont f = font();
  if (isChecked()) f.setWeight(QFont::DemiBold);
  painter.setFont(f);
  painter.setPen(isChecked() ? rgba(theme.primary) : rgba(theme.onSurface));
  painter.setLayoutDirection(layoutDirection());
  painter.drawText(rect(), Qt::AlignCenter, shownText());
}

// --- LetterButton ----------------------------------------------------------------------------------

LetterButton::LetterButton(const QString& letter, const Metrics& metrics, QWidget* parent)
    : QAbstractButton(parent), metrics_(metrics) {
  setText(letter);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  // The size does not depend on the letter, so it can be fixed once.
  setFixedSize(sizeHint());
  setFont(textFont(metrics_.fontPixels(13), QFont::Bold));
}

QSize LetterButton::sizeHint() const { return {metrics_.px(30), metrics_.px(30)}; }

void LetterButton::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half of the 1.2 wide pen is 0.6, so an inset of 0.7 keeps the ring from being cut off at the
  // edge.
  const QRectF circle = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
  if (isChecked()) {
    painter.setBrush(rgba(tokens::gold));
    painter.setPen(Qt::NoPen);
  } else {
    painter.setBrush(underMouse() ? withOpacity(tokens::gold, 0.08) : QColor(Qt::transparent));
    painter.setPen(QPen(rgba(theme.divider), 1.2));
  }
  painter.drawEllipse(circle);
  painter.setFont(font());
  painter.setPen(isChecked() ? rgba(tokens::white) : rgba(theme.onSurface));
  painter.drawText(rect(), Qt::AlignCenter, text());
}

// --- HeaderStatTile --------------------------------------------------------------------------------

namespace {

constexpr QRgb kStatIcon = 0xFFE1C37E;
constexpr QRgb kStatLabelDark = 0xFFC7D0DC;
constexpr QRgb kStatLabelLight = 0xFF677587;

}  // namespace

// The size is taken in the body because sizeHint reads the label, value and metrics, which must be
// set by then. The accessible name is needed because painted text is invisible to assistive tools.
HeaderStatTile::HeaderStatTile(MaterialIcon icon, const QString& label, qint64 value, const Metrics& metrics,
                               QWidget* parent)
    : QWidget(parent), icon_(icon), label_(label), value_(value), metrics_(metrics) {
  setAccessibleName(label);
  setFixedSize(sizeHint());
}

// More digits can widen the tile, so the size is fixed again. The explicit update covers a new
// value that leaves the size unchanged.
void HeaderStatTile::setValue(qint64 value) {
  if (value == value_) return;
  value_ = value;
  setFixedSize(sizeHint());
  update();
}

// With a scale of 1, paddings, icon and gap take 49, so text 60 wide gives 109, while text 40 wide
// gives 89 and is raised to the minimum of 96.
QSize HeaderStatTile::sizeHint() const {
  const QFontMetrics valueMetrics(textFont(metrics_.fontPixels(16), QFont::ExtraBold));
  const QFontMetrics labelMetrics(textFont(metrics_.fontPixels(10)));
  const int textWidth = qMax(valueMetrics.horizontalAdvance(QString::number(value_)), labelMetrics.horizontalAdvance(label_));
  const int width = metrics_.px(12) * 2 + metrics_.px(18) + metrics_.px(7) + textWidth;
  const int height = metrics_.px(9) * 2 + valueMetrics.height() + labelMetrics.height();
  return {qMax(metrics_.px(96), width), height};
}

void HeaderStatTile::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = metrics_.px(11);
  painter.setBrush(withOpacity(tokens::white, theme.isDark() ? 0.07 : 0.68));
  painter.setPen(QPen(rgba(theme.divider), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

  // From the reading side: the icon, then the value over the label.
  const QRect inner = rect().adjusted(metrics_.px(12), metrics_.px(9), -metrics_.px(12), -metrics_.px(9));
  const int iconSide = metrics_.px(18);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QRect iconBox(inner.left(), inner.center().y() - iconSide / 2, iconSide, iconSide);
  // QRect::right() is the last column inside the box, hence the extra 1 on the left edge. An icon
  // from 12 to 29 puts the text at 37 with a gap of 7.
  QRect textBox(iconBox.right() + 1 + metrics_.px(7), inner.top(), inner.right() - iconBox.right() - metrics_.px(7),
                inner.height());
  // Both boxes mirror within the same inner rectangle, so the gap between them is kept.
  if (rtl) {
    iconBox = QStyle::visualRect(Qt::RightToLeft, inner, iconBox);
    textBox = QStyle::visualRect(Qt::RightToLeft, inner, textBox);
  }
  paintIcon(painter, iconBox, icon_, rgba(kStatIcon));
  // Without AlignAbsolute the painter would swap left and right again in a right-to-left layout
  // and undo the choice made here.
  const Qt::Alignment side = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
  const QFont valueFont = textFont(metrics_.fontPixels(16), QFont::ExtraBold);
  const QFont labelFont = textFont(metrics_.fontPixels(10));
  const int valueHeight = QFontMetrics(valueFont).height();
  painter.setLayoutDirection(layoutDirection());
  painter.setFont(valueFont);
  painter.setPen(rgba(theme.onSurface));
  painter.drawText(QRect(textBox.left(), textBox.top(), textBox.width(), valueHeight), side | Qt::AlignVCenter,
                   QString::number(value_));
  painter.setFont(labelFont);
  painter.setPen(rgba(theme.isDark() ? kStatLabelDark : kStatLabelLight));
  // The label gets the height left under the value line, which matches the two font heights summed
  // in sizeHint.
  painter.drawText(QRect(textBox.left(), textBox.top() + valueHeight, textBox.width(), textBox.height() - valueHeight),
                   side | Qt::AlignTop, label_);
}

}  // namespace desktop_workspace
