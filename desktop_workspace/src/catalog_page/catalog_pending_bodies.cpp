/*
 * Each builder hands its object name and icon to one shared helper, which returns a new StatePanel
 * with a fixed headline and no parent, so the caller has to place it in a layout or give it a
 * parent.
 */
#include "desktop_workspace/src/catalog_page/catalog_pending_bodies.h"

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

namespace {

QWidget* notConnected(const QString& objectName, MaterialIcon icon) {
  auto* panel = new StatePanel(QStringLiteral("هذا القسم لم يُربط بعد"), QString(), {}, icon);
  panel->setObjectName(objectName);
  return panel;
}

}  // namespace

QWidget* pendingConversationBody(const QString& title, const QString& icon) {
  Q_UNUSED(title);
  // A name the icon lookup does not know falls back to autoAwesome.
  return notConnected(QStringLiteral("conversation-design"), materialIconNamed(icon).value_or(icons::autoAwesome));
}

QWidget* pendingSpecialBody(const QString& id, const std::function<void(const QString& target)>& navigate) {
  Q_UNUSED(navigate);
  return notConnected(QStringLiteral("special-") + id, icons::folderOpen);
}

QWidget* pendingDocumentPrepBody(const PickFiles& pickFiles) {
  Q_UNUSED(pickFiles);
  return notConnected(QStringLiteral("document-prep"), icons::pictureAsPdf);
}

}  // namespace desktop_workspace
