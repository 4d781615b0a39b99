/*
 * Turns a batch of changes into a small number of toasts, each carrying a click action that holds
 * its own copy of the target. A click first brings the window back, then asks the workspace screen
 * for its page if that screen still exists and allows it.
 */
#include "corvel/features/workspace/presentation/change_toasts.h"

#include <QWidget>  // the tray's header needs the complete type

#include "corvel/core/services/desktop_alerts.h"
#include "corvel/core/services/desktop_tray.h"

namespace corvel {

namespace {
const QString kNotificationsScreen = QStringLiteral("notifications");
const QString kActivityScreen = QStringLiteral("activity");
}  // namespace

void openFromAlert(const QString& screenId, const ChangeToastTarget& target) {
  if (target.showWindow) {
    target.showWindow();
  } else {
    DesktopTray::instance().showWindow();
  }
  // The window is already up by now, so a screen that has gone costs only the navigation.
  if (!target.screen || !target.navigationRequests || !target.allowedScreens) return;
  if (!target.allowedScreens().contains(screenId)) return;
  target.navigationRequests->add(screenId);
}

void announceChanges(const QList<WatchedChange>& changes, const DesktopAlerts& alerts, const ChangeToastTarget& target) {
  // The summary takes one of the three places: 3 changes give 3 toasts, while 5 give 2 toasts and
  // a summary counting the other 3.
  const qsizetype shown = changes.size() <= kMaxChangeToasts ? changes.size() : kMaxChangeToasts - 1;
  for (qsizetype i = 0; i < shown; ++i) {
    const WatchedChange& change = changes.at(i);
    const QString screen =
        change.source == ChangeWatchDataSource::kSourceActivity ? kActivityScreen : kNotificationsScreen;
    // The captures are copies because a click can come long after this function has returned.
    alerts.show(change.title, change.body.value_or(QString()), [screen, target] { openFromAlert(screen, target); });
  }
  const qsizetype leftOut = changes.size() - shown;
  if (leftOut > 0) {
    alerts.show(DesktopAlerts::kAppName,
                QStringLiteral("و") + QString::number(leftOut) +
                    QStringLiteral(" تحديثات أخرى — افتح الإشعارات أو سجل النشاط"),
                [target] { openFromAlert(kNotificationsScreen, target); });
  }
}

}  // namespace corvel
