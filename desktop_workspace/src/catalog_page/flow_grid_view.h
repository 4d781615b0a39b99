#pragma once
// A view that lays its items out in equal cells, a number of them to a line and a gap apart, from
// the start side of the reading direction, and takes the height of all its lines so that the page
// around it scrolls. Only the items in the painted area are drawn, so thousands cost only the
// visible ones. The owner gives the rule: columns for a width, the gap and the item height (all in
// design units).

#include <QAbstractItemView>
#include <functional>

#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class FlowGridView : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit FlowGridView(QWidget* parent = nullptr);

  void setGeometryRule(std::function<int(double designWidth)> columns, double gap, double itemHeight,
                       const Metrics& metrics);
  int columns() const { return columns_; }
  QSize itemSize() const { return QSize(itemWidth_, itemHeight_); }
  int gap() const { return gap_; }
  // Lays the items out again for the current width and model (also after a model reset).
  void relayout();

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex&, ScrollHint) override {}
  QModelIndex indexAt(const QPoint& point) const override;
  void setModel(QAbstractItemModel* model) override;

 signals:
  // A tap (press and release on the same item).
  void itemTapped(int row);

 protected:
  QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return currentIndex(); }
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override { return 0; }
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
  QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  QRect cellRect(int row) const;

  std::function<int(double)> columnRule_;
  Metrics metrics_;
  double gapDesign_ = 12;
  double heightDesign_ = 100;
  int columns_ = 1;
  int itemWidth_ = 0;
  int itemHeight_ = 0;
  int gap_ = 0;
  int pressedRow_ = -1;
  int hoveredRow_ = -1;
};

}  // namespace desktop_workspace
