// Shows the signed-in workspace of a made-up office owner, for a person to look at (not installed).
//   workspace_preview [--snapshot file.png] [--width W --height H] [--dark] [--page id[,id...]] [--drawer]
// With --snapshot the window is saved once it has been drawn, and the tool ends. Pages given in a
// list are opened in turn: "--page clients,home" shows home with the back button.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"

namespace dw = desktop_workspace;

namespace {

// An in-memory repository answers each data request with an already finished future, and main()
// hands it to the workspace in a config that also carries the identity, the allowed screens and
// the account callbacks. The config is filled before the app object is built, since the
// constructor takes it. After that the command line drives the frame: pages are opened in turn,
// then the drawer. With a snapshot path a timer saves the picture and quits; otherwise the event
// loop keeps running.
class SampleContent : public dw::DesktopRepository {
 public:
  // The date is ignored, so whichever day is asked for gets the same counts, 10 in all.
  QFuture<dw::DaySnapshot> day(const QDate& date) override {
    dw::DaySnapshot day;
    day.counts[dw::TaskKind::session] = 3;
    day.counts[dw::TaskKind::administrative] = 2;
    day.counts[dw::TaskKind::report] = 1;
    day.counts[dw::TaskKind::reminder] = 4;
    Q_UNUSED(date);
    return dw::readyFuture(day);
  }
  QFuture<dw::MonthSnapshot> month(const QDate&) override { return dw::readyFuture(dw::MonthSnapshot{}); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return dw::readyFuture(std::vector<dw::LegalNewsEntry>{}); }
  QFuture<dw::LibrarySnapshot> library() override { return dw::readyFuture(dw::LibrarySnapshot{}); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry&) override { return dw::readyFuture(dw::DocumentDetails{}); }
  std::shared_ptr<dw::DesktopRepository> saved() override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // Returns the word after the first occurrence of the flag. The at + 1 check covers a flag given
  // as the last word: a trailing --width still yields 1440.
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const QString snapshot = value("--snapshot", QString());

  dw::WorkspaceAppConfig config;
  config.content = std::make_shared<SampleContent>();
  config.identity.displayName = QStringLiteral("أ. محمود عبد الرحمن");
  config.hasUnreadNotifications = true;
  config.darkMode = args.contains("--dark");
  config.connection.footerText = QStringLiteral("بيئة الإنتاج • بيانات الخادم");
  for (const char* id : {"home", "office", "clients", "opponents", "cases", "sessions", "reports", "tasks", "agenda",
                         "worksheetSetup", "worksheet", "employees", "clientAccount", "staffAccounts", "community",
                         "news", "platforms", "daily", "judicial", "judicialAgendas", "ai", "assistant",
                         "legalAssistant", "analysis", "library", "forms", "cooperation", "activity", "notifications",
                         "reminders", "preferences", "settings", "officeProfile", "password", "help", "jobs", "lawyerResources"})
    config.connection.allowedScreens.insert(QString::fromLatin1(id));
  // This callback and the next only return finished futures, so no session is ended and no logo is
  // changed; the second one just carries a message text.
  config.connection.logout = [] { return dw::readyFuture(); };
  config.connection.changeOfficeLogo = [] { return dw::readyFuture(std::optional<QString>(QStringLiteral("تم تحديث الشعار"))); };
  config.wrapHome = [](QWidget* frame) { return frame; };

  dw::DesktopWorkspaceApp root(config);
  root.resize(value("--width", "1440").toInt(), value("--height", "900").toInt());
  root.show();
  // Without --page the fallback is an empty string, and SkipEmptyParts turns that into no pages at
  // all; a plain split would give one empty id to navigate to.
  for (const QString& page : value("--page", QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
    root.frame()->navigate(page);
  if (args.contains("--drawer")) root.frame()->openDrawer();
  if (!snapshot.isEmpty()) {
    // The wait lets the event loop lay out and paint the last page before it is grabbed. The path
    // is copied into the callback, while root is held by reference because it outlives exec().
    QTimer::singleShot(400, &root, [&root, snapshot] {
      root.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
