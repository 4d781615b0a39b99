/*
 * Drives the tray logic through a fake TrayHost that records exits instead of performing them, and
 * a notification backend that stores each notice with its callback. The tray owns the host, while
 * the fixture keeps a raw pointer to inspect it and to fake clicks. Tests call setup(), then close
 * the window or trigger menu actions, and check the window, the host's records and Qt's
 * application-wide quitOnLastWindowClosed flag. The last test uses the default host instead.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <stdexcept>

#include "corvel/core/services/desktop_alerts.h"
#include "corvel/core/services/desktop_tray.h"

using namespace corvel;

namespace {

class FakeTrayHost : public TrayHost {
 public:
  bool isAvailable() const override { return available; }
  bool show(const QIcon& icon, const QString& toolTip, QMenu* menu) override {
    shownIcon = icon;
    shownToolTip = toolTip;
    shownMenu = menu;
    visible = true;
    return true;
  }
  void remove() override {
    // Throws before visible changes, so the icon still counts as shown.
    if (failRemove) throw std::runtime_error("tray gone");
    visible = false;
  }
  void exitApplication(int code) override { exitCodes << code; }
  void exitProcessNow(int code) override { hardExitCodes << code; }
  // Emitting the inherited signal takes the place of a user's click on the icon.
  void click(QSystemTrayIcon::ActivationReason reason) { emit activated(reason); }

  bool available = true;
  bool failRemove = false;
  bool visible = false;
  QIcon shownIcon;
  QString shownToolTip;
  // QPointer becomes null if the menu is deleted, so it cannot dangle.
  QPointer<QMenu> shownMenu;
  QList<int> exitCodes;
  QList<int> hardExitCodes;
};

class RecordingNotifications : public NotificationBackend {
 public:
  struct Notice {
    QString title, body;
    std::function<void()> onClick;
  };
  void notify(const QString& title, const QString& body, std::function<void()> onClick) override {
    // The callback is stored, not run; a test plays the click later by calling onClick.
    notices.push_back({title, body, std::move(onClick)});
  }
  std::vector<Notice> notices;
};

class DesktopTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopAlerts::setBackend(notifications);
    auto fake = std::make_unique<FakeTrayHost>();
    // Taken before the move below; the pointer is good only while the tray keeps its host.
    host = fake.get();
    tray = std::make_unique<DesktopTray>(std::move(fake));
    window.resize(400, 300);
    window.show();
  }
  void TearDown() override {
    // window is declared after tray and would be destroyed first, so the tray is released here
    // while the window still exists.
    tray.reset();
    DesktopAlerts::setBackend(nullptr);
  }

  // Finds actions by object name, independent of their visible text; an unknown name gives null.
  QAction* action(const char* name) const { return tray->menu()->findChild<QAction*>(QString::fromLatin1(name)); }

  std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
  FakeTrayHost* host = nullptr;
  std::unique_ptr<DesktopTray> tray;
  QWidget window;
};

TEST_F(DesktopTrayTest, ShowsTheIconWithItsMenu) {
  tray->setup(&window, false);
  ASSERT_TRUE(tray->isReady());
  EXPECT_TRUE(host->visible);
  EXPECT_EQ(host->shownToolTip, QStringLiteral("كورفيل"));
  EXPECT_FALSE(host->shownIcon.pixmap(32, 32).isNull());
  ASSERT_EQ(host->shownMenu.data(), tray->menu());
  const QList<QAction*> items = tray->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("فتح كورفيل"));
  EXPECT_EQ(items[0]->objectName(), QStringLiteral("open"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("خروج"));
  EXPECT_EQ(items[2]->objectName(), QStringLiteral("quit"));
  // Must be off while the tray is up, so that the application can go on without a visible window.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(DesktopTrayTest, CloseHidesAndTheFirstCloseSendsOneNotice) {
  tray->setup(&window, false);
  // False means the close was refused; the window is hidden instead.
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(notifications->notices.size(), 1u);
  EXPECT_EQ(notifications->notices[0].title, QStringLiteral("كورفيل يعمل في الخلفية"));
  EXPECT_EQ(notifications->notices[0].body, QStringLiteral("ستصلك الإشعارات. للخروج نهائياً اختر «خروج» من أيقونة البرنامج."));

  notifications->notices[0].onClick();
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
  // The second close hides the window without another notice, so the count stays at 1.
  EXPECT_EQ(notifications->notices.size(), 1u);

  // Only the left button brings the window back; the right one opens the menu by itself.
  host->click(QSystemTrayIcon::Context);
  EXPECT_FALSE(window.isVisible());
  host->click(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window.isVisible());
  window.close();
  action("open")->trigger();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(DesktopTrayTest, NoticeClickRestoresAMinimisedWindow) {
  tray->setup(&window, false);
  window.close();
  // Minimising and then hiding leaves the window in both states at once, and the click has to undo
  // both.
  window.showMinimized();
  window.hide();
  ASSERT_TRUE(window.isMinimized());
  notifications->notices.at(0).onClick();
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(DesktopTrayTest, QuitRemovesTheIconAndExitsWithZero) {
  tray->setup(&window, false);
  action("quit")->trigger();
  EXPECT_FALSE(host->visible);
  // The normal exit is asked for once, with code 0, and the hard exit not at all.
  EXPECT_EQ(host->exitCodes, QList<int>{0});
  EXPECT_TRUE(host->hardExitCodes.isEmpty());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(tray->isReady());
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
  window.show();
  EXPECT_TRUE(window.close());  // the close button works again
  // Neither quitting nor a plain close afterwards counts as hiding to the tray, so no notice goes
  // out.
  EXPECT_TRUE(notifications->notices.empty());
}

TEST_F(DesktopTrayTest, QuitEndsTheProcessWhenAStepFails) {
  tray->setup(&window, false);
  // Makes removing the icon throw during quit. The process exit must still be requested, once and
  // with 0, so failed cleanup cannot keep the application alive.
  host->failRemove = true;
  action("quit")->trigger();
  EXPECT_EQ(host->hardExitCodes, QList<int>{0});
}

TEST_F(DesktopTrayTest, WithoutATrayCloseClosesAsUsual) {
  // Must be set before setup(), which then leaves the window's closing and the quit flag alone.
  host->available = false;
  tray->setup(&window, true);
  EXPECT_FALSE(tray->isReady());
  EXPECT_FALSE(host->visible);
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(notifications->notices.empty());
  // Without a ready tray this does nothing, so the closed window stays closed.
  tray->showWindow();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(DesktopTrayTest, WithoutNotificationsCloseStillHides) {
  // Hiding must not depend on the notice being deliverable.
  DesktopAlerts::setBackend(nullptr);
  tray->setup(&window, false);
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(notifications->notices.empty());
}

// Uses the real default host, so it holds only where Qt finds no system tray, as on the offscreen
// platform.
TEST(SystemTray, OffscreenHasNoTrayAndLeavesTheWindowAlone) {
  QWidget window;
  window.show();
  DesktopTray tray;
  tray.setup(&window, false);
  EXPECT_FALSE(tray.isReady());
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
