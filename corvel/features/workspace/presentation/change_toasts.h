#pragma once
// The change watch's announcements as desktop toasts; a click brings the window back and opens
// the notifications page or the activity log, when the workspace is still there to open it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

#include "corvel/features/workspace/data/change_watch_data_source.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace corvel {

class DesktopAlerts;

struct ChangeToastTarget {
  // The workspace screen; once it is gone a click only brings the window back.
  QPointer<QObject> screen;
  // The screen's own navigation requests; a closed (deleted) stream opens nothing.
  QPointer<desktop_workspace::TextStream> navigationRequests;
  // Asked at click time, only while the screen is there.
  std::function<QSet<QString>()> allowedScreens;
  // Restores, shows and focuses the main window; empty: the tray's.
  std::function<void()> showWindow;
};

inline constexpr int kMaxChangeToasts = 3;

// Up to three changes each get a toast; more give the two lowest ids and a summary toast.
void announceChanges(const QList<WatchedChange>& changes, const DesktopAlerts& alerts, const ChangeToastTarget& target);

// What a click on a toast does.
void openFromAlert(const QString& screenId, const ChangeToastTarget& target);

}  // namespace corvel
