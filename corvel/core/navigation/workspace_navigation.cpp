/*
 * Wraps a page in a margin-free container and lets widgets below it find the route callbacks by
 * climbing the parent chain, with a default answer when the climb or the callback comes up empty.
 */
#include "corvel/core/navigation/workspace_navigation.h"

#include <QVBoxLayout>

namespace corvel {

WorkspaceNavigation::WorkspaceNavigation(QWidget* page, OpenRoute open, ScreenAccessCheck canOpen, QWidget* parent)
    : QWidget(parent), page_(page), open_(std::move(open)), canOpen_(std::move(canOpen)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Adding the page to the layout reparents it to this wrapper, which is the link nearest climbs.
  if (page_) layout->addWidget(page_);
}

const WorkspaceNavigation* WorkspaceNavigation::nearest(const QWidget* position) {
  for (const QWidget* widget = position; widget; widget = widget->parentWidget()) {
    if (auto* navigation = qobject_cast<const WorkspaceNavigation*>(widget)) return navigation;
  }
  return nullptr;
}

OpenRoute WorkspaceNavigation::of(const QWidget* position) {
  const WorkspaceNavigation* navigation = nearest(position);
  if (!navigation || !navigation->open_) return [](const QString&) {};
  return navigation->open_;
}

bool WorkspaceNavigation::canOpenOf(const QWidget* position, const QString& route) {
  const WorkspaceNavigation* navigation = nearest(position);
  if (!navigation || !navigation->canOpen_) return true;
  // The check sees only the screen id: "cases#12" is asked as "cases".
  return navigation->canOpen_(route.section(QLatin1Char('#'), 0, 0));
}

}  // namespace corvel
