/*
 * Lays out two widgets side by side at the same height, that of the taller one at its share of the
 * width. place() does the arithmetic for both heightForWidth() and setGeometry(), so the height
 * asked for and the height given agree. Two fixed slots hold the items, and the direction decides
 * which side the first one takes.
 */
#include "desktop_workspace/src/home_page/equal_height_pair.h"

#include <QWidget>
#include <QWidgetItem>

namespace desktop_workspace {

namespace {
int heightAt(const QLayoutItem* item, int width) {
  const int natural = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  // An item's minimum height wins over a smaller natural height.
  return qMax(natural, item->minimumSize().height());
}
}  // namespace

EqualHeightPair::EqualHeightPair(QWidget* first, QWidget* second, int gap, QWidget* parent)
    : QLayout(parent), gap_(gap) {
  setContentsMargins(0, 0, 0, 0);
  addWidget(first);
  addWidget(second);
}

EqualHeightPair::~EqualHeightPair() {
  for (QLayoutItem*& item : items_) {
    delete item;
    item = nullptr;
  }
}

void EqualHeightPair::setGap(int gap) {
  if (gap == gap_) return;
  gap_ = gap;
  invalidate();
}

void EqualHeightPair::setDirection(Qt::LayoutDirection direction) {
  if (direction_ == direction) return;
  direction_ = direction;
  invalidate();
}

Qt::LayoutDirection EqualHeightPair::direction() const {
  // A direction set explicitly wins; otherwise the parent widget's applies, or left to right
  // without a parent.
  if (direction_) return *direction_;
  return parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
}

void EqualHeightPair::addItem(QLayoutItem* item) {
  // The first free slot is filled, so an item added after takeAt(0) becomes the first again.
  for (QLayoutItem*& slot : items_) {
    if (!slot) {
      slot = item;
      return;
    }
  }
  // Exactly two children: a third has nowhere to stand.
  delete item;
}

QLayoutItem* EqualHeightPair::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // If only the second slot is filled, it answers to index 0, so indexes below count() always give
  // an item.
  return items_[0] ? items_[index] : items_[1];
}

QLayoutItem* EqualHeightPair::takeAt(int index) {
  QLayoutItem* item = itemAt(index);
  for (QLayoutItem*& slot : items_)
    if (slot == item) slot = nullptr;
  if (item) invalidate();
  return item;
}

int EqualHeightPair::count() const { return (items_[0] ? 1 : 0) + (items_[1] ? 1 : 0); }

EqualHeightPair::Placement EqualHeightPair::place(int width) const {
  Placement placement;
  // The second takes half of what the gap leaves; the first the rest, and never less tall.
  placement.secondWidth = qMax(0, (width - gap_) / 2);
  // Takes the odd pixel: width 401 with gap 12 gives the second 389 / 2 = 194 and the first 401 -
  // 194 - 12 = 195. Widths smaller than the gap give 0 for both.
  placement.firstWidth = qMax(0, width - placement.secondWidth - gap_);
  const int second = items_[1] ? heightAt(items_[1], placement.secondWidth) : 0;
  const int first = items_[0] ? heightAt(items_[0], placement.firstWidth) : 0;
  placement.height = qMax(first, second);
  return placement;
}

int EqualHeightPair::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return place(width - m.left() - m.right()).height + m.top() + m.bottom();
}

QSize EqualHeightPair::sizeHint() const {
  int width = gap_;
  for (QLayoutItem* item : items_)
    if (item) width += item->sizeHint().width();
  return {width, heightForWidth(width)};
}

QSize EqualHeightPair::minimumSize() const {
  int width = gap_;
  for (QLayoutItem* item : items_)
    if (item) width += item->minimumSize().width();
  // No minimum height is stated, as the height needed depends on the width.
  return {width, 0};
}

void EqualHeightPair::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect area = rect.marginsRemoved(contentsMargins());
  const Placement placement = place(area.width());
  const int secondX = area.width() - placement.secondWidth;
  QRect first(area.x(), area.y(), placement.firstWidth, placement.height);
  QRect second(area.x() + secondX, area.y(), placement.secondWidth, placement.height);
  // Right to left swaps the sides: with the widths 195 and 194 and a gap of 12, the second starts
  // at 0 and the first at 206, ending at 401.
  if (direction() == Qt::RightToLeft) {
    first.moveLeft(area.x() + placement.secondWidth + gap_);
    second.moveLeft(area.x());
  }
  if (items_[0]) items_[0]->setGeometry(first);
  if (items_[1]) items_[1]->setGeometry(second);
}

}  // namespace desktop_workspace
