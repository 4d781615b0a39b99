/*
 * Draws a thin rounded track and a lit part on it, placed either by a known share or by a step
 * counter that a timer moves on. The timer should tick just while there is no share and the widget
 * is on screen, so setShare, showEvent and hideEvent each settle it again. paintEvent works out
 * the lit part afresh from share_ and step_.
 */
#include "desktop_workspace/src/design/progress_line.h"

#include <QPainter>
#include <algorithm>

#include "desktop_workspace/src/design/theme.h"

namespace desktop_workspace {
namespace {
constexpr int kStepMs = 30;
constexpr int kStepsPerRun = 50;      // one run along the track: 1.5 s
constexpr double kRunLength = 0.35;  // of the track
}  // namespace

ProgressLine::ProgressLine(int thickness, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), thickness_(qMax(1, metrics.px(thickness))), hintWidth_(metrics.px(160)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(thickness_);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kStepsPerRun;
    update();
  });
}

void ProgressLine::setShare(std::optional<double> share) {
  if (share) share = std::clamp(*share, 0.0, 1.0);
  share_ = share;
  run();
  update();
}

// isVisible() is false before the first show, so a share cleared by then starts nothing here;
// showEvent does it later.
void ProgressLine::run() {
  if (!share_ && isVisible())
    timer_.start();
  else
    timer_.stop();
}

QSize ProgressLine::sizeHint() const { return {hintWidth_, thickness_}; }
QSize ProgressLine::minimumSizeHint() const { return {0, thickness_}; }

void ProgressLine::paintEvent(QPaintEvent*) {
  const DesignTokens& theme = tokensFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF track = rect();
  const qreal radius = track.height() / 2;
  painter.setBrush(rgba(theme.divider));
  painter.drawRoundedRect(track, radius, radius);
  // The part lit, in shares of the track from its start: the share done, or the running stretch,
  // which enters at the start and leaves at the end.
  double from = 0;
  double to = share_.value_or(0);
  // At step 25 of 50, to is 0.5 * 1.35 = 0.675 and from is 0.325. At step 49 from is 0.973, so the
  // stretch has all but left when the count wraps to 0.
  if (!share_) {
    to = double(step_) / kStepsPerRun * (1 + kRunLength);
    from = to - kRunLength;
  }
  from = std::max(from, 0.0);
  to = std::min(to, 1.0);
  if (to <= from) return;
  const qreal width = track.width();
  // Right to left, the track fills from its right end: a share of 0.25 on a width of 200 lights
  // 150 to 200.
  const QRectF lit = layoutDirection() == Qt::RightToLeft
                         ? QRectF(width * (1 - to), 0, width * (to - from), track.height())
                         : QRectF(width * from, 0, width * (to - from), track.height());
  painter.setBrush(rgba(theme.primary));
  painter.drawRoundedRect(lit, radius, radius);
}

void ProgressLine::showEvent(QShowEvent* event) {
  if (!share_) timer_.start();
  QWidget::showEvent(event);
}

void ProgressLine::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace desktop_workspace
