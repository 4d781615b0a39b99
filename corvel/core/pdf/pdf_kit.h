#pragma once
// A small kit for Arabic PDF pages: a page model built by a layout pass (texts with their face,
// size, box and alignment; filled bars; strokes; rounded frames that clip what lies in them;
// images; the emblem), measured and painted with the same 72-dpi metrics, so one unit is one point.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>
#include <stdexcept>

class QPainter;

namespace corvel::pdf {

// A font that did not register or does not resolve to itself: the build stops rather than print
// in a fallback face.
class PdfFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The two faces of one build, registered once per process per file.
struct PdfFonts {
  QString regularFamily;
  QString boldFamily;
};
PdfFonts loadPdfFonts(const QString& regularPath, const QString& boldPath);
inline const QString kAmiriRegular = QStringLiteral(":/assets/fonts/Amiri-Regular.ttf");
inline const QString kAmiriBold = QStringLiteral(":/assets/fonts/Amiri-Bold.ttf");

struct PdfText {
  QString text;
  bool bold = false;
  double size = 11;
  QRectF rect;  // the box the text wraps in; its height is the laid-out height
  Qt::Alignment alignment = Qt::AlignRight;
  double lineHeight = 15;
  int clip = -1;  // index of the frame that clips it, or -1
};

struct PdfBar {  // a filled rectangle: rules and bars
  QRectF rect;
  QColor color = Qt::black;
  int clip = -1;
};

struct PdfStroke {
  QLineF line;
  double width = 1;
  QColor color = Qt::black;
  int clip = -1;
};

struct PdfFrame {  // a rounded border; what names it as clip is drawn inside its rounded shape
  QRectF rect;
  double radius = 0;
  double borderWidth = 1;
};

struct PdfImage {
  QImage image;
  QRectF rect;
  bool circle = false;  // scaled to cover and clipped to a circle; else fitted and centred
};

struct PdfPage {
  QList<PdfText> texts;
  QList<PdfBar> bars;
  QList<PdfStroke> strokes;
  QList<PdfFrame> frames;
  QList<PdfImage> images;
  QList<QRectF> emblems;
};

// Lays out and measures texts in a face of the build at the points of a PDF page.
class PdfTextMeasure {
 public:
  explicit PdfTextMeasure(PdfFonts fonts) : fonts_(std::move(fonts)) {}
  QFont font(bool bold, double size) const;
  // The height the text takes wrapped in `width` at `lineHeight` per line.
  double height(const QString& text, bool bold, double size, double width, double lineHeight) const;
  double advance(const QString& text, bool bold, double size) const;
  // The text broken into the lines it wraps into at `width`.
  QStringList lines(const QString& text, bool bold, double size, double width) const;
  const PdfFonts& fonts() const { return fonts_; }

 private:
  PdfFonts fonts_;
};

// Draws the scales emblem in `rect` (a 64-unit square view box scaled to fit, centred).
void paintEmblem(QPainter& painter, const QRectF& rect);
void paintPage(QPainter& painter, const PdfPage& page, const PdfTextMeasure& measure);
// An A4 portrait document of the pages, at 72 dpi with no margins of its own.
QByteArray writePdf(const QList<PdfPage>& pages, const PdfTextMeasure& measure);

inline constexpr double kA4Width = 595.2755905511812;   // 210 mm in points
inline constexpr double kA4Height = 841.8897637795276;  // 297 mm in points

}  // namespace corvel::pdf
