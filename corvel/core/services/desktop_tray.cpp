/*
 * Keeps the application running behind a tray icon after its window is closed. DesktopTray holds
 * the logic and reaches the desktop through a TrayHost. setup takes its steps in order and records
 * the ones that need undoing, so teardown can reverse a partial setup. While ready_ is set,
 * eventFilter turns a close into a hide; quit clears it first so that its own close goes through.
 */
#include "corvel/core/services/desktop_tray.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QWidget>
#include <cstdlib>

#include "corvel/core/services/desktop_alerts.h"

namespace corvel {

SystemTrayHost::~SystemTrayHost() = default;

bool SystemTrayHost::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool SystemTrayHost::show(const QIcon& icon, const QString& toolTip, QMenu* menu) {
  icon_ = std::make_unique<QSystemTrayIcon>(icon);
  icon_->setToolTip(toolTip);
  icon_->setContextMenu(menu);
  connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayHost::activated);
  icon_->show();
  return icon_->isVisible();
}

void SystemTrayHost::remove() {
  if (!icon_) return;
  icon_->hide();
  // Removal can start from a menu action or a signal of the icon, so deletion waits for the event
  // loop. Releasing the pointer also makes a second remove a no-op.
  icon_.release()->deleteLater();
}

void SystemTrayHost::exitApplication(int code) { QCoreApplication::exit(code); }

// Skips static destructors and atexit handlers, so nothing there can hold up the exit.
void SystemTrayHost::exitProcessNow(int code) { std::_Exit(code); }

DesktopTray::DesktopTray(std::unique_ptr<TrayHost> host, QObject* parent)
    : QObject(parent), host_(host ? std::move(host) : std::make_unique<SystemTrayHost>()) {
  connect(host_.get(), &TrayHost::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A right click opens the menu by itself; only the left button brings the window.
    if (reason == QSystemTrayIcon::Trigger) showWindow();
  });
}

DesktopTray::~DesktopTray() { teardown(); }

DesktopTray& DesktopTray::instance() {
  // The application object owns the tray and deletes it; the QPointer then reads null instead of
  // dangling.
  static QPointer<DesktopTray> tray;
  if (!tray) tray = new DesktopTray(nullptr, qApp);
  return *tray;
}

void DesktopTray::setup(QWidget* window, bool /*minimized*/) {
  // A second run would save the already changed quit setting as the one to restore.
  if (ready_) return;
  try {
    if (window == nullptr || !host_->isAvailable()) return;
    window_ = window;

    const QIcon icon(kIconPath);
    // QIcon does not report a file it cannot load, so a rendered pixmap is tested instead.
    if (icon.pixmap(32, 32).isNull()) return teardown();

    menu_ = std::make_unique<QMenu>();
    menu_->setLayoutDirection(Qt::RightToLeft);
    QAction* open = menu_->addAction(QStringLiteral("فتح كورفيل"));
    open->setObjectName(QStringLiteral("open"));
    menu_->addSeparator();
    QAction* quitAction = menu_->addAction(QStringLiteral("خروج"));
    quitAction->setObjectName(QStringLiteral("quit"));
    connect(open, &QAction::triggered, this, &DesktopTray::showWindow);
    connect(quitAction, &QAction::triggered, this, &DesktopTray::quit);

    // The window is touched only after the icon is visible; otherwise it could be hidden with no
    // way back.
    if (!host_->show(icon, kToolTip, menu_.get())) return teardown();

    window->installEventFilter(this);
    filterInstalled_ = true;
    // A hidden main window must not end the application when some dialog closes.
    quitOnLastWindowClosedBefore_ = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    quitSettingChanged_ = true;
    ready_ = true;
  } catch (...) {
    teardown();
  }
}

void DesktopTray::teardown() {
  ready_ = false;
  try {
    if (window_ && filterInstalled_) window_->removeEventFilter(this);
    filterInstalled_ = false;
    restoreQuitSetting();
    host_->remove();
  } catch (...) {
  }
  // The menu may be removed from inside one of its own actions ("خروج").
  if (menu_) menu_.release()->deleteLater();
}

void DesktopTray::restoreQuitSetting() {
  // The flag limits this to one restore per change, so a repeated teardown does not overwrite a
  // later setting.
  if (!quitSettingChanged_) return;
  quitSettingChanged_ = false;
  QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosedBefore_);
}

bool DesktopTray::eventFilter(QObject* watched, QEvent* event) {
  if (ready_ && watched == window_ && event->type() == QEvent::Close) {
    // An ignored close event tells Qt to keep the window open, and returning true keeps the event
    // from the window itself.
    event->ignore();
    onWindowClose();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void DesktopTray::showWindow() {
  if (!ready_ || !window_) return;
  try {
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    // Wayland lets a window take the focus only when the desktop agrees: this is a request.
    window_->activateWindow();
  } catch (...) {
  }
}

void DesktopTray::onWindowClose() {
  if (!ready_ || !window_) return;
  window_->hide();
  if (noticeShown_) return;
  noticeShown_ = true;
  // The notice may be clicked long after this call, when the tray may already be gone.
  QPointer<DesktopTray> self(this);
  DesktopAlerts().show(kNoticeTitle, kNoticeBody, [self] {
    if (self) self->showWindow();
  });
}

void DesktopTray::quit() {
  // Unlike the quiet clean-up, a failing step here ends the process: "خروج" always exits.
  try {
    QPointer<QWidget> window = window_;
    // Must come before window->close(), or eventFilter would hide the window instead.
    ready_ = false;
    host_->remove();
    if (window && filterInstalled_) window->removeEventFilter(this);
    filterInstalled_ = false;
    restoreQuitSetting();
    if (window) window->close();
    // Closing the window may not end the event loop, for example when another window is still
    // open.
    host_->exitApplication(0);
  } catch (...) {
    host_->exitProcessNow(0);
  }
}

}  // namespace corvel
