#include "corvel/app/startup.h"

#include "corvel/features/auth/presentation/widgets/login_screen.h"

#include <QEvent>
#include <QFont>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/config/app_config.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/app/di/injection.h"
#include "corvel/app/di/refused_writes.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/desktop_alerts.h"
#include "corvel/core/services/desktop_tray.h"
#include "corvel/core/services/startup_log.h"
#include "corvel/core/utils/image_download.h"
#include "corvel/app/feature_pages.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/client_portal/presentation/client_portal_screen.h"
#include "corvel/features/settings/domain/display_settings_use_cases.h"
#include "corvel/features/workspace/presentation/workspace_screen.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace corvel {
namespace {
QtMessageHandler previousMessageHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;
bool inFrameworkHook = false;

void frameworkMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousMessageHandler) previousMessageHandler(type, context, message);
  if ((type != QtCriticalMsg && type != QtFatalMsg) || inFrameworkHook) return;
  inFrameworkHook = true;
  ErrorInfo info;
  info.typeName = type == QtFatalMsg ? QStringLiteral("QtFatalMsg") : QStringLiteral("QtCriticalMsg");
  info.message = message;
  info.stackTrace = currentStackTrace(1);
  StartupLog::write(stage::kFramework, info);
  inFrameworkHook = false;
}

// A coroutine of its own, not a capturing lambda: the screen holding the callback is gone before
// the sign-out it started has ended.
QCoro::Task<void> userSignOut(QPointer<AuthCubit> session) {
  if (session) co_await session->logout();
}

// Runs a step once, after the first paint of a widget has reached the screen. A widget that is
// never painted (no display shows it) runs the step after a short wait all the same.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* painted, std::function<void()> step) : QObject(painted), step_(std::move(step)) {
    painted->installEventFilter(this);
    QTimer::singleShot(kLatestMs, this, [this] { fire(); });
  }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // The window is flushed to the screen after its widgets are painted, in the same turn of the
    // event loop: the step waits for the next turn.
    if (event->type() == QEvent::Paint && !scheduled_) {
      scheduled_ = true;
      QTimer::singleShot(0, this, [this] { fire(); });
    }
    return false;
  }

 private:
  static constexpr int kLatestMs = 1000;

  void fire() {
    if (!step_) return;
    std::function<void()> step = std::move(step_);
    step_ = nullptr;
    parent()->removeEventFilter(this);
    // The step may replace the painted widget, and this with it.
    setParent(nullptr);
    deleteLater();
    step();
  }

  std::function<void()> step_;
  bool scheduled_ = false;
};

[[noreturn]] void terminateWithLog() {
  if (auto error = std::current_exception()) StartupLog::write(stage::kUncaught, error, currentStackTrace(1));
  if (previousTerminate) previousTerminate();
  std::abort();
}
}  // namespace

CorvelApplication::CorvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CorvelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    StartupLog::write(stage::kPlatform, std::current_exception());
    return false;
  }
}

void installErrorHooks() {
  async::setUncaughtHandler([](std::exception_ptr error) { StartupLog::write(stage::kUncaught, error); });
  static bool installed = false;
  if (installed) return;
  installed = true;
  previousMessageHandler = qInstallMessageHandler(frameworkMessage);
  previousTerminate = std::set_terminate(terminateWithLog);
}

Startup::Steps Startup::defaultSteps() {
  Steps steps;
  steps.database = [] {
    AppConfig::apiUri();
    configureDesktopDatabaseFactory();
    DbManager::initGlobal();
  };
  steps.alerts = [] { DesktopAlerts::setup(); };
  steps.tray = [](QWidget* window, bool minimized) { DesktopTray::instance().setup(window, minimized); };
  steps.dependencies = []() -> AuthStateHolder* {
    setupDependencies();
    registerRefusedWriteUndos(OfflineSyncManager::instance());
    desktop_workspace::setImageLoader(downloadImage);
    // The first view is built with the stored display preferences.
    di::Registry::instance().get<DisplaySettingsUseCases>()->load();
    // The session restore runs while the root view shows its spinner; its errors go to the log.
    auto session = di::Registry::instance().get<AuthCubit>();
    async::runDetached(session->start());
    return session.get();
  };
  steps.pages = defaultPages(di::Registry::instance());
  return steps;
}

RootPages Startup::defaultPages(di::Registry& registry) {
  RootPages pages;
  di::Registry* services = &registry;
  pages.signIn = [services](const AuthSignedOut& signedOut) -> QWidget* {
    return signInPage(signedOut, services->create<LoginCubit, std::optional<QString>>(signedOut.notice),
                      services->get<AuthCubit>().get());
  };
  pages.workspace = [services](const AuthSignedIn& signedIn) -> QWidget* {
    QPointer<AuthCubit> session = services->get<AuthCubit>().get();
    auto signOut = [session] { return userSignOut(session); };
    return new WorkspaceScreen(signedIn, session.data(), signOut, *services);
  };
  pages.clientPortal = [services](const AuthSignedIn& signedIn) -> QWidget* {
    QPointer<AuthCubit> session = services->get<AuthCubit>().get();
    client_portal::PortalHost host;
    host.signOut = [session] { return userSignOut(session); };
    host.passwordPage = [](std::function<void()> onBack) { return portalPasswordPage(std::move(onBack)); };
    host.notificationsPage = [] { return unframedPage(QStringLiteral("notifications"), {}, {}); };
    return new ClientPortalScreen(signedIn.user, services->create<ClientPortalCubit>(), std::move(host));
  };
  return pages;
}

QSize startupWindowSize(const QSize& available) {
  const QSize wanted(1280, 800);
  return available.isValid() && !available.isEmpty() ? wanted.boundedTo(available) : wanted;
}

Startup::Startup(Steps steps) : steps_(std::move(steps)) {}

Startup::~Startup() {
  // The window's content listens to the session holder: take it down first.
  window_.reset();
}

void Startup::runOptional(const QString& stageName, const std::function<void()>& step) {
  if (!step) return;
  try {
    step();
  } catch (...) {
    StartupLog::write(stageName, std::current_exception());
  }
}

void Startup::fail(const QString& stageName, std::exception_ptr error) {
  StartupLog::write(stageName, error);
  failed_ = true;
  show(new StartupFailedView(StartupLog::path()), QString());
}

void Startup::ensureWindow() {
  if (window_) return;
  window_ = std::make_unique<QWidget>();
  window_->setObjectName(QStringLiteral("mainWindow"));
  window_->setLayoutDirection(Qt::RightToLeft);
  window_->resize(startupWindowSize(QSize()));
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
}

void Startup::show(QWidget* content, const QString& title) {
  ensureWindow();
  // One main window for the whole run: the tray holds on to it.
  QLayout* layout = window_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  window_->setWindowTitle(title);
  layout->addWidget(content);
  window_->show();
  if (!placed_) placeWindow();
}

void Startup::placeWindow() {
  placed_ = true;
  const QScreen* screen = window_->screen();
  if (!screen) return;
  // Shown, the window knows its frame: frame and all stay within the screen's available area.
  const QRect available = screen->availableGeometry();
  const QSize frame = window_->frameGeometry().size() - window_->size();
  window_->resize(startupWindowSize(available.size() - frame));
  const QSize outer = window_->size() + frame;
  window_->move(available.x() + (available.width() - outer.width()) / 2,
                available.y() + (available.height() - outer.height()) / 2);
}

void Startup::start(const QStringList& arguments) {
  // The frame the root view shows while the session is restored: when the stages succeed, the
  // root view starts with the same picture.
  auto* waiting = new SignedOutShell(new WaitingPage);
  show(waiting, QStringLiteral("كورفيل"));
  new AfterFirstPaint(waiting, [this, arguments] { run(arguments); });
}

bool Startup::run(const QStringList& arguments) {
  const bool running = runStages(arguments);
  ran_ = true;
  return running;
}

bool Startup::runStages(const QStringList& arguments) {
  ensureWindow();
  try {
    if (steps_.database) steps_.database();
  } catch (...) {
    fail(stage::kDatabase, std::current_exception());
    return false;
  }

  runOptional(stage::kAlerts, steps_.alerts);
  const bool minimized = arguments.contains(QStringLiteral("--minimized"));
  if (steps_.tray) runOptional(stage::kTray, [&] { steps_.tray(window_.get(), minimized); });

  AuthStateHolder* session = nullptr;
  try {
    if (steps_.dependencies) session = steps_.dependencies();
  } catch (...) {
    fail(stage::kDependencies, std::current_exception());
    return false;
  }
  if (!session) {
    // Until the session layer is wired in, the root view waits in its signed-out frame.
    ownedSession_ = std::make_unique<AuthStateHolder>(AuthChecking{});
    session = ownedSession_.get();
  }

  show(new CorvelApp(session, steps_.pages), QStringLiteral("كورفيل"));
  return true;
}

}  // namespace corvel
