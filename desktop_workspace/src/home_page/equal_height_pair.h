#pragma once
// Two widgets side by side at one common height, the taller one's: the page header and the
// portal banner. Qt mirrors only its own layouts' geometry, so this one places by direction itself.

#include <QLayout>
#include <QPointer>
#include <optional>

namespace desktop_workspace {

class EqualHeightPair : public QLayout {
  Q_OBJECT
 public:
  // `first` stands at the start side, `second` at the end; `gap` in pixels.
  EqualHeightPair(QWidget* first, QWidget* second, int gap, QWidget* parent = nullptr);
  ~EqualHeightPair() override;

  int gap() const { return gap_; }
  void setGap(int gap);
  // Left to right or right to left; by default the parent's direction.
  void setDirection(Qt::LayoutDirection direction);

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Placement {
    int firstWidth = 0;
    int secondWidth = 0;
    int height = 0;
  };
  Placement place(int width) const;
  Qt::LayoutDirection direction() const;

  QLayoutItem* items_[2] = {nullptr, nullptr};
  int gap_;
  std::optional<Qt::LayoutDirection> direction_;
};

}  // namespace desktop_workspace
