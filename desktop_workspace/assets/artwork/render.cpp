// Renders the package's pictures from their vector sources. Not part of the build: the PNG files
// are committed. Rebuild them after editing a source:
//   g++ -std=c++20 -fPIC render.cpp $(pkg-config --cflags --libs Qt6Svg Qt6Gui) -o /tmp/render-artwork
//   /tmp/render-artwork corvel-logo.svg ../corvel-logo.png 256 256
//   /tmp/render-artwork legal-hero.svg ../legal-hero.png 1600 900
//   /tmp/render-artwork community-resources.svg ../community-resources.png 1600 900
//   /tmp/render-artwork chevron-down.svg ../chevron-down-light.png 48 48
//   (and the dark one from a copy with the stroke colour of its comment)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s source.svg target.png width height\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) return 1;
  QImage image(QString::fromLatin1(argv[3]).toInt(), QString::fromLatin1(argv[4]).toInt(),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter);
  painter.end();
  return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
