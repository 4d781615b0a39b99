#pragma once
// Walking the workspace's screens and looking at their geometry: which visible widgets stick out
// sideways beyond the scroll area (or window) they are seen through, and how long a screen takes
// to lay out and paint. Qt Widgets only, so the UI package's suite and the application's share it.

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QList>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <ctime>
#include <utility>

namespace corvel::testing {

struct Overflow {
  QString widget;     // the widget's path of class and object names, from the window down
  QRect rect;         // where it stands in the viewport it is seen through
  int viewportWidth;  // that viewport's width
};

// Lets queued layout passes, posted events and deferred deletions run.
inline void settleScreen(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline QString widgetPath(const QWidget* widget) {
  QStringList names;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QString name = w->objectName();
    names.prepend(QString::fromLatin1(w->metaObject()->className()) + (name.isEmpty() ? QString() : u'#' + name));
  }
  return names.join(QStringLiteral(" > "));
}

// The widget through which `widget` is seen: the viewport of the nearest scroll area above it,
// or its window.
inline const QWidget* viewportOf(const QWidget* widget) {
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
      return w;
    if (w->isWindow()) return w;
  }
  return widget->window();
}

// Visible widgets under root (root included) that extend sideways beyond the viewport they are
// seen through by more than `slack` pixels, and scroll areas that can scroll sideways. Pages
// here never scroll sideways: a page wider than its window hides part of what it shows. A pager
// that turns whole pages sideways says so with the property "pagesSideways".
inline QList<Overflow> horizontalOverflows(const QWidget* root, int slack = 1) {
  QList<Overflow> found;
  QList<const QWidget*> widgets{root};
  for (const QWidget* child : root->findChildren<QWidget*>()) widgets << child;
  for (const QWidget* widget : widgets) {
    if (widget->isWindow() || !widget->isVisibleTo(root->window()) || widget->width() <= 0) continue;
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
        area && area->horizontalScrollBar()->maximum() > slack && !area->property("pagesSideways").toBool())
      found << Overflow{widgetPath(widget) + QStringLiteral(" (scrolls sideways by ") +
                            QString::number(area->horizontalScrollBar()->maximum()) + u')',
                        area->rect(), area->viewport()->width()};
    const QWidget* viewport = viewportOf(widget);
    // A viewport's own page may be wider than the viewport only where it scrolls sideways, which
    // the check above reports; the widgets inside are measured against the visible part.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    if (area && area->viewport() == viewport &&
        (widget->parentWidget() == viewport || area->property("pagesSideways").toBool()))
      continue;
    const QRect rect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    if (rect.left() < -slack || rect.right() + 1 > viewport->width() + slack)
      found << Overflow{widgetPath(widget), rect, viewport->width()};
  }
  return found;
}

inline QString describe(const QList<Overflow>& overflows) {
  QStringList lines;
  for (const Overflow& overflow : overflows.mid(0, 8))
    lines << QStringLiteral("%1 at x %2..%3 in a viewport %4 wide")
                 .arg(overflow.widget)
                 .arg(overflow.rect.left())
                 .arg(overflow.rect.right() + 1)
                 .arg(overflow.viewportWidth);
  if (overflows.size() > 8) lines << QStringLiteral("… and %1 more").arg(overflows.size() - 8);
  return lines.join(u'\n');
}

// What makes a page wide, for the message of a failed check: visible widgets under root that
// ask for more than `width` pixels while none of their children does.
inline QStringList widthAskers(const QWidget* root, int width) {
  const auto asksTooMuch = [root, width](const QWidget* w) {
    return w->isVisibleTo(root) && (w->minimumSizeHint().width() > width || w->minimumWidth() > width);
  };
  QStringList found;
  for (const QWidget* widget : root->findChildren<QWidget*>()) {
    if (!asksTooMuch(widget)) continue;
    const auto children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (std::none_of(children.begin(), children.end(), asksTooMuch))
      found << QStringLiteral("%1 asks for %2").arg(widgetPath(widget)).arg(widget->minimumSizeHint().width());
  }
  return found;
}

// Item views under root whose delegate or model has no owner: nothing frees it with its screen.
// A view's own empty model (before it was given one), a bare QAbstractItemModel, belongs to Qt.
inline QStringList unownedViewParts(const QWidget* root) {
  QStringList found;
  for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
    if (const QAbstractItemDelegate* delegate = view->itemDelegate(); delegate && !delegate->parent())
      found << widgetPath(view) + QStringLiteral(": delegate ") + QString::fromLatin1(delegate->metaObject()->className());
    const QAbstractItemModel* model = view->model();
    if (model && !model->parent() && model->metaObject() != &QAbstractItemModel::staticMetaObject)
      found << widgetPath(view) + QStringLiteral(": model ") + QString::fromLatin1(model->metaObject()->className());
  }
  return found;
}

// Milliseconds of the GUI thread's own work that `open` costs with the layout passes it starts,
// and that one full paint of the window costs after it. Counted as the thread's processor time,
// not the clock on the wall: a freeze is work on this thread, and a machine busy with other
// processes only stretches the wall clock.
struct ScreenCost {
  qint64 openMs = 0;
  qint64 paintMs = 0;
};

inline qint64 threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

template <typename Open>
ScreenCost openAndPaint(QWidget* window, Open&& open) {
  ScreenCost cost;
  const qint64 start = threadCpuMs();
  std::forward<Open>(open)();
  settleScreen();
  const qint64 opened = threadCpuMs();
  cost.openMs = opened - start;
  window->grab();
  cost.paintMs = threadCpuMs() - opened;
  return cost;
}

}  // namespace corvel::testing
