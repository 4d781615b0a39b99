#include "desktop_workspace/src/design/lazy_card_grid.h"

#include <QEvent>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include "desktop_workspace/src/design/visible_area.h"

namespace desktop_workspace {

LazyCardGrid::LazyCardGrid(Cards cards, int horizontalGap, int verticalGap, QWidget* parent)
    : QWidget(parent), cards_(std::move(cards)), horizontalGap_(horizontalGap), verticalGap_(verticalGap) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  new VisibleAreaWatch(this, [this] { followView(); });
}

void LazyCardGrid::setCards(std::vector<int> indices, int columns) {
  columns = qMax(1, columns);
  if (indices == indices_ && columns == columns_) return;
  indices_ = std::move(indices);
  columns_ = columns;
  positions_.clear();
  for (std::size_t p = 0; p < indices_.size(); ++p) positions_.insert(indices_[p], int(p));
  rows_[0] = rows_[1] = Rows{};
  updateGeometry();
  followView();
}

int LazyCardGrid::columnsAt(int width) const { return cards_.columns ? qMax(1, cards_.columns(width)) : columns_; }

int LazyCardGrid::cellWidth(int width) const {
  const int columns = columnsAt(width);
  return qMax(1, (width - horizontalGap_ * (columns - 1)) / columns);
}

QRect LazyCardGrid::cell(int position) const {
  const Rows& rows = rowsAt(width());
  const int columns = columnsAt(width());
  const int row = position / columns;
  const int column = position % columns;
  const int card = cellWidth(width());
  // The last column takes what the division left over.
  const int wide = column == columns - 1 ? width() - (card + horizontalGap_) * (columns - 1) : card;
  const int offset = column * (card + horizontalGap_);
  const int x = layoutDirection() == Qt::RightToLeft ? width() - offset - wide : offset;
  return {x, rows.tops[std::size_t(row)], wide, rows.heights[std::size_t(row)]};
}

const int* LazyCardGrid::knownHeight(int index, int width) const {
  if (auto atWidth = heights_.constFind(width); atWidth != heights_.cend())
    if (auto found = atWidth->constFind(index); found != atWidth->cend()) return &*found;
  return nullptr;
}

int LazyCardGrid::naturalHeight(int index, int width) const {
  // A layout pass asks at a few widths (with and without a scroll bar): each keeps its heights.
  if (const int* known = knownHeight(index, width)) return *known;
  // Measuring may change the grid's style, which empties these caches: no reference into them is
  // held across it.
  const int height = cards_.height(index, width);
  if (!heights_.contains(width) && heights_.size() >= 3) heights_.clear();
  heights_[width].insert(index, height);
  return height;
}

const LazyCardGrid::Rows& LazyCardGrid::rowsAt(int width) const {
  // The cards are measured in the grid's style: its first polish, which may change its font and
  // empty every cache here, comes before any row is laid out, not in the middle of it.
  ensurePolished();
  for (const Rows& rows : rows_)
    if (rows.width == width) return rows;
  Rows& rows = rows_[nextRows_];
  nextRows_ = 1 - nextRows_;
  rows = Rows{};
  rows.width = width;
  const int card = cellWidth(width);
  const std::size_t columns = std::size_t(columnsAt(width));
  // Measured at once: the rows within a window's height of the grid's top, which is all of it
  // that can show before a later turn measures the rest.
  const int reach = cards_.measureInTurns ? window()->height() : -1;
  qint64 measuredSum = 0;
  int measuredCount = 0;
  for (std::size_t start = 0; start < indices_.size(); start += columns) {
    int tallest = 0;
    for (std::size_t i = start; i < std::min(indices_.size(), start + columns); ++i) {
      int height = 0;
      bool measured = true;
      if (reach < 0 || rows.total <= reach) {
        height = naturalHeight(indices_[i], card);
      } else if (const int* known = knownHeight(indices_[i], card)) {
        height = *known;
      } else {
        measured = false;
        rows.guessed = true;
        height = measuredCount > 0 ? int(measuredSum / measuredCount) : 0;
      }
      if (measured) {
        measuredSum += height;
        ++measuredCount;
      }
      tallest = qMax(tallest, height);
    }
    if (!rows.tops.empty()) rows.total += verticalGap_;
    rows.tops.push_back(rows.total);
    rows.heights.push_back(tallest);
    rows.total += tallest;
  }
  if (rows.guessed) guessedWidths_.insert(card);
  if (rows.guessed && !measureScheduled_) {
    measureScheduled_ = true;
    QTimer::singleShot(0, const_cast<LazyCardGrid*>(this), [grid = const_cast<LazyCardGrid*>(this)] { grid->measureMore(); });
  }
  return rows;
}

void LazyCardGrid::measureMore() {
  measureScheduled_ = false;
  // A batch a turn, at each width some rows were guessed at; the rows are laid out again once all
  // of them are measured.
  constexpr int kBatch = 48;
  int measured = 0;
  for (auto width = guessedWidths_.begin(); width != guessedWidths_.end();) {
    for (int index : indices_) {
      if (knownHeight(index, *width)) continue;
      if (measured == kBatch) {
        measureScheduled_ = true;
        QTimer::singleShot(0, this, [this] { measureMore(); });
        return;
      }
      naturalHeight(index, *width);
      ++measured;
    }
    width = guessedWidths_.erase(width);
  }
  rows_[0] = rows_[1] = Rows{};
  updateGeometry();
  followView();
}

int LazyCardGrid::heightForWidth(int width) const { return rowsAt(width).total; }

QSize LazyCardGrid::sizeHint() const {
  const int width = this->width() > 0 ? this->width() : 400;
  return {width, heightForWidth(width)};
}

void LazyCardGrid::followView() {
  // Half a window above and below what shows is built ahead; twice that is kept.
  const int reach = window()->height() / 2;
  const QRect wanted = visibleArea(this, reach);
  const QRect kept = visibleArea(this, 2 * reach);
  const Rows& rows = rowsAt(width());
  const std::size_t columns = std::size_t(columnsAt(width()));
  QSet<int> placed;
  if (!wanted.isEmpty()) {
    auto first = std::upper_bound(rows.tops.begin(), rows.tops.end(), wanted.top());
    std::size_t row = first == rows.tops.begin() ? 0 : std::size_t(first - rows.tops.begin() - 1);
    for (; row < rows.tops.size() && rows.tops[row] <= wanted.bottom(); ++row) {
      const std::size_t end = std::min(indices_.size(), (row + 1) * columns);
      for (std::size_t p = row * columns; p < end; ++p) {
        const int index = indices_[p];
        QWidget* card = built_.value(index);
        if (!card) {
          card = cards_.build(index, this);
          card->show();
          built_.insert(index, card);
        }
        card->setGeometry(cell(int(p)));
        placed.insert(index);
      }
    }
  }
  // Cards built earlier move with their cells while near; the others go, but for one holding the
  // keyboard focus, which stays where it is until it lets it go.
  for (auto it = built_.begin(); it != built_.end();) {
    const auto position = positions_.constFind(it.key());
    bool keep = placed.contains(it.key());
    if (!keep && position != positions_.cend()) {
      const QRect place = cell(*position);
      keep = !kept.isEmpty() && place.intersects(kept);
      if (keep) it.value()->setGeometry(place);
    }
    if (!keep && position != positions_.cend() && it.value()->isAncestorOf(focusWidget())) {
      keep = true;
      it.value()->setGeometry(cell(*position));
    }
    if (keep) {
      ++it;
    } else {
      delete it.value();
      it = built_.erase(it);
    }
  }
}

void LazyCardGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followView();
}

void LazyCardGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  const QEvent::Type type = event->type();
  if (type == QEvent::FontChange || type == QEvent::StyleChange) {
    if (cards_.restyled) cards_.restyled();
    heights_.clear();
    rows_[0] = rows_[1] = Rows{};
    qDeleteAll(built_);
    built_.clear();
    updateGeometry();
  }
  if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::LayoutDirectionChange) followView();
}

}  // namespace desktop_workspace
