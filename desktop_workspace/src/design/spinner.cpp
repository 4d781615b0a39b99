/*
 * Paints a three-quarter ring that a timer turns by adding to angle_ and asking for a repaint. The
 * show and hide events start and stop the timer, and angle_ is kept between them, so the ring goes
 * on from where it stood.
 */
#include "desktop_workspace/src/design/spinner.h"

#include <QPainter>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/theme.h"

namespace desktop_workspace {
namespace {
// A full turn takes 360 / 24 = 15 steps of 60 ms, so 0.9 s.
constexpr int kSpinnerStepMs = 60;
constexpr int kSpinnerStepDegrees = 24;
}  // namespace

Spinner::Spinner(int size, const Metrics& metrics, QWidget* parent) : Spinner(QColor(), size, metrics, parent) {}

Spinner::Spinner(const QColor& color, int size, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), color_(color), side_(metrics.px(size)) {
  setFixedSize(side_, side_);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(kSpinnerStepMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + kSpinnerStepDegrees) % 360;
    update();
  });
}

QColor Spinner::color() const { return color_.isValid() ? color_ : rgba(tokensFor(this).primary); }

QSize Spinner::sizeHint() const { return {side_, side_}; }

void Spinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = qMax(1.5, side_ / 8.0);
  painter.setPen(QPen(color(), stroke, Qt::SolidLine, Qt::RoundCap));
  // The pen reaches half its width beyond the ring. With a side of 32 the stroke is 4, the ring
  // starts at 4 and its ink at 2, clear of the edge.
  const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
  // drawArc counts in sixteenths of a degree, counter-clockwise; the minus sign turns the arc
  // clockwise.
  painter.drawArc(ring, -angle_ * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent* event) {
  timer_.start();
  QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

QWidget* waitingBox(int height, const Metrics& metrics, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedHeight(metrics.px(height));
  auto* centre = new QVBoxLayout(box);
  centre->addWidget(new Spinner(32, metrics, box), 0, Qt::AlignCenter);
  return box;
}

}  // namespace desktop_workspace
