#pragma once
// What of a shown widget nobody can see or read as meant: parts beyond their scroll area's
// viewport (or the window) with no scroll bar to bring them in, scroll areas that stop short of
// the room they were given, text areas of a right-to-left window written from the left, and work
// still in progress. Plain widget inspection, for any test that shows widgets.

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include "desktop_workspace/src/design/spinner.h"

namespace corvel::testing {

// A turning spinner or a progress bar without an end, shown somewhere in the widget.
inline bool showsWorkInProgress(const QWidget* root) {
  for (const auto* spinner : root->findChildren<desktop_workspace::Spinner*>())
    if (spinner->isVisible() && spinner->turning()) return true;
  for (const auto* bar : root->findChildren<QProgressBar*>())
    if (bar->isVisible() && bar->minimum() == 0 && bar->maximum() == 0) return true;
  return false;
}

namespace walk_detail {

inline QString nameOf(const QWidget* widget) {
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) name += QLatin1Char('#') + widget->objectName();
  return name;
}

// The scroll area whose viewport holds the widget, or nullptr when none does below the root.
inline const QAbstractScrollArea* scrollAreaOf(const QWidget* widget, const QWidget* root) {
  for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
    const QWidget* above = up->parentWidget();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(above); area && area->viewport() == up) return area;
  }
  return nullptr;
}

}  // namespace walk_detail

// What of the shown widget lies out of sight: any visible widget that reaches beyond the viewport
// of the scroll area holding it (or beyond the root) sideways, where this application never lets a
// page scroll, or above or below it further than the area's vertical scroll bar can go. One line
// per widget, naming it and its box; a widget inside one already named is not named again. Widgets
// within a few pixels of the edge count as inside (frames and focus rings may touch it).
inline QStringList layoutFaults(const QWidget* root, int tolerance = 2) {
  QStringList faults;
  QSet<const QWidget*> faulty;
  for (const QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->isWindow() || widget->width() <= 0 || widget->height() <= 0) continue;
    bool inFaulty = false;
    for (const QWidget* up = widget->parentWidget(); up && up != root && !inFaulty; up = up->parentWidget())
      inFaulty = faulty.contains(up);
    if (inFaulty) continue;
    const QAbstractScrollArea* area = walk_detail::scrollAreaOf(widget, root);
    const QWidget* box = area ? area->viewport() : root;
    const QRect shown(widget->mapTo(box, QPoint(0, 0)), widget->size());
    QStringList sides;
    // A horizontal scroll bar that can move brings sideways content in (chip rows scroll so), and
    // so do the arrows of an area that shows its content a page at a time ("pagedAcross").
    const QScrollBar* across = area ? area->horizontalScrollBar() : nullptr;
    const bool scrollsAcross =
        across && across->maximum() > 0 &&
        (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || area->property("pagedAcross").toBool());
    if (!scrollsAcross) {
      if (shown.left() < -tolerance) sides << QStringLiteral("left by %1").arg(-shown.left());
      if (shown.right() + 1 > box->width() + tolerance)
        sides << QStringLiteral("right by %1").arg(shown.right() + 1 - box->width());
    }
    const QScrollBar* down = area ? area->verticalScrollBar() : nullptr;
    const bool scrollsDown = down && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int above = scrollsDown ? down->value() : 0;
    const int below = scrollsDown ? down->maximum() - down->value() : 0;
    if (shown.top() + above < -tolerance) sides << QStringLiteral("top by %1").arg(-(shown.top() + above));
    if (shown.bottom() + 1 - below > box->height() + tolerance)
      sides << QStringLiteral("bottom by %1").arg(shown.bottom() + 1 - below - box->height());
    if (sides.isEmpty()) continue;
    faulty.insert(widget);
    faults << QStringLiteral("%1 at %2,%3 %4×%5 in %6 %7×%8: %9")
                  .arg(walk_detail::nameOf(widget))
                  .arg(shown.x())
                  .arg(shown.y())
                  .arg(shown.width())
                  .arg(shown.height())
                  .arg(walk_detail::nameOf(box))
                  .arg(box->width())
                  .arg(box->height())
                  .arg(sides.join(QStringLiteral(", ")));
  }
  return faults;
}

// Scroll areas that make their content scroll inside a box shorter than the room they were given:
// a visible area whose vertical bar can move while the area around it does not scroll and leaves
// more than `slack` pixels free below it. One line per area.
inline QStringList crampedScrollAreas(const QWidget* root, int slack = 64) {
  QStringList faults;
  for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisible() || area->verticalScrollBar()->maximum() <= 0) continue;
    const QAbstractScrollArea* outer = walk_detail::scrollAreaOf(area, root);
    if (outer && outer->verticalScrollBar()->maximum() > 0) continue;
    const QWidget* box = outer ? outer->viewport() : root;
    const int bottom = area->mapTo(box, QPoint(0, area->height())).y();
    if (box->height() - bottom <= slack) continue;
    faults << QStringLiteral("%1 scrolls in %2 px with %3 px free below it in %4")
                  .arg(walk_detail::nameOf(area))
                  .arg(area->height())
                  .arg(box->height() - bottom)
                  .arg(walk_detail::nameOf(box));
  }
  return faults;
}

// Text areas of a right-to-left window whose lines do not start at the right. One line per area.
inline QStringList textAreasWritingFromTheLeft(const QWidget* root) {
  QStringList faults;
  const auto check = [&faults](const QWidget* area, const QTextDocument* document) {
    if (!area->isVisible() || !area->isRightToLeft()) return;
    const Qt::Alignment alignment = document->defaultTextOption().alignment();
    if ((alignment & Qt::AlignRight) && (alignment & Qt::AlignAbsolute)) return;
    faults << walk_detail::nameOf(area) + QStringLiteral(" writes from the left");
  };
  for (const QPlainTextEdit* area : root->findChildren<QPlainTextEdit*>()) check(area, area->document());
  for (const QTextEdit* area : root->findChildren<QTextEdit*>()) check(area, area->document());
  return faults;
}

}  // namespace corvel::testing
