#pragma once
// The workspace's wrapper around each application page: it carries the operation that opens a
// route and the check of whether a screen may be opened, so that a page however deep can find
// both by walking up its parents.
//
// A page is built before it is wrapped: it asks at the moment of the action (or in its first
// show event), never in its constructor.

#include <QString>
#include <QWidget>
#include <functional>

namespace corvel {

// Opens a route: a screen id, optionally followed by "#" and a record reference.
using OpenRoute = std::function<void(const QString& route)>;
// Whether the signed-in account may open a screen id.
using ScreenAccessCheck = std::function<bool(const QString& screenId)>;

class WorkspaceNavigation : public QWidget {
  Q_OBJECT
 public:
  // Takes ownership of page. Either callback may be empty.
  WorkspaceNavigation(QWidget* page, OpenRoute open, ScreenAccessCheck canOpen, QWidget* parent = nullptr);

  QWidget* page() const { return page_; }

  // The open operation of the nearest WorkspaceNavigation at or above position; one that does
  // nothing when there is none or it has no open operation.
  static OpenRoute of(const QWidget* position);

  // True when there is no WorkspaceNavigation at or above position, or it has no check;
  // otherwise its answer for the screen id of the route (the text before the first "#").
  static bool canOpenOf(const QWidget* position, const QString& route);

 private:
  static const WorkspaceNavigation* nearest(const QWidget* position);

  QWidget* page_;
  OpenRoute open_;
  ScreenAccessCheck canOpen_;
};

}  // namespace corvel
