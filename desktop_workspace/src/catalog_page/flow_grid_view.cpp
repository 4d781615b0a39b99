/*
 * Lays model rows out as equal cells in wrapping lines and turns a press and release on one cell
 * into a tap. relayout works out the columns, cell size and total height, and placing, hit testing
 * and painting all read those numbers, so it has to run again whenever the width, the rows or the
 * rule change. The widget fixes its height to hold every line and its offsets stay 0, so cell
 * positions are plain viewport coordinates. Hover and press are kept as row numbers, with -1 for
 * none.
 */
#include "desktop_workspace/src/catalog_page/flow_grid_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace desktop_workspace {

FlowGridView::FlowGridView(QWidget* parent) : QAbstractItemView(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("background: transparent;"));
  // Calling an empty std::function throws, so a one-column rule stands in until setGeometryRule
  // supplies the owner's.
  columnRule_ = [](double) { return 1; };
}

void FlowGridView::setGeometryRule(std::function<int(double)> columns, double gap, double itemHeight,
                                   const Metrics& metrics) {
  columnRule_ = std::move(columns);
  gapDesign_ = gap;
  heightDesign_ = itemHeight;
  metrics_ = metrics;
  relayout();
}

void FlowGridView::setModel(QAbstractItemModel* model) {
  QAbstractItemView::setModel(model);
  if (model) {
    connect(model, &QAbstractItemModel::modelReset, this, &FlowGridView::relayout);
    connect(model, &QAbstractItemModel::rowsInserted, this, &FlowGridView::relayout);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FlowGridView::relayout);
  }
  relayout();
}

// Fixing the height can bring on a resizeEvent and with it another pass; with the width unchanged
// that pass reaches the same height and the chain ends.
void FlowGridView::relayout() {
  const int width = std::max(1, viewport()->width());
  columns_ = std::max(1, columnRule_(metrics_.designWidth(width)));
  gap_ = metrics_.px(gapDesign_);
  // At width 1000 with 3 columns and a gap of 12 a cell is (1000 - 24) / 3 = 325; the pixel left
  // over stays at the end side.
  itemWidth_ = std::max(1, (width - (columns_ - 1) * gap_) / columns_);
  itemHeight_ = metrics_.px(heightDesign_);
  const int count = model() ? model()->rowCount(rootIndex()) : 0;
  // Rounds up: 7 items in 3 columns give 9 / 3 = 3 lines. No items give 0 lines, which the next
  // line tests for because the gap term would be negative.
  const int lines = (count + columns_ - 1) / columns_;
  setFixedHeight(lines == 0 ? 0 : lines * itemHeight_ + (lines - 1) * gap_);
  viewport()->update();
}

QRect FlowGridView::cellRect(int row) const {
  const int line = row / columns_;
  const int column = row % columns_;
  const int fromStart = column * (itemWidth_ + gap_);
  const int x = layoutDirection() == Qt::RightToLeft ? viewport()->width() - fromStart - itemWidth_ : fromStart;
  return QRect(x, line * (itemHeight_ + gap_), itemWidth_, itemHeight_);
}

QRect FlowGridView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model()) return {};
  return cellRect(index.row());
}

QModelIndex FlowGridView::indexAt(const QPoint& point) const {
  if (!model() || point.y() < 0) return {};
  const int line = point.y() / (itemHeight_ + gap_);
  // The rightmost pixel counts as 0 here, matching the mirrored x of cellRect.
  const int fromStart = layoutDirection() == Qt::RightToLeft ? viewport()->width() - 1 - point.x() : point.x();
  // Integer division truncates towards zero, so a slightly negative distance would otherwise count
  // as column 0.
  if (fromStart < 0) return {};
  const int column = fromStart / (itemWidth_ + gap_);
  if (column >= columns_) return {};
  const int row = line * columns_ + column;
  if (row >= model()->rowCount(rootIndex())) return {};
  const QModelIndex index = model()->index(row, 0, rootIndex());
  // A point in a gap divides down to the cell before it, so the cell's own rectangle decides.
  return cellRect(row).contains(point) ? index : QModelIndex();
}

void FlowGridView::paintEvent(QPaintEvent* event) {
  if (!model()) return;
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int count = model()->rowCount(rootIndex());
  const int pitch = itemHeight_ + gap_;
  const int firstLine = std::max(0, area.top() / pitch);
  const int lastLine = area.bottom() / pitch;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  for (int row = firstLine * columns_; row < std::min(count, (lastLine + 1) * columns_); ++row) {
    option.rect = cellRect(row);
    if (!option.rect.intersects(area)) continue;
    option.state = QStyle::State_Enabled;
    if (row == hoveredRow_) option.state |= QStyle::State_MouseOver;
    itemDelegate()->paint(&painter, option, model()->index(row, 0, rootIndex()));
  }
}

void FlowGridView::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  relayout();
}

void FlowGridView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  pressedRow_ = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
  event->accept();
}

void FlowGridView::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // The press is forgotten whatever the release hits, so a later release cannot pair with it.
  const int pressed = std::exchange(pressedRow_, -1);
  event->accept();
  if (event->button() == Qt::LeftButton && index.isValid() && index.row() == pressed) emit itemTapped(index.row());
}

void FlowGridView::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const int hovered = index.isValid() ? index.row() : -1;
  if (hovered != hoveredRow_) {
    hoveredRow_ = hovered;
    viewport()->setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
  }
}

void FlowGridView::leaveEvent(QEvent* event) {
  QAbstractItemView::leaveEvent(event);
  if (hoveredRow_ >= 0) {
    hoveredRow_ = -1;
    viewport()->update();
  }
}

bool FlowGridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && hoveredRow_ >= 0) {
    hoveredRow_ = -1;
    viewport()->update();
  }
  return QAbstractItemView::viewportEvent(event);
}

}  // namespace desktop_workspace
