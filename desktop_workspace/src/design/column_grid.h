#pragma once
// A layout of equal columns whose number follows the width it is given: the items flow row by row
// in reading order (from the right in a right-to-left widget), every cell of a row as wide as the
// others and the row as high as its tallest item.

#include <QLayout>
#include <QList>
#include <functional>

namespace desktop_workspace {

class ColumnGridLayout : public QLayout {
 public:
  // columnsFor: the layout's width in pixels to a number of columns (at least 1).
  ColumnGridLayout(std::function<int(int width)> columnsFor, int horizontalSpacing, int verticalSpacing,
                   QWidget* parent = nullptr);
  ~ColumnGridLayout() override;

  int columnsAt(int width) const;
  int columns() const { return columnsAt(geometry().width()); }

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  std::function<int(int)> columnsFor_;
  QList<QLayoutItem*> items_;
  int hSpacing_;
  int vSpacing_;
};

}  // namespace desktop_workspace
