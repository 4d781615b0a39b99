/*
 * Clips a widget's rectangle by walking up to its window, and watches that same chain of widgets
 * with event filters. The chain is kept as guarded pointers, so follow() can detach from the old
 * ancestors after a reparenting and skip those already deleted.
 */
#include "desktop_workspace/src/design/visible_area.h"

#include <QEvent>

namespace desktop_workspace {

QRect visibleArea(const QWidget* widget, int reach) {
  if (!widget || !widget->isVisible()) return {};
  QRect area = widget->rect();
  QPoint offset;  // the widget's origin in the coordinates of the ancestor reached
  for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    offset += w->pos();
    // A widget at y = -300 in a parent 400 high keeps its rows from 300 to 700; a reach of 50
    // makes that 250 to 750.
    area &= QRect(-offset, w->parentWidget()->size()).adjusted(0, -reach, 0, reach);
    if (area.isEmpty()) return {};
  }
  return area;
}

VisibleAreaWatch::VisibleAreaWatch(QWidget* widget, std::function<void()> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)) {
  follow();
}

void VisibleAreaWatch::follow() {
  for (const QPointer<QWidget>& w : std::as_const(watched_))
    if (w) w->removeEventFilter(this);
  watched_.clear();
  for (QWidget* w = widget_; w; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_.append(w);
    if (w->isWindow()) break;
  }
}

bool VisibleAreaWatch::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      follow();
      changed_();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      changed_();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace desktop_workspace
