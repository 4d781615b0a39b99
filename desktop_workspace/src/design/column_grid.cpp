/*
 * Places items row by row in cells of equal width, with the column count taken from a callback on
 * the available width. One routine, arrange, does both the measuring and the placing:
 * heightForWidth runs it without touching the items, setGeometry lets it move them, so both follow
 * the same arithmetic. Items that report themselves empty take up no cell.
 */
#include "desktop_workspace/src/design/column_grid.h"

#include <QStyle>
#include <QWidget>

namespace desktop_workspace {

ColumnGridLayout::ColumnGridLayout(std::function<int(int)> columnsFor, int horizontalSpacing, int verticalSpacing,
                                   QWidget* parent)
    : QLayout(parent), columnsFor_(std::move(columnsFor)), hSpacing_(horizontalSpacing), vSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass, which has to delete them itself.
ColumnGridLayout::~ColumnGridLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

// At least 1, since arrange divides by this number and advances its row loop by it.
int ColumnGridLayout::columnsAt(int width) const { return qMax(1, columnsFor_ ? columnsFor_(width) : 1); }

void ColumnGridLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* ColumnGridLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

// The item leaves the list undeleted, so the caller owns it from here on.
QLayoutItem* ColumnGridLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  invalidate();
  return items_.takeAt(index);
}

int ColumnGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// The hint covers one cell, as wide and as high as the largest items, not the whole grid.
QSize ColumnGridLayout::sizeHint() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ColumnGridLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size.setWidth(qMax(size.width(), item->minimumSize().width()));
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void ColumnGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int ColumnGridLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int columns = columnsAt(area.width());
  // The gaps come off first: 3 columns in 320 pixels with a spacing of 10 give (320 - 20) / 3 =
  // 100. Pixels left by the division stay unused at the row's end.
  const int cell = qMax(0, (area.width() - hSpacing_ * (columns - 1)) / columns);
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) shown.append(item);
  int y = area.top();
  for (int start = 0; start < shown.size(); start += columns) {
    if (start > 0) y += vSpacing_;
    int height = 0;
    const int end = qMin(int(shown.size()), start + columns);
    for (int i = start; i < end; ++i) {
      QLayoutItem* item = shown[i];
      height = qMax(height, item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height());
    }
    // A second pass, because the row's height is known only once all its items are measured.
    for (int i = start; i < end && apply; ++i) {
      QRect geometry(area.left() + (i - start) * (cell + hSpacing_), y, cell, height);
      // Mirrored within the area: in 320 pixels, a first cell of 100 moves from x = 0 to x = 220.
      if (rtl) geometry = QStyle::visualRect(Qt::RightToLeft, area, geometry);
      shown[i]->setGeometry(geometry);
    }
    y += height;
  }
  const QMargins m = contentsMargins();
  // y started below the top margin, so only the bottom one is still to be added.
  return y - rect.top() + m.bottom();
}

}  // namespace desktop_workspace
