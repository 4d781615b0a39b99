#pragma once
// The start-up sequence: error hooks, then the stages in a fixed order. A required stage that
// fails is logged and replaces the application by the failure screen; an optional stage that
// fails only leaves its desktop feature off.

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "corvel/app/app.h"
#include "corvel/core/di/service_registry.h"

namespace corvel {

// The process's QApplication: errors raised by event handlers are logged under "platform"
// and reported as handled, so the process goes on.
class CorvelApplication : public QApplication {
  Q_OBJECT
 public:
  CorvelApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

namespace stage {
inline const QString kUncaught = QStringLiteral("uncaught");
inline const QString kFramework = QStringLiteral("qt");
inline const QString kPlatform = QStringLiteral("platform");
inline const QString kDatabase = QStringLiteral("database");
inline const QString kAlerts = QStringLiteral("alerts");
inline const QString kTray = QStringLiteral("tray");
inline const QString kDependencies = QStringLiteral("dependencies");
}  // namespace stage

// Installs the three process-wide error hooks ("uncaught", the framework's, "platform").
void installErrorHooks();

// The main window's first size: 1280 × 800, within the screen's available area (a 1366 × 768
// laptop keeps its task bar in sight).
QSize startupWindowSize(const QSize& available);

class Startup {
 public:
  struct Steps {
    std::function<void()> database;          // address check, SQLite set-up, global database
    std::function<void()> alerts;            // optional
    // optional; given the main window, which exists (hidden) from the start of the run
    std::function<void(QWidget* window, bool minimized)> tray;
    // Fills the services and starts the session restore; gives the session state holder.
    std::function<AuthStateHolder*()> dependencies;
    RootPages pages;
  };
  static Steps defaultSteps();
  // The application's pages over the registry's services, following its session holder.
  static RootPages defaultPages(di::Registry& registry);

  explicit Startup(Steps steps);
  ~Startup();

  // Runs the stages and shows the window; true when the application is running.
  bool run(const QStringList& arguments);
  // Shows the window at once with the frame the root view has while the session is restored (the
  // signed-out frame with its spinner) and runs the stages after its first paint, so that opening
  // the database and the desktop services does not hold the first frame back. What follows is
  // `run`: the root view, or the failure screen in the same window.
  void start(const QStringList& arguments);
  // The stages have run (see `start`).
  bool ran() const { return ran_; }

  QWidget* window() const { return window_.get(); }
  bool failed() const { return failed_; }

 private:
  bool runStages(const QStringList& arguments);
  void runOptional(const QString& stageName, const std::function<void()>& step);
  void fail(const QString& stageName, std::exception_ptr error);
  void ensureWindow();
  void show(QWidget* content, const QString& title);
  void placeWindow();

  Steps steps_;
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<AuthStateHolder> ownedSession_;
  bool failed_ = false;
  bool placed_ = false;
  bool ran_ = false;
};

}  // namespace corvel
