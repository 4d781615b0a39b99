#include "corvel/app/shutdown.h"
#include "corvel/app/startup.h"
#include "desktop_workspace/src/design/theme.h"

int main(int argc, char** argv) {
  corvel::CorvelApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("كورفيل"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  // Fusion, the installed text families (a missing family makes Qt build font aliases at
  // start) and the icon font.
  desktop_workspace::installApplicationLook();

  corvel::installErrorHooks();
  int code = 0;
  {
    corvel::Startup startup(corvel::Startup::defaultSteps());
    startup.start(QApplication::arguments());
    code = QApplication::exec();
  }
  // The window is gone; the threads end while the application object and the statics still stand.
  corvel::shutDownWorkers();
  return code;
}
