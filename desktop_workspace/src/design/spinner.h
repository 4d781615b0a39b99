#pragma once
// The kit's busy indicator: a small turning arc wherever a page or a control waits. It turns only
// while it is shown, so a hidden spinner costs no timer ticks.

#include <QColor>
#include <QTimer>
#include <QWidget>

#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class Spinner : public QWidget {
  Q_OBJECT
 public:
  // `size` is the side in design units. Drawn in the primary colour of the theme it is shown in,
  // read as it paints: the same spinner suits the light and the dark theme.
  explicit Spinner(int size = 32, const Metrics& metrics = {}, QWidget* parent = nullptr);
  // Drawn in a colour of its own, for a ground that is not the theme's (a filled button).
  Spinner(const QColor& color, int size, const Metrics& metrics = {}, QWidget* parent = nullptr);

  QColor color() const;
  bool turning() const { return timer_.isActive(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;  // invalid: the theme's
  int side_;
  int angle_ = 0;
  QTimer timer_;
};

// What a page shows in place of what it waits for: a spinner in the middle of a box `height` design
// units high.
QWidget* waitingBox(int height, const Metrics& metrics = {}, QWidget* parent = nullptr);

}  // namespace desktop_workspace
