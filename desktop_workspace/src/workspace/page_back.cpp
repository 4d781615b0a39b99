/*
 * Attaches a back handler to a widget as a child object and finds it by climbing from a page
 * through its parents, so the nearest carrier wins.
 */
#include "desktop_workspace/src/workspace/page_back.h"

#include <QWidget>

namespace desktop_workspace {

PageBackScope::PageBackScope(PageBackHandler* handler, QWidget* carrier) : QObject(carrier), handler_(handler) {
  Q_ASSERT(handler != nullptr);
  setObjectName(QStringLiteral("pageBackScope"));
}

PageBackHandler* PageBackScope::maybeOf(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* scope = at->findChild<PageBackScope*>(QString(), Qt::FindDirectChildrenOnly)) return &scope->handler();
  }
  return nullptr;
}

}  // namespace desktop_workspace
