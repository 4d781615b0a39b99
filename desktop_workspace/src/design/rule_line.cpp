/*
 * Makes a divider one pixel thick; its colour comes from the style sheet, which finds it by its
 * role property.
 */
#include <QFrame>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

QFrame* ruleLine(Qt::Orientation orientation, QWidget* parent) {
  auto* rule = new QFrame(parent);
  rule->setProperty("role", QStringLiteral("rule"));
  if (orientation == Qt::Horizontal)
    rule->setFixedHeight(1);
  else
    rule->setFixedWidth(1);
  return rule;
}

}  // namespace desktop_workspace
