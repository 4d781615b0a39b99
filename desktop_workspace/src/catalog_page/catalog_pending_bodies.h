#pragma once
// The bodies of three catalog screens whose designs are not part of this package yet: each is a
// panel saying the screen is not connected, under the design's own object name, built from exactly
// what the design will be given.

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "desktop_workspace/src/contracts/picked_file.h"

class QWidget;

namespace desktop_workspace {

using PickFiles = std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)>;

// "conversation-design": the conversation screen in its preview mode.
QWidget* pendingConversationBody(const QString& title, const QString& icon);
// "special-" + id: a custom screen with a page of its own.
QWidget* pendingSpecialBody(const QString& id, const std::function<void(const QString& target)>& navigate);
// "document-prep": the preparation of files for the government portal.
QWidget* pendingDocumentPrepBody(const PickFiles& pickFiles);

}  // namespace desktop_workspace
