#pragma once
// The tray icon and the main window's close behaviour: while the tray is ready, closing the
// window only hides it (the first time with a notice), the icon brings it back, and "خروج"
// ends the application. Without a tray the window closes as any other.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>

class QMenu;
class QWidget;

namespace corvel {

// What the tray needs of the desktop, so tests can stand in for it.
class TrayHost : public QObject {
  Q_OBJECT
 public:
  virtual bool isAvailable() const = 0;
  // Shows the icon; false when it could not be shown.
  virtual bool show(const QIcon& icon, const QString& toolTip, QMenu* menu) = 0;
  virtual void remove() = 0;
  // Ends the event loop with the code.
  virtual void exitApplication(int code) = 0;
  // Ends the process at once, for when ending it normally failed.
  virtual void exitProcessNow(int code) = 0;

 signals:
  void activated(QSystemTrayIcon::ActivationReason reason);
};

class SystemTrayHost final : public TrayHost {
  Q_OBJECT
 public:
  ~SystemTrayHost() override;
  bool isAvailable() const override;
  bool show(const QIcon& icon, const QString& toolTip, QMenu* menu) override;
  void remove() override;
  void exitApplication(int code) override;
  [[noreturn]] void exitProcessNow(int code) override;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
};

class DesktopTray : public QObject {
  Q_OBJECT
 public:
  static inline const QString kToolTip = QStringLiteral("كورفيل");
  static inline const QString kIconPath = QStringLiteral(":/assets/tray/app_icon.svg");
  static inline const QString kNoticeTitle = QStringLiteral("كورفيل يعمل في الخلفية");
  static inline const QString kNoticeBody = QStringLiteral("ستصلك الإشعارات. للخروج نهائياً اختر «خروج» من أيقونة البرنامج.");

  // nullptr: the desktop's own tray.
  explicit DesktopTray(std::unique_ptr<TrayHost> host = nullptr, QObject* parent = nullptr);
  ~DesktopTray() override;

  // The one tray of the process, made on first use.
  static DesktopTray& instance();

  // Puts up the icon and takes over the window's close button. Any step that fails leaves
  // everything as it was and the tray not ready; nothing is logged. minimized is accepted
  // from the command line and changes nothing yet: the window opens as usual.
  void setup(QWidget* window, bool minimized);
  bool isReady() const { return ready_; }

  void showWindow();
  void onWindowClose();

  QMenu* menu() const { return menu_.get(); }
  QWidget* window() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void quit();
  void teardown();
  void restoreQuitSetting();

  std::unique_ptr<TrayHost> host_;
  std::unique_ptr<QMenu> menu_;
  QPointer<QWidget> window_;
  bool ready_ = false;
  bool noticeShown_ = false;
  bool filterInstalled_ = false;
  bool quitOnLastWindowClosedBefore_ = true;
  bool quitSettingChanged_ = false;
};

}  // namespace corvel
