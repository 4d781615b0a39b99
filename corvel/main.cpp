#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvel"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QLabel window(QStringLiteral("كورفيل"));
  window.setWindowTitle(QStringLiteral("كورفيل"));
  window.resize(960, 640);
  window.show();
  return app.exec();
}
