#pragma once
// A short message shown over the bottom of a view's window that goes away on its own.

#include <QString>
#include <chrono>

class QColor;
class QWidget;

namespace desktop_workspace {

inline constexpr const char* transientNoteObjectName = "transientNote";

// Shows the text over the window of the view for the given time; nothing when the view is not
// shown. The note is owned by the window and vanishes with it.
void showTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration);
// The same on the given background, in the text colour of highlighted items.
void showTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration,
                       const QColor& background);
// Hides the message the view's window shows now, then shows the text as showTransientNote does.
void replaceTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration);
// The same on the red ground of a failure (0xFFC63333).
void showTransientError(QWidget* view, const QString& text, std::chrono::milliseconds duration);

}  // namespace desktop_workspace
