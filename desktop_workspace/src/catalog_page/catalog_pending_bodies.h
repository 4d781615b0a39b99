#pragma once
// The bodies of two catalog screens whose designs are not part of this package yet: each is a
// panel saying the screen is not connected, under the design's own object name, built from exactly
// what the design will be given.

#include <QString>
#include <functional>

class QWidget;

namespace desktop_workspace {

// "conversation-design": the conversation screen in its preview mode.
QWidget* pendingConversationBody(const QString& title, const QString& icon);
// "special-" + id: a custom screen with a page of its own.
QWidget* pendingSpecialBody(const QString& id, const std::function<void(const QString& target)>& navigate);

}  // namespace desktop_workspace
