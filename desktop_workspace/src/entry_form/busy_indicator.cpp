/*
 * Runs a spinner on a button by means of a child QTimer, whose presence is the only record that
 * the button is busy. Starting saves the icon in a property of the button, and each tick draws a
 * new one; stopping deletes the timer and puts the saved icon back.
 */
#include "desktop_workspace/src/entry_form/busy_indicator.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace desktop_workspace {
namespace {

constexpr int kSize = 16;
constexpr int kStepMs = 80;
constexpr const char* kSavedIcon = "busySavedIcon";
constexpr const char* kAngle = "busyAngle";

QIcon arcIcon(const QColor& color, int angle) {
  QPixmap pixmap(kSize * 2, kSize * 2);  // drawn at twice the size for high-density screens
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, 2.0);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated start turns the
  // arc clockwise: angle 30 starts at -480.
  painter.drawArc(QRectF(2, 2, kSize - 4, kSize - 4), -angle * 16, 270 * 16);
  return QIcon(pixmap);
}

}  // namespace

void showBusySpinner(QAbstractButton* button, bool busy) {
  if (button == nullptr) return;
  auto* timer = button->findChild<QTimer*>(QString::fromLatin1(busySpinnerObjectName), Qt::FindDirectChildrenOnly);
  if (!busy) {
    if (timer == nullptr) return;
    delete timer;
    button->setIcon(button->property(kSavedIcon).value<QIcon>());
    return;
  }
  // A second start must not save the spinner's own frame as the icon to restore.
  if (timer != nullptr) return;
  button->setProperty(kSavedIcon, QVariant::fromValue(button->icon()));
  timer = new QTimer(button);
  timer->setObjectName(QString::fromLatin1(busySpinnerObjectName));
  timer->setInterval(kStepMs);
  auto step = [button] {
    const int angle = (button->property(kAngle).toInt() + 30) % 360;
    button->setProperty(kAngle, angle);
    button->setIcon(arcIcon(button->palette().color(QPalette::ButtonText), angle));
  };
  QObject::connect(timer, &QTimer::timeout, button, step);
  step();
  if (button->iconSize().width() < kSize) button->setIconSize(QSize(kSize, kSize));
  timer->start();
}

}  // namespace desktop_workspace
