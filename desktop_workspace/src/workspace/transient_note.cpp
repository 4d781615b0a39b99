/*
 * Puts a label directly on the view's window, near its bottom edge, and lets a timer delete it.
 * The public functions share one builder, which returns null for a missing or hidden view, and
 * differ in recolouring the label or clearing earlier ones first. The object name is how earlier
 * notes are found.
 */
#include "desktop_workspace/src/workspace/transient_note.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

QLabel* makeTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration) {
  if (view == nullptr || !view->isVisible()) return nullptr;
  QWidget* window = view->window();
  auto* note = plainTextLabel(text, window);
  note->setObjectName(QString::fromLatin1(transientNoteObjectName));
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  note->setMargin(10);
  note->setAutoFillBackground(true);
  note->setBackgroundRole(QPalette::ToolTipBase);
  note->setForegroundRole(QPalette::ToolTipText);
  note->setAttribute(Qt::WA_TransparentForMouseEvents);

  // A hint of 300 in an 800 wide window stays 300, while a 200 wide window limits the note to 176.
  // The next line keeps the width at least 1.
  const int width = std::min(window->width() - 24, std::max(240, note->sizeHint().width()));
  note->setFixedWidth(std::max(width, 1));
  note->adjustSize();
  note->move((window->width() - note->width()) / 2, std::max(0, window->height() - note->height() - 24));
  note->show();
  note->raise();
  // The note is the timer's context, so nothing fires if the window destroys it earlier.
  QTimer::singleShot(duration, note, &QObject::deleteLater);
  return note;
}

}  // namespace

void showTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration) {
  makeTransientNote(view, text, duration);
}

void showTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration,
                       const QColor& background) {
  QLabel* note = makeTransientNote(view, text, duration);
  if (note == nullptr) return;
  // The builder chose the tooltip roles for ground and text, so replacing those two colours is
  // enough.
  QPalette palette = note->palette();
  palette.setColor(QPalette::ToolTipBase, background);
  palette.setColor(QPalette::ToolTipText, palette.color(QPalette::HighlightedText));
  note->setPalette(palette);
}

void replaceTransientNote(QWidget* view, const QString& text, std::chrono::milliseconds duration) {
  if (view == nullptr || !view->isVisible()) return;
  const auto shown = view->window()->findChildren<QLabel*>(QString::fromLatin1(transientNoteObjectName),
                                                           Qt::FindDirectChildrenOnly);
  for (QLabel* note : shown) {
    // Deletion waits for the event loop, so the old note is hidden now to avoid overlapping the
    // new one.
    note->hide();
    note->setObjectName(QString());  // already on its way out
    note->deleteLater();
  }
  makeTransientNote(view, text, duration);
}

void showTransientError(QWidget* view, const QString& text, std::chrono::milliseconds duration) {
  showTransientNote(view, text, duration, rgba(tokens::failureGround));
}

}  // namespace desktop_workspace
