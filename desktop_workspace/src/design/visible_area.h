#pragma once
// The part of a widget that its ancestors leave in view, and a watch that reports when that part
// may have changed: a scroll of an enclosing scroll area moves an ancestor, a resize or a show
// changes what fits. Lists that build widgets only for what is in view follow it.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

namespace desktop_workspace {

// The widget's rectangle in its own coordinates, clipped by each ancestor up to its window, whose
// rectangles are first stretched `reach` pixels up and down; empty while the widget is hidden.
QRect visibleArea(const QWidget* widget, int reach = 0);

class VisibleAreaWatch : public QObject {
 public:
  // `changed` runs after a move, resize, show or reparenting of the widget or of an ancestor.
  VisibleAreaWatch(QWidget* widget, std::function<void()> changed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QWidget* widget_;
  std::function<void()> changed_;
  QList<QPointer<QWidget>> watched_;
};

}  // namespace desktop_workspace
