#pragma once
// Walking the workspace's screens as a user clicking through the sidebar would: which screens
// there are, the window sizes they must fit, and opening one and waiting until it has loaded. What
// to look for on each is in layout_faults.h.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/workspace_navigator.h"
#include "tests/support/async_test.h"
#include "tests/support/layout_faults.h"
#include "tests/support/widget_driving.h"

namespace corvel::testing {

// The window sizes a screen must fit: the smallest supported, the main window's own, a 1366×768
// laptop's and a full-HD monitor's.
inline const QList<QSize> kWalkedWindowSizes = {QSize(1024, 640), QSize(1280, 800), QSize(1366, 768),
                                               QSize(1920, 1080)};

// Every screen the frame can show, in catalog order after the frame's own pages: those of the list
// that pass the filter (an account's allowed screens, say).
inline QStringList walkedScreens(const std::function<bool(const QString&)>& keep) {
  QStringList ids{QStringLiteral("home"), QStringLiteral("agenda"), QStringLiteral("worksheet"),
                  QStringLiteral("worksheetSetup"), QStringLiteral("library"), QStringLiteral("news")};
  for (const desktop_workspace::ScreenSpec& spec : desktop_workspace::screenCatalog()) ids << spec.id.toString();
  QStringList kept;
  for (const QString& id : ids)
    if (!keep || keep(id)) kept << id;
  return kept;
}

// What shows work in progress in the window, each named by its path of object names: what a
// screen that never stops loading is still waiting for.
inline QStringList workInProgressIn(const QWidget* root) {
  QStringList shown;
  const auto pathOf = [root](const QWidget* widget) {
    QStringList names;
    for (const QWidget* up = widget; up && up != root; up = up->parentWidget())
      if (!up->objectName().isEmpty()) names.prepend(up->objectName());
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" in ") + names.join(QLatin1Char('/'));
  };
  for (const QWidget* busy : busyIndicators(root)) shown << pathOf(busy);
  return shown;
}

// Opens the screen as a sidebar click would and waits (generously: a loaded machine) until the
// frame shows it and nothing in the window is loading any more. `whileLoading` is run at every look
// at the window that finds it still loading: what a screen shows while it waits.
inline void openScreen(desktop_workspace::DesktopWorkspace* frame, const QString& id, int timeoutMs = 20000,
                       const std::function<void()>& whileLoading = {}) {
  frame->navigate(id);
  waitUntil([&] { return frame->navigator().currentPage() == id; }, timeoutMs);
  // The page left goes as the event loop returns, taking what it laid over the window; a test's
  // own event processing never returns there.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settleLayouts();
  try {
    waitUntil(
        [&] {
          if (!showsWorkInProgress(frame->window())) return true;
          if (whileLoading) whileLoading();
          return false;
        },
        timeoutMs);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("still loading: " + workInProgressIn(frame->window()).join(QStringLiteral(", ")).toStdString());
  }
  settleLayouts();
}

// What `look` finds once the window has come to rest. A page may still take a late answer after
// its spinner has gone (the selected record's details, a server list replacing the stored one) and
// lay itself out again; a fault only counts when it is still there after the window has had up to
// `restMs` to settle.
inline QStringList faultsAtRest(const std::function<QStringList()>& look, int restMs = 3000) {
  QStringList faults = look();
  QDeadlineTimer deadline(restMs);
  while (!faults.isEmpty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    settleLayouts();
    faults = look();
  }
  return faults;
}

}  // namespace corvel::testing
