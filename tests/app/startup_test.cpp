/*
 * Runs Startup with stages made up by the test and with its default ones, then checks the window,
 * the order of the stages and the log left in a temporary support folder. run() goes through the
 * stages within the call and returns whether the start succeeded, while start() returns before the
 * first stage, so tests of start() turn the event loop until ran() holds. The secure store, log,
 * database and settings are shared by the process, so the fixture resets them on both sides of a
 * test. Tests without the fixture do their own resetting.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QRegularExpression>

#include "corvel/app/startup.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/config/app_config.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "tests/support/async_test.h"
#include "tests/support/memory_secure_store.h"
#include "corvel/core/services/desktop_tray.h"
#include "corvel/core/services/startup_log.h"
#include "corvel/core/utils/clock.h"
#include "corvel/features/settings/domain/display_settings_use_cases.h"
#include "tests/support/temp_support_dir.h"

using namespace corvel;

namespace {

// A missing file gives empty text just as an empty one does, so tests that expect nothing logged
// needn't care whether the file was created.
QString readLog(const corvel::testing::TempSupportDir& dir) {
  QFile file(dir.filePath(QStringLiteral("logs/startup.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Without the failure screen's label this gives a marker text, so a check fails with a readable
// message instead of a null pointer.
QString shownPath(const Startup& startup) {
  auto* label = startup.window()->findChild<QLabel*>(QStringLiteral("startupFailedPath"));
  return label ? label->text() : QStringLiteral("<none>");
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default start restores the session: from memory it ends within the start, where the
    // system keychain would answer in a later test and sign that test's session out.
    setSecureStore(std::make_shared<corvel::testing::MemorySecureStore>());
    StartupLog::resetForTesting();
    DbManager::resetForTesting();
    AppConfig::setSettingsForTesting(std::nullopt);
  }
  // Undoes the same four things as SetUp, so that later tests in this process, also those without
  // this fixture, don't inherit them.
  void TearDown() override {
    setSecureStore(nullptr);
    StartupLog::resetForTesting();
    DbManager::resetForTesting();
    AppConfig::setSettingsForTesting(std::nullopt);
  }
  // What a start began (the session restore) ends within its test.
  static void settleSessionRestore() {
    // Needs a start whose dependencies stage has filled the registry, so it suits just the tests
    // that run the default steps successfully.
    const std::shared_ptr<AuthCubit> session = di::Registry::instance().get<AuthCubit>();
    corvel::testing::waitUntil([&] { return !std::holds_alternative<AuthChecking>(session->state()); });
    // Delivers what the change of state has queued, while the window and the support folder still
    // exist.
    QCoreApplication::processEvents();
  }

  // A member, so the folder exists before SetUp runs and goes away after TearDown; the resets
  // never run without it.
  corvel::testing::TempSupportDir support;
};

// A type of its own, so its name can be looked for in the log. It sits in an unnamed namespace,
// whose printed form differs between compilers, so tests look for the end of the name, "Failing:
// ", and not the qualified one.
struct Failing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

TEST(StartupLogEntry, KeepsTheFirstTwelveStackLines) {
  QDateTime time(QDate(2026, 12, 14), QTime(9, 5, 3, 120));
  QStringList thirty;
  for (int i = 1; i <= 30; ++i) thirty << QStringLiteral("frame %1").arg(i);

  ErrorInfo error{QStringLiteral("corvel::StateError"), QStringLiteral("boom"), thirty.join(QLatin1Char('\n'))};
  // Thirty frames go in and frames 1 to 12 come out; the entry then ends with an empty line that
  // sets it apart from the next.
  QStringList twelve = thirty.mid(0, 12);
  EXPECT_EQ(StartupLog::formatEntry(time, QStringLiteral("database"), error),
            QStringLiteral("[2026-12-14T09:05:03.120] database: corvel::StateError: boom\n") +
                twelve.join(QLatin1Char('\n')) + QStringLiteral("\n\n"));

  // Fewer lines than the limit are kept as they are, without padding.
  error.stackTrace = QStringLiteral("a\nb\nc");
  EXPECT_TRUE(StartupLog::formatEntry(time, QStringLiteral("tray"), error).endsWith(QStringLiteral(": boom\na\nb\nc\n\n")));

  // An empty stack still takes up its line, hence three line ends: one after the message, one for
  // the stack and one for the separating line.
  error.stackTrace.clear();
  EXPECT_EQ(StartupLog::formatEntry(time, QStringLiteral("uncaught"), error),
            QStringLiteral("[2026-12-14T09:05:03.120] uncaught: corvel::StateError: boom\n\n\n"));
}

// Width and height are limited separately: 1366 by 728 keeps the full width of 1280 and loses
// height alone.
TEST(StartupWindowSize, OpensAt1280By800WithinTheAvailableArea) {
  EXPECT_EQ(startupWindowSize(QSize(1920, 1040)), QSize(1280, 800));
  EXPECT_EQ(startupWindowSize(QSize(1366, 728)), QSize(1280, 728)) << "a laptop under its task bar";
  EXPECT_EQ(startupWindowSize(QSize(1024, 600)), QSize(1024, 600));
  // A default QSize is -1 by -1; used as a limit it would give a negative window, so an invalid
  // size has to count as no limit.
  EXPECT_EQ(startupWindowSize(QSize()), QSize(1280, 800)) << "a screen that tells nothing";
}

// The alerts stage throws and the stages after it still run, which is what sets it apart from the
// required stages tested below.
TEST_F(StartupTest, StagesRunInOrderAndOptionalFailuresAreLoggedUnderTheirName) {
  std::vector<QString> order;
  Startup::Steps steps;
  steps.database = [&] { order.push_back(QStringLiteral("database")); };
  steps.alerts = [&] {
    order.push_back(QStringLiteral("alerts"));
    throw Failing("no notifications here");
  };
  // Both start with the value that would fail the checks below, so a pass shows that the tray
  // stage was called with the flag and the window.
  bool minimizedSeen = false;
  QWidget* trayWindow = nullptr;
  steps.tray = [&](QWidget* window, bool minimized) {
    order.push_back(QStringLiteral("tray"));
    minimizedSeen = minimized;
    trayWindow = window;
  };
  // Returning null is allowed here: the start succeeds and the window still holds a CorvelApp.
  steps.dependencies = [&]() -> AuthStateHolder* {
    order.push_back(QStringLiteral("dependencies"));
    return nullptr;
  };
  Startup startup(steps);
  EXPECT_TRUE(startup.run({QStringLiteral("corvel"), QStringLiteral("--minimized")}));
  EXPECT_EQ(order, (std::vector<QString>{"database", "alerts", "tray", "dependencies"}));
  EXPECT_TRUE(minimizedSeen);
  ASSERT_NE(trayWindow, nullptr);
  EXPECT_EQ(trayWindow, startup.window());  // the tray keeps the window the application is shown in
  EXPECT_FALSE(startup.failed());
  EXPECT_NE(startup.window()->findChild<CorvelApp*>(), nullptr);
  // The offscreen screen is smaller than the window would like to be.
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(available.contains(startup.window()->frameGeometry())) << "within the screen, frame and all";

  QString log = readLog(support);
  // An entry starts with a bracketed time at the beginning of a line. With the multiline option ^
  // matches at every line, so this counts entries and not stack lines; the one found is that of
  // alerts.
  EXPECT_EQ(log.count(QRegularExpression(QStringLiteral("^\\[[^\\]]+\\] "), QRegularExpression::MultilineOption)), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("] alerts: ")));
  EXPECT_TRUE(log.contains(QStringLiteral("Failing: no notifications here\n")));
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
 public:
  // The widget becomes the parent, so the counter is deleted along with it and must be created
  // with new.
  explicit PaintCount(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    // Returning false passes the event on, so the watched widget still paints.
    return false;
  }
  int count = 0;
};

TEST_F(StartupTest, StartPaintsTheWaitingFrameBeforeTheStagesAndThenShowsTheRootView) {
  std::vector<QString> order;
  // The counter dies with the shell it watches, which the root view replaces; the QPointer then
  // reads as null instead of dangling.
  QPointer<PaintCount> paints;
  bool waitingShownAtDatabase = false;
  int paintsAtDatabase = 0;
  // The database stage has to look at the window, but the Startup is built from the steps and
  // doesn't exist yet. The pointer is filled in before start(), ahead of any stage.
  Startup* running = nullptr;
  Startup::Steps steps;
  steps.database = [&] {
    order.push_back(QStringLiteral("database"));
    waitingShownAtDatabase = running->window()->isVisible() &&
                             running->window()->findChild<QWidget*>(QStringLiteral("waitingPage")) != nullptr;
    // Gives -1 if there is no counter, to tell that case from a window that hasn't painted, which
    // gives 0.
    paintsAtDatabase = paints ? paints->count : -1;
  };
  steps.alerts = [&] { order.push_back(QStringLiteral("alerts")); };
  steps.tray = [&](QWidget*, bool) { order.push_back(QStringLiteral("tray")); };
  steps.dependencies = [&]() -> AuthStateHolder* {
    order.push_back(QStringLiteral("dependencies"));
    return nullptr;
  };
  Startup startup(steps);
  running = &startup;
  startup.start({QStringLiteral("corvel")});

  EXPECT_TRUE(order.empty()) << "no stage runs before the window was painted";
  EXPECT_TRUE(startup.window()->isVisible());
  EXPECT_EQ(startup.window()->windowTitle(), QStringLiteral("كورفيل"));
  auto* shell = startup.window()->findChild<SignedOutShell*>();
  ASSERT_NE(shell, nullptr);
  auto* waiting = shell->findChild<QWidget*>(QStringLiteral("waitingSpinner"));
  ASSERT_NE(waiting, nullptr);
  // Installed after start() has built the shell and before the event loop turns again, so the
  // first paint delivered by the loop is counted.
  paints = new PaintCount(shell);

  // Turns the event loop, in which first the paint and then the stages take place.
  corvel::testing::waitUntil([&] { return startup.ran(); });
  EXPECT_EQ(order, (std::vector<QString>{"database", "alerts", "tray", "dependencies"}));
  EXPECT_TRUE(waitingShownAtDatabase);
  EXPECT_GT(paintsAtDatabase, 0) << "the stages ran before the first paint";
  EXPECT_FALSE(startup.failed());
  auto* root = startup.window()->findChild<CorvelApp*>();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->findChild<QWidget*>(QStringLiteral("waitingSpinner")), nullptr)
      << "the root view goes on with the same frame while the session is restored";
  EXPECT_TRUE(readLog(support).isEmpty());
}

// The same failure as in the run() test below, but reached after the waiting frame was shown, so
// it also checks that the frame is gone and the window still visible.
TEST_F(StartupTest, StartWithAFailingRequiredStageReplacesTheWaitingFrameByTheFailureScreen) {
  bool laterRan = false;
  Startup::Steps steps;
  steps.database = [] { throw Failing("disk gone"); };
  steps.dependencies = [&]() -> AuthStateHolder* {
    laterRan = true;
    return nullptr;
  };
  Startup startup(steps);
  startup.start({});
  corvel::testing::waitUntil([&] { return startup.ran(); });
  EXPECT_TRUE(startup.failed());
  EXPECT_FALSE(laterRan);
  // Neither the waiting page nor the root view may remain beneath the failure screen.
  EXPECT_EQ(startup.window()->findChild<QWidget*>(QStringLiteral("waitingPage")), nullptr);
  EXPECT_EQ(startup.window()->findChild<CorvelApp*>(), nullptr);
  auto* title = startup.window()->findChild<QLabel*>(QStringLiteral("startupFailedTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(startup.window()->isVisible());
  EXPECT_TRUE(shownPath(startup).contains(support.filePath(QStringLiteral("logs/startup.log"))));
  const QString log = readLog(support);
  EXPECT_TRUE(log.contains(QStringLiteral("] database: ")));
  EXPECT_TRUE(log.contains(QStringLiteral("Failing: disk gone\n")));
}

// All the later stages set the same flag, so one check covers the three of them.
TEST_F(StartupTest, RequiredFailureShowsTheFailureScreenAndStopsLaterStages) {
  bool laterRan = false;
  Startup::Steps steps;
  steps.database = [] { throw Failing("disk gone"); };
  steps.alerts = [&] { laterRan = true; };
  steps.tray = [&](QWidget*, bool) { laterRan = true; };
  steps.dependencies = [&]() -> AuthStateHolder* {
    laterRan = true;
    return nullptr;
  };
  Startup startup(steps);
  EXPECT_FALSE(startup.run({}));
  EXPECT_TRUE(startup.failed());
  EXPECT_FALSE(laterRan);
  EXPECT_EQ(startup.window()->findChild<CorvelApp*>(), nullptr);
  auto* title = startup.window()->findChild<QLabel*>(QStringLiteral("startupFailedTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("تعذّر تشغيل البرنامج"));
  // The user is shown the full path of the log, so the text has to name the file in this test's
  // folder.
  EXPECT_TRUE(shownPath(startup).contains(support.filePath(QStringLiteral("logs/startup.log"))));
  EXPECT_TRUE(readLog(support).contains(QStringLiteral("] database: ")));
}

TEST_F(StartupTest, DependenciesFailureIsLoggedUnderItsStage) {
  // Just the dependencies step is set, and the run still reaches it: steps left unset don't fail a
  // start.
  Startup::Steps steps;
  steps.dependencies = []() -> AuthStateHolder* { throw Failing("registry"); };
  Startup startup(steps);
  EXPECT_FALSE(startup.run({}));
  EXPECT_TRUE(readLog(support).contains(QStringLiteral("] dependencies: ")));
}

TEST_F(StartupTest, DatabasesFolderBlockedByAFileFailsTheDatabaseStageAndRunsAppend) {
  // A plain file takes the name of the folder the database stage needs, so creating the folder
  // fails without any change of permissions.
  QFile blocker(support.filePath(QStringLiteral("databases")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  // The database manager is reset before each run, so the second run tries to open it afresh and
  // fails as well. The log file is kept between the runs, so it must hold one entry after the
  // first and two after the second.
  for (int run = 1; run <= 2; ++run) {
    DbManager::resetForTesting();
    Startup startup(Startup::defaultSteps());
    EXPECT_FALSE(startup.run({}));
    EXPECT_TRUE(shownPath(startup).contains(QStringLiteral("startup.log")));
    QString log = readLog(support);
    // Asks for a time with milliseconds, the stage name, an error type that may carry a namespace,
    // and a message that isn't empty.
    static const QRegularExpression entry(
        QStringLiteral(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\] database: [\w:]+: .+\n)"),
        QRegularExpression::MultilineOption);
    EXPECT_EQ(log.count(entry), run) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("\n\n")));
  }
}

TEST_F(StartupTest, UnacceptedApiAddressFailsTheDatabaseStage) {
  ApiSettings settings = ApiSettings::builtIn();
  // Takes the first accepted host, so it isn't an unknown host that gets the address refused.
  settings.baseUrl = QStringLiteral("http://") + settings.acceptedHosts.value(0) + QStringLiteral("/api");
  AppConfig::setSettingsForTesting(settings);
  Startup startup(Startup::defaultSteps());
  EXPECT_FALSE(startup.run({}));
  QString log = readLog(support);
  EXPECT_TRUE(log.contains(QStringLiteral("] database: ")));
  EXPECT_TRUE(log.contains(QStringLiteral("عنوان خادم غير معتمد: ") + settings.baseUrl));
  // The address is checked before anything is created on disk, so a refused one leaves no folder
  // behind.
  EXPECT_FALSE(QDir(support.filePath(QStringLiteral("databases"))).exists());
}

// The folder is named after the host, so databases belonging to different servers stay apart.
TEST_F(StartupTest, DefaultStartOpensTheGlobalDatabaseUnderTheApiHost) {
  Startup startup(Startup::defaultSteps());
  EXPECT_TRUE(startup.run({}));
  const QString host = AppConfig::apiUri().host();
  EXPECT_TRUE(QFile::exists(support.filePath(QStringLiteral("databases/") + host + QStringLiteral("/global.db"))));
  EXPECT_TRUE(readLog(support).isEmpty());
  // The default dependencies stage starts restoring the session in the background; left running,
  // it would reach into the next test.
  settleSessionRestore();
}

TEST_F(StartupTest, DefaultStartLoadsTheStoredDisplayPreferencesBeforeTheFirstView) {
  DbManager::initGlobal();
  Json stored = Json::object();
  stored["dark_mode"] = true;
  stored["text_scale"] = 1.1;
  LocalKeyValueStorage::save(QStringLiteral("desktop_display_preferences"), stored);
  // Forgets the open database after saving, so the start has to open it again and the values
  // checked below come from disk, not from memory.
  DbManager::resetForTesting();

  Startup startup(Startup::defaultSteps());
  ASSERT_TRUE(startup.run({}));
  // Asked for right after run(), with no event loop in between, so the preferences must have been
  // loaded during the start itself.
  const auto display = di::Registry::instance().get<DisplaySettingsUseCases>();
  EXPECT_TRUE(display->darkMode());
  EXPECT_DOUBLE_EQ(display->textScale(), 1.1);
  settleSessionRestore();
}

// Relies on the test environment having no system tray. The tray is then not ready, which counts
// as normal: nothing is logged, and closing the window really closes it instead of leaving it to a
// tray icon.
TEST_F(StartupTest, WithoutATrayHostTheWindowClosesAndNothingIsLogged) {
  Startup startup(Startup::defaultSteps());
  ASSERT_TRUE(startup.run({QStringLiteral("corvel"), QStringLiteral("--minimized")}));
  EXPECT_FALSE(DesktopTray::instance().isReady());
  EXPECT_TRUE(startup.window()->isVisible());  // the flag changes nothing yet
  EXPECT_TRUE(startup.window()->close());
  EXPECT_FALSE(startup.window()->isVisible());
  EXPECT_TRUE(readLog(support).isEmpty());
  settleSessionRestore();
}

// Stands outside the fixture because the fixture's temporary folder would provide the very support
// folder that has to be absent here.
TEST(StartupWithoutSupportDir, ShowsNotAvailableAndWritesNoLog) {
  StartupLog::resetForTesting();
  // A null QString says that there is no support folder, whereas the std::nullopt at the end lifts
  // the override. Without that last step later tests in this process would have no folder either.
  app_paths::overrideSupportDir(QString());
  Startup::Steps steps;
  steps.database = [] { throw Failing("no folder"); };
  Startup startup(steps);
  EXPECT_FALSE(startup.run({}));
  EXPECT_EQ(shownPath(startup), QStringLiteral("غير متاح"));
  // With no folder there is no path for the log, so the failure is shown on screen and written
  // nowhere.
  EXPECT_FALSE(StartupLog::path().has_value());
  app_paths::overrideSupportDir(std::nullopt);
  StartupLog::resetForTesting();
}

TEST(StartupHooks, DetachedTaskErrorsAreLoggedAsUncaught) {
  // Declared first, so the folder is in place when the error is logged and still there for the
  // last reset.
  corvel::testing::TempSupportDir support;
  StartupLog::resetForTesting();
  // Has to come before the report, since the hooks are what leads an uncaught task error to the
  // startup log.
  installErrorHooks();
  // Hands the error over directly, without a real detached task, so the entry can be read on the
  // next line without waiting.
  async::reportUncaught(std::make_exception_ptr(Failing("late")));
  EXPECT_TRUE(readLog(support).contains(QStringLiteral("] uncaught: ")));
  StartupLog::resetForTesting();
}
