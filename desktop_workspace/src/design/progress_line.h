#pragma once
// A thin line of progress: the share done, in the theme's primary colour over a track in its
// divider colour; or, while the share is unknown, a stretch of that colour running along the track.
// It runs only while it is shown, so a hidden line costs no timer ticks.

#include <QTimer>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class ProgressLine : public QWidget {
  Q_OBJECT
 public:
  // `thickness` in design units. It starts without a share: running.
  explicit ProgressLine(int thickness = 3, const Metrics& metrics = {}, QWidget* parent = nullptr);

  // The share done, 0 to 1; none while it cannot be told.
  void setShare(std::optional<double> share);
  std::optional<double> share() const { return share_; }
  bool running() const { return timer_.isActive(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void run();

  std::optional<double> share_;
  int thickness_;
  int hintWidth_;
  int step_ = 0;
  QTimer timer_;
};

}  // namespace desktop_workspace
