/*
 * Measures and paints right-to-left text, simple shapes and images, and writes the painted pages
 * out as a PDF. Wrapped text goes through printable and layoutText both when it is measured and
 * when it is painted, so its line breaks agree; a change to only one of the two paths would make
 * boxes and text drift apart. loadPdfFonts comes first, since a measure is built from the families
 * it returns. writePdf opens the document and hands each page to paintPage.
 */
#include "corvel/core/pdf/pdf_kit.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>
#include <cmath>

namespace corvel::pdf {
namespace {

// Measuring on an image at 72 dpi gives the metrics the PDF writer uses at its resolution.
const QImage& measuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    // 72 dots per inch is 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return device;
}

// Families are cached by path, so later calls skip the registration. A path that fails is not
// stored, and the next call tries it again.
QString registeredFamily(const QString& path) {
  static QHash<QString, QString> families;
  if (auto it = families.constFind(path); it != families.constEnd()) return *it;
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) throw PdfFontError("font not registered: " + path.toStdString());
  const QStringList names = QFontDatabase::applicationFontFamilies(id);
  if (names.isEmpty()) throw PdfFontError("font without family: " + path.toStdString());
  families.insert(path, names.first());
  return names.first();
}

// Typed line breaks become the layout's own forced breaks.
QString printable(const QString& text) {
  QString out = text;
  // The CRLF pair goes first and becomes one break; replacing the single characters first would
  // make two and add a blank line.
  out.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  out.replace(QLatin1Char('\n'), QChar::LineSeparator);
  out.replace(QLatin1Char('\r'), QChar::LineSeparator);
  return out;
}

void layoutText(QTextLayout& layout, double width, double lineHeight,
                Qt::Alignment alignment = Qt::AlignRight) {
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  // In right-to-left text Qt mirrors AlignRight to the left edge, and AlignAbsolute keeps it on
  // the right. Centring drops the other flags.
  option.setAlignment(alignment & Qt::AlignHCenter ? Qt::AlignHCenter : (alignment | Qt::AlignAbsolute));
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  double y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += lineHeight;
  }
  layout.endLayout();
}

}  // namespace

PdfFonts loadPdfFonts(const QString& regularPath, const QString& boldPath) {
  PdfFonts fonts{registeredFamily(regularPath), registeredFamily(boldPath)};
  PdfTextMeasure measure(fonts);
  for (const bool bold : {false, true}) {
    const QFont font = measure.font(bold, 11);
    const QFontInfo info(font);
    // Qt substitutes another face without an error when it cannot match the request, so the
    // resolved face is compared with the one asked for. The weight is checked too, because both
    // files may carry the same family name.
    if (info.family() != (bold ? fonts.boldFamily : fonts.regularFamily) || info.bold() != bold)
      throw PdfFontError("font does not resolve: " + font.family().toStdString());
  }
  return fonts;
}

QFont PdfTextMeasure::font(bool bold, double size) const {
  QFont font(bold ? fonts_.boldFamily : fonts_.regularFamily);
  font.setPointSizeF(size);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setHintingPreference(QFont::PreferNoHinting);
  // A character the face lacks is not borrowed from another font, so measured widths come from
  // this face alone.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

double PdfTextMeasure::height(const QString& text, bool bold, double size, double width, double lineHeight) const {
  QTextLayout layout(printable(text), font(bold, size), &measuringDevice());
  layoutText(layout, width, lineHeight);
  // Three lines at 15 give 45; a layout without lines still counts as one and gives 15.
  return std::max(1, layout.lineCount()) * lineHeight;
}

double PdfTextMeasure::advance(const QString& text, bool bold, double size) const {
  return QFontMetricsF(font(bold, size), &measuringDevice()).horizontalAdvance(text);
}

QStringList PdfTextMeasure::lines(const QString& text, bool bold, double size, double width) const {
  QTextLayout layout(printable(text), font(bold, size), &measuringDevice());
  layoutText(layout, width, 1);
  QStringList out;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    // The offsets belong to the layout's own text, which is shorter than the argument where CRLF
    // became one character. The break that ends a line is cut off below, so a blank line comes out
    // as an empty string.
    QString part = layout.text().mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back() == u'\n')) part.chop(1);
    out << part;
  }
  return out;
}

void paintEmblem(QPainter& painter, const QRectF& rect) {
  painter.save();
  const double side = std::min(rect.width(), rect.height());
  // The origin moves before the scaling, while offsets are still in the caller's units. A rect of
  // 100 by 50 gives a side of 50, starts 25 in from its left edge and is scaled by 50 / 64.
  painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
  painter.scale(side / 64.0, side / 64.0);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0xB0, 0x8D, 0x57), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(32, 32), 30, 30);
  const QColor navy(0x1F, 0x2A, 0x44);
  pen.setColor(navy);
  painter.setPen(pen);
  QPainterPath scales;
  scales.moveTo(32, 13);
  scales.lineTo(32, 49);
  scales.moveTo(14, 20);
  scales.lineTo(50, 20);
  // For the beam end at 14 the cords reach 9 and 19, and the pan spans 7 to 21. The curve's
  // control point at 42 takes the bowl down to 38, halfway from 34.
  for (const auto& [beam, left, right, pan] : {std::tuple{14.0, 9.0, 19.0, 14.0}, std::tuple{50.0, 45.0, 55.0, 50.0}}) {
    scales.moveTo(beam, 20);
    scales.lineTo(left, 34);
    scales.moveTo(beam, 20);
    scales.lineTo(right, 34);
    scales.moveTo(pan - 7, 34);
    scales.lineTo(pan + 7, 34);
    scales.quadTo(pan, 42, pan - 7, 34);
    scales.closeSubpath();
  }
  scales.moveTo(24, 51);
  scales.lineTo(40, 51);
  scales.lineTo(37, 47);
  scales.lineTo(27, 47);
  scales.closeSubpath();
  painter.drawPath(scales);
  painter.setPen(Qt::NoPen);
  painter.setBrush(navy);
  painter.drawEllipse(QPointF(32, 12), 2.6, 2.6);
  painter.restore();
}

// Draws in fixed layers, later ones on top: images, emblems, bars, strokes, texts, then the frame
// borders, which cover the cut edges of what the frames clip.
void paintPage(QPainter& painter, const PdfPage& page, const PdfTextMeasure& measure) {
  painter.setRenderHint(QPainter::Antialiasing);
  // An index outside the page's frames, -1 included, means no clip. Callers save and restore the
  // painter around it, so a clip does not reach the next item.
  auto clipTo = [&](int frame) {
    if (frame < 0 || frame >= page.frames.size()) {
      painter.setClipping(false);
      return;
    }
    QPainterPath path;
    const PdfFrame& f = page.frames[frame];
    path.addRoundedRect(f.rect, f.radius, f.radius);
    painter.setClipPath(path);
  };
  for (const PdfImage& image : page.images) {
    painter.save();
    if (image.circle) {
      QPainterPath circle;
      circle.addEllipse(image.rect);
      painter.setClipPath(circle);
      // The image covers the rect and the circle cuts the excess: 200 by 100 in a 50 by 50 rect
      // becomes 100 by 50, losing 25 on each side. The fitted branch below would make it 50 by 25.
      const QSizeF scaled = QSizeF(image.image.size()).scaled(image.rect.size(), Qt::KeepAspectRatioByExpanding);
      painter.drawImage(QRectF(image.rect.center().x() - scaled.width() / 2, image.rect.center().y() - scaled.height() / 2,
                               scaled.width(), scaled.height()),
                        image.image);
    } else {
      const QSizeF scaled = QSizeF(image.image.size()).scaled(image.rect.size(), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(image.rect.center().x() - scaled.width() / 2, image.rect.center().y() - scaled.height() / 2,
                               scaled.width(), scaled.height()),
                        image.image);
    }
    painter.restore();
  }
  for (const QRectF& emblem : page.emblems) paintEmblem(painter, emblem);
  for (const PdfBar& bar : page.bars) {
    painter.save();
    clipTo(bar.clip);
    painter.fillRect(bar.rect, bar.color);
    painter.restore();
  }
  for (const PdfStroke& stroke : page.strokes) {
    painter.save();
    clipTo(stroke.clip);
    painter.setPen(QPen(stroke.color, stroke.width));
    painter.drawLine(stroke.line);
    painter.restore();
  }
  for (const PdfText& text : page.texts) {
    painter.save();
    clipTo(text.clip);
    QTextLayout layout(printable(text.text), measure.font(text.bold, text.size), painter.device());
    layoutText(layout, text.rect.width(), text.lineHeight, text.alignment);
    painter.setPen(Qt::black);
    for (int i = 0; i < layout.lineCount(); ++i) {
      // Each line sits in the middle of its line height.
      QTextLine line = layout.lineAt(i);
      line.setPosition(QPointF(0, line.y() + (text.lineHeight - line.height()) / 2));
    }
    layout.draw(&painter, text.rect.topLeft());
    painter.restore();
  }
  for (const PdfFrame& frame : page.frames) {
    painter.save();
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, frame.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.rect, frame.radius, frame.radius);
    painter.restore();
  }
}

QByteArray writePdf(const QList<PdfPage>& pages, const PdfTextMeasure& measure) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own scope so that it is gone before the bytes are checked and
    // returned. The painter is declared after it and so is destroyed first, also when a throw
    // leaves the scope.
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the PDF could not be started");
    for (qsizetype i = 0; i < pages.size(); ++i) {
      // Beginning the painter already opens the first page, so a new one is added only from the
      // second on.
      if (i > 0 && !writer.newPage()) throw std::runtime_error("the PDF page could not be added");
      paintPage(painter, pages[i], measure);
    }
    if (!painter.end()) throw std::runtime_error("the PDF could not be finished");
  }
  if (bytes.isEmpty()) throw std::runtime_error("the PDF is empty");
  return bytes;
}

}  // namespace corvel::pdf
