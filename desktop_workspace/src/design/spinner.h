#pragma once
// A small turning arc for work in progress. It turns only while it is shown, so a hidden spinner
// costs no timer ticks.

#include <QColor>
#include <QTimer>
#include <QWidget>

#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class Spinner : public QWidget {
  Q_OBJECT
 public:
  // `size` is the side in design units.
  Spinner(const QColor& color, int size, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QColor color() const { return color_; }
  bool turning() const { return timer_.isActive(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;
  int side_;
  int angle_ = 0;
  QTimer timer_;
};

}  // namespace desktop_workspace
