// Shows the portal document preparation screen at one of its steps over made-up scans, for a person
// to look at (not installed).
//   document_prep_preview [add|arrange|save|done] [--width W --height H] [--snapshot file.png]

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/document_prep_page/document_prep_design.h"

namespace dw = desktop_workspace;

namespace {

// Paints labelled rectangles as image files in a temporary folder and feeds them, with two PDF
// entries, to the preparation screen through a picker and a converter that answer at once. main
// then drives the screen by its own calls in the order pick, toggle, merge, goTo and start, going
// as far as the chosen mode asks. The folder object lives in main, so the image paths hold until
// the event loop has returned.
dw::PickedFile scan(const QDir& folder, const QString& name, QSize size, QColor ground) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(ground);
  QPainter painter(&image);
  painter.setPen(QPen(QColor(0x1F, 0x2A, 0x44), 8));
  painter.drawRect(image.rect().adjusted(20, 20, -20, -20));
  // The second argument is a point size, so a 500 pixel high image gets 50 point text and a 700
  // pixel one 70.
  painter.setFont(QFont(QStringLiteral("Noto Sans Arabic"), size.height() / 10));
  painter.drawText(image.rect(), Qt::AlignCenter, QFileInfo(name).completeBaseName());
  painter.end();
  const QString path = folder.filePath(name);
  image.save(path);
  // The size is read from disk after the save, so it is the encoded file's length in bytes, not
  // the pixel count.
  return dw::PickedFile{name, path, QFileInfo(path).size()};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  // A first argument that starts with -- is an option, so "--width 900" alone still gives the
  // arrange step.
  const QString mode = args.size() > 1 && !args[1].startsWith(QLatin1String("--")) ? args[1] : QStringLiteral("arrange");
  auto value = [&](const QString& flag, const QString& fallback) {
    const auto at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
  };
  const int width = value("--width", "1440").toInt();
  const int height = value("--height", "900").toInt();
  const QString snapshot = value("--snapshot", {});

  QTemporaryDir dir;
  const QDir folder(dir.path());
  const QList<dw::PickedFile> files = {
      scan(folder, QStringLiteral("وجه البطاقة.jpg"), QSize(800, 500), QColor(0xE8, 0xF0, 0xF8)),
      scan(folder, QStringLiteral("ظهر البطاقة.jpg"), QSize(800, 500), QColor(0xF8, 0xF0, 0xE0)),
      scan(folder, QStringLiteral("عقد الإيجار.png"), QSize(500, 700), Qt::white),
      dw::PickedFile{QStringLiteral("التوكيل.pdf"), folder.filePath(QStringLiteral("التوكيل.pdf")), 245760},
      dw::PickedFile{QStringLiteral("شهادة قيد.pdf"), folder.filePath(QStringLiteral("شهادة قيد.pdf")), 1253376}};
  auto pick = [files](const QStringList&, bool) { return dw::readyFuture(files); };
  // Ignores the entries and writes nothing: the answer is a finished message naming a folder path.
  auto convert = [folder](const QList<dw::PrepOutputEntry>&) {
    return dw::readyFuture(std::optional<QString>(QStringLiteral("تم حفظ المستندات في: ") + folder.filePath("مستندات_1734250000000")));
  };

  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* screen = new dw::DocumentPrepDesign(pick, convert);
  layout->addWidget(screen);
  dw::applyTheme(&window, dw::workspaceTheme());
  window.resize(width, height);
  window.show();
  if (mode != u"add") {
    // The picker's future is already finished, and the lines below index the entries with no event
    // loop turn in between, so pick must have filled them before it returns.
    screen->pick();
    const auto& m = screen->model();
    screen->toggle(m.entries()[1].id);
    screen->toggle(m.entries()[0].id);
    screen->merge();
    if (mode == u"arrange") screen->toggle(m.entries()[2].id);
    // Both modes need the save step; done then starts the work from it.
    if (mode == u"save" || mode == u"done") screen->goTo(dw::DocumentPrepModel::Step::save);
    if (mode == u"done") screen->start();
  }
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(600, &app, [&] {
      window.grab().save(snapshot);
      app.quit();
    });
  }
  return app.exec();
}
