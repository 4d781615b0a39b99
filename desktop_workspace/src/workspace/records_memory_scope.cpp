/*
 * Attaches shared page memory to a widget as a child object. Lookup climbs the parents and checks
 * direct children only, so the nearest carrier wins.
 */
#include "desktop_workspace/src/workspace/records_memory_scope.h"

#include <QWidget>

namespace desktop_workspace {

RecordsMemoryScope::RecordsMemoryScope(std::shared_ptr<PageMemory> memory, QWidget* carrier)
    : QObject(carrier), memory_(std::move(memory)) {
  Q_ASSERT(memory_ != nullptr);
  setObjectName(QStringLiteral("recordsMemoryScope"));
}

RecordsMemoryScope* RecordsMemoryScope::maybeOf(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* scope = at->findChild<RecordsMemoryScope*>(QString(), Qt::FindDirectChildrenOnly)) return scope;
  }
  return nullptr;
}

}  // namespace desktop_workspace
