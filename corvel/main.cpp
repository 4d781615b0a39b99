#include <QFont>

#include "corvel/app/startup.h"

int main(int argc, char** argv) {
  corvel::CorvelApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("كورفيل"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  // Installed families named explicitly: a missing family makes Qt build font aliases at start.
  QFont font(QStringLiteral("Noto Sans Arabic"), 10);
  font.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")});
  QApplication::setFont(font);

  corvel::installErrorHooks();
  corvel::Startup startup(corvel::Startup::defaultSteps());
  startup.run(QApplication::arguments());
  return QApplication::exec();
}
