/*
 * Checks the desktop notification client over real D-Bus traffic, on a bus the tests start
 * themselves. PrivateBus runs a dbus-daemon from a config in a temporary directory; the fixture
 * puts a fake server on one connection and the client on another, then installs the client as the
 * process-wide alerts backend. A show() with a callback ends in a Notify call that the fake
 * records and answers with an id, and clicks and closes travel back as hand-built signals. Calls
 * are asynchronous, so tests wait on recorded calls or backend counters before they assert.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

#include "corvel/core/services/desktop_alerts.h"
#include "tests/support/async_test.h"

using namespace corvel;
using corvel::testing::waitUntil;

namespace {

// A session bus of the test's own, so that no desktop's notification server takes part.
class PrivateBus {
 public:
  // Writes the bus files, starts the daemon and reads the address it prints. A daemon that fails
  // to start leaves the address empty, which callers see through isUp().
  explicit PrivateBus(const QString& activatableService = {}) {
    const QString services = dir_.filePath(QStringLiteral("services"));
    QDir().mkpath(services);
    if (!activatableService.isEmpty()) {
      QFile file(QDir(services).filePath(activatableService + QStringLiteral(".service")));
      file.open(QIODevice::WriteOnly);
      // Activation is asked for by name only; starting it fails, which is the point.
      file.write("[D-BUS Service]\nName=" + activatableService.toUtf8() + "\nExec=/bin/false\n");
    }
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    config.open(QIODevice::WriteOnly);
    // Owning names and sending must be allowed explicitly, or the daemon would refuse the fake
    // server its service name.
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:dir=%1</listen><servicedir>%2</servicedir>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                     .arg(dir_.path(), services)
                     .toUtf8());
    // Closing flushes the text to disk; the daemon reads this path as soon as it starts.
    config.close();
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(5000)) return;
    // An early exit ends the wait too: a daemon that stops without printing leaves readLine()
    // empty, so isUp() stays false.
    waitUntil([this] { return daemon_.canReadLine() || daemon_.state() == QProcess::NotRunning; }, 5000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  // Qt holds connections process-wide by name, so they would outlive this object unless closed
  // here, before the daemon stops.
  ~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished(2000);
  }

  bool isUp() const { return !address_.isEmpty(); }
  // The name is Qt's key for the connection, not a bus name. A key already in use gives back the
  // existing connection, so separate peers need separate names.
  QDBusConnection connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// Plays the notification daemon. The slots are exported under the interface in the class info, so
// their names and argument types form the D-Bus signature and must not drift. QDBusContext lets
// Notify answer with an error.
class FakeNotificationServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString app, icon, title, body;
    uint replaces;
    QStringList actions;
    int timeout;
  };

  QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
  bool refuse = false;
  QList<Call> calls;

 public slots:
  QStringList GetCapabilities() { return capabilities; }
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int timeout) {
    if (refuse) {
      // The error takes the place of the return value, so the 0 below is not sent, and the refused
      // call stays out of calls.
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notifications are off"));
      return 0;
    }
    // Follows the field order of Call, not the parameter order: replaces is second in the call but
    // fifth here.
    calls.append({app, icon, summary, body, replaces, actions, timeout});
    // The first recorded call gives size 1 and id 41, the second 42. The signal tests depend on
    // these numbers.
    return static_cast<uint>(calls.size() + 40);
  }

 signals:
  void ActionInvoked(uint id, const QString& actionKey);
  void NotificationClosed(uint id, uint reason);
};

class DesktopAlertsBusTest : public ::testing::Test {
 protected:
  // The server must own its name before connectTo() runs, because a bus with neither an owner nor
  // an activatable service gives a null backend. Exporting the object before claiming the name
  // means no caller can find the name without it.
  void SetUp() override {
    ASSERT_TRUE(bus.isUp()) << "dbus-daemon did not start";
    serverConnection = bus.connect(QStringLiteral("fake-notification-server"));
    ASSERT_TRUE(serverConnection.registerObject(FreedesktopNotifications::kPath, &server,
                                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(serverConnection.registerService(FreedesktopNotifications::kService));
    client = bus.connect(QStringLiteral("corvel-client"));
    backend = FreedesktopNotifications::connectTo(client);
    ASSERT_NE(backend, nullptr);
    DesktopAlerts::setBackend(backend);
  }
  // The backend is process-wide, so it is cleared before the next test.
  void TearDown() override { DesktopAlerts::setBackend(nullptr); }

  // Sends from the server's connection, so the signal carries the sender that the client accepts.
  void sendSignal(const char* name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotifications::kPath,
                                                     FreedesktopNotifications::kInterface, QString::fromLatin1(name));
    signal.setArguments(arguments);
    serverConnection.send(signal);
  }

  // Declared first and so destroyed last, after the backend and both connection handles.
  PrivateBus bus;
  FakeNotificationServer server;
  QDBusConnection serverConnection{QString()};
  QDBusConnection client{QString()};
  std::shared_ptr<FreedesktopNotifications> backend;
};

TEST_F(DesktopAlertsBusTest, NotifyCarriesTheNoticeAndThePlainBody) {
  DesktopAlerts().show(QStringLiteral("تغيير جديد"), std::nullopt, [] {});
  DesktopAlerts().show(QStringLiteral("جلسة الغد"), QStringLiteral("قضية <5> & أخرى"));
  waitUntil([&] { return server.calls.size() == 2; });
  const auto& first = server.calls[0];
  EXPECT_EQ(first.app, QStringLiteral("كورفيل"));
  EXPECT_EQ(first.title, QStringLiteral("تغيير جديد"));
  EXPECT_EQ(first.body, QString());
  // A callback adds one action, sent as a key and a label, hence two entries; the second notice
  // has no callback and an empty list.
  EXPECT_EQ(first.actions.value(0), QStringLiteral("default"));
  EXPECT_EQ(first.actions.size(), 2);
  EXPECT_EQ(first.replaces, 0u);
  // The fake does not announce body-markup here, so < and & arrive as typed.
  EXPECT_EQ(server.calls[1].body, QStringLiteral("قضية <5> & أخرى"));
  EXPECT_TRUE(server.calls[1].actions.isEmpty());
}

TEST_F(DesktopAlertsBusTest, MarkupIsEscapedOnlyWhereTheServerReadsIt) {
  // Has to come before show(): the fake answers with whatever the list holds when it is asked.
  server.capabilities << QStringLiteral("body-markup");
  DesktopAlerts().show(QStringLiteral("<b>عنوان</b>"), QStringLiteral("<a href='x'>رابط</a> & <i>"));
  waitUntil([&] { return server.calls.size() == 1; });
  // Angle brackets and & become entities while the single quotes stay. The title keeps its tags as
  // plain text.
  EXPECT_EQ(server.calls[0].body, QStringLiteral("&lt;a href='x'&gt;رابط&lt;/a&gt; &amp; &lt;i&gt;"));
  EXPECT_EQ(server.calls[0].title, QStringLiteral("<b>عنوان</b>"));
}

TEST_F(DesktopAlertsBusTest, OnlyTheClickedNoticeActsAndClosedNoticesAreForgotten) {
  QStringList ran;
  DesktopAlerts().show(QStringLiteral("أول"), std::nullopt, [&] { ran << QStringLiteral("first"); });
  DesktopAlerts().show(QStringLiteral("ثان"), std::nullopt, [&] { ran << QStringLiteral("second"); });
  // The client learns an id only from the Notify reply; a signal sent earlier could not be matched
  // to its callback.
  waitUntil([&] { return backend->pendingActions() == 2; });

  // 42 is the second notice, so the first callback must stay silent.
  sendSignal("ActionInvoked", {uint(42), QStringLiteral("default")});
  waitUntil([&] { return !ran.isEmpty(); });
  EXPECT_EQ(ran, QStringList{QStringLiteral("second")});

  // A key other than default must not run the callback of 41. The close then drops that callback,
  // so the later default click on 41 finds nothing.
  sendSignal("ActionInvoked", {uint(41), QStringLiteral("other")});
  sendSignal("NotificationClosed", {uint(41), uint(2)});
  waitUntil([&] { return backend->pendingActions() == 1; });
  sendSignal("ActionInvoked", {uint(41), QStringLiteral("default")});
  // The bus keeps one sender's messages in order, so once this close is handled, the click on 41
  // has been handled as well.
  sendSignal("NotificationClosed", {uint(42), uint(2)});
  waitUntil([&] { return backend->pendingActions() == 0; });
  EXPECT_EQ(ran, QStringList{QStringLiteral("second")});
}

TEST_F(DesktopAlertsBusTest, AnotherSenderCannotClickANotice) {
  bool ran = false;
  DesktopAlerts().show(QStringLiteral("أول"), std::nullopt, [&] { ran = true; });
  waitUntil([&] { return backend->pendingActions() == 1; });
  QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
  // Path, interface, member and id 41 all match a real click; only the sending connection differs.
  QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotifications::kPath, FreedesktopNotifications::kInterface,
                                                   QStringLiteral("ActionInvoked"));
  signal << uint(41) << QStringLiteral("default");
  stranger.send(signal);
  // A round trip through the bus after the stranger's signal: it has been delivered by then.
  DesktopAlerts().show(QStringLiteral("ثان"), std::nullopt, [] {});
  waitUntil([&] { return backend->pendingActions() == 2; });
  EXPECT_FALSE(ran);
}

TEST_F(DesktopAlertsBusTest, AnErrorReplyShowsNothingAndKeepsNothing) {
  server.refuse = true;
  DesktopAlerts().show(QStringLiteral("أول"), std::nullopt, [] {});
  // show() returns while its call is still open. The counter falling to 0 marks the error's
  // arrival, and the callback must be gone by then.
  EXPECT_EQ(backend->callsInFlight(), 1);
  waitUntil([&] { return backend->callsInFlight() == 0; });
  EXPECT_TRUE(server.calls.isEmpty());
  EXPECT_EQ(backend->pendingActions(), 0);
}

TEST(DesktopAlertsWithoutServer, NotReadyAndShowingDoesNothing) {
  PrivateBus bus;
  ASSERT_TRUE(bus.isUp());
  EXPECT_EQ(FreedesktopNotifications::connectTo(bus.connect(QStringLiteral("lonely"))), nullptr);
  // Looking up a name that was never opened gives a disconnected handle, which must also yield no
  // backend.
  EXPECT_EQ(FreedesktopNotifications::connectTo(QDBusConnection(QStringLiteral("never-connected"))), nullptr);
  DesktopAlerts::setBackend(nullptr);
  EXPECT_FALSE(DesktopAlerts::isReady());
  EXPECT_NO_THROW(DesktopAlerts().show(QStringLiteral("لا شيء")));
}

TEST(DesktopAlertsWithoutServer, AnActivatableServerIsReadyAndItsFailureRaisesNothing) {
  // The service file makes the name activatable, so connectTo() gives a backend although nobody
  // owns the name yet. The failure surfaces only once a call tries to start it.
  PrivateBus bus(FreedesktopNotifications::kService);
  ASSERT_TRUE(bus.isUp());
  auto backend = FreedesktopNotifications::connectTo(bus.connect(QStringLiteral("activating")));
  ASSERT_NE(backend, nullptr);
  DesktopAlerts::setBackend(backend);
  bool ran = false;
  DesktopAlerts().show(QStringLiteral("أول"), std::nullopt, [&] { ran = true; });
  // The server cannot start: both calls come back with errors.
  waitUntil([&] { return backend->callsInFlight() == 0; });
  EXPECT_EQ(backend->pendingActions(), 0);
  EXPECT_FALSE(ran);
  // No fixture clears the backend here; the asserts that could leave early all come before it is
  // installed.
  DesktopAlerts::setBackend(nullptr);
}

}  // namespace

#include "desktop_alerts_test.moc"
