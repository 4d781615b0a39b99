/*
 * Converts arranged papers into one PDF per entry inside a newly made folder. A lone PDF is copied
 * byte for byte; images are decoded, turned upright, flattened, shrunk, encoded as JPEG and
 * wrapped in a hand-written PDF. When the result is over the size bound, the whole image path runs
 * again with smaller settings. Failures are thrown, and the only process-wide state touched is
 * Qt's image allocation limit, which is restored after each read.
 */
#include "corvel/features/document_preparation/data/desktop_document_converter.h"

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSet>
#include <QTransform>
#include <chrono>

#include "corvel/core/network/api_exception.h"

namespace corvel {
namespace {

// A4 in PDF points, 72 to the inch: 210 mm / 25.4 × 72 = 595.28 and 297 mm gives 841.89.
constexpr double kPageWidth = 595.2755905511812;
constexpr double kPageHeight = 841.8897637795276;
constexpr double kMargin = 56.69291338582677;  // 2 cm
// Counted in UTF-8 bytes, not characters, so an Arabic name of two-byte letters is cut after 100
// of them. The " (2)" and ".pdf" added afterwards are not included in this count.
constexpr int kMaxNameBytes = 200;

QString lastSegment(const QString& path) {
  // Both separators are accepted. With neither present both searches give -1, so mid(0) returns
  // the whole text.
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

// A scanned page can exceed Qt's default 256 MB decoding limit (a 60-megapixel photo does). The
// limit is process-wide, so it is raised only while the user's own file is read: a picture from
// the server decoded afterwards meets the default again.
class RaisedAllocationLimit {
 public:
  // The value is in megabytes. The destructor restores the old one on every way out, exceptions
  // included; the guard must stay in a function that does not suspend, or other decoding would run
  // under the raised limit.
  RaisedAllocationLimit() : before_(QImageReader::allocationLimit()) { QImageReader::setAllocationLimit(2048); }
  ~RaisedAllocationLimit() { QImageReader::setAllocationLimit(before_); }
  RaisedAllocationLimit(const RaisedAllocationLimit&) = delete;
  RaisedAllocationLimit& operator=(const RaisedAllocationLimit&) = delete;

 private:
  int before_;
};

QByteArray encodeJpeg(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  if (!writer.write(image)) throw std::runtime_error("the page image could not be encoded");
  return bytes;
}

// Fixed notation with two decimals, because PDF numbers allow no exponent: 595.2755 becomes
// 595.28.
QByteArray number(double value) { return QByteArray::number(value, 'f', 2); }

// A name that no earlier output of this folder has, compared without letter case.
QString uniqueName(const QString& base, QSet<QString>& taken) {
  QString name = base;
  // The number is always added to the original base, so three entries named "a", "A" and "a"
  // become "a", "A (2)" and "a (3)". Case is folded because some file systems treat such names as
  // one file.
  for (int n = 2; taken.contains(name.toCaseFolded()); ++n) name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
  taken.insert(name.toCaseFolded());
  return name;
}

// Creates the folder and returns its real path, which may differ from the wanted one: "x", then "x
// (2)", up to "x (999)". Missing parents are made first, since mkdir creates one level only.
QString makeNewFolder(const QString& wanted) {
  const QFileInfo info(wanted);
  QDir parent(info.absolutePath());
  if (!parent.exists() && !QDir().mkpath(parent.absolutePath()))
    throw std::runtime_error("the output folder could not be made");
  const QString base = info.fileName();
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? base : base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    if (parent.exists(name)) continue;
    // A failed mkdir moves on to the next number, which also covers a folder of that name
    // appearing between the check and this call.
    if (parent.mkdir(name)) return parent.filePath(name);
  }
  throw std::runtime_error("the output folder could not be made");
}

void writeNew(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // NewOnly makes the open fail when the file exists, so nothing is overwritten.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw std::runtime_error("the output could not be created: " + file.errorString().toStdString());
  // QFile buffers writes, so a full disk may show only at the flush; without it the error would
  // pass unnoticed when the file closes.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw std::runtime_error("the output could not be written: " + file.errorString().toStdString());
}

}  // namespace

bool DesktopDocumentConverter::isPdf(const QString& path) {
  const QString segment = lastSegment(path);
  const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
  // A dot at position 0 is a hidden file's name and not an extension, so ".pdf" alone is refused
  // while "Scan.PDF" is accepted. Only the name is examined, not the content.
  if (dot <= 0) return false;
  return segment.mid(dot).toLower() == QLatin1String(".pdf");
}

QStringList DesktopDocumentConverter::unsupported(const QList<OutputEntry>& entries) {
  QStringList names;
  for (const OutputEntry& entry : entries)
    if (entry.paths.size() > 1 && std::any_of(entry.paths.begin(), entry.paths.end(), isPdf)) names << entry.name;
  return names;
}

QString DesktopDocumentConverter::safe(const QString& name) {
  static const QString refused = QStringLiteral("\\/:*?\"<>|");
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    // Control characters are replaced before trimming, so a leading tab becomes "_" and stays,
    // while plain spaces at the ends are removed.
    const bool control = c.category() == QChar::Other_Control;
    out += (refused.contains(c) || control) ? QLatin1Char('_') : c;
  }
  out = out.trimmed();
  // Cut on a character boundary so the name stays valid text.
  while (out.toUtf8().size() > kMaxNameBytes) {
    // A character outside the basic plane takes two QChars, and removing only one would leave half
    // a pair. The trim is repeated because the cut can expose a space at the end.
    out.chop(out.size() >= 2 && out.back().isLowSurrogate() ? 2 : 1);
    out = out.trimmed();
  }
  if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..")) return QStringLiteral("مستند");
  return out;
}

// Needs a non-empty source and a positive width. For 1000 × 1501 at width 800 the exact height is
// 1200.8, and (2 × 1501 × 800 + 1000) / 2000 gives 1201. A very flat picture still gets one row.
QImage DesktopDocumentConverter::resizeNearest(const QImage& source, int width) {
  // RGB32 stores one 32-bit pixel per QRgb, which the scan line casts below rely on.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const qint64 w = image.width();
  const qint64 h = image.height();
  // height × width' / width, halves away from zero.
  const int height = int(std::max<qint64>(1, (2 * h * width + w) / (2 * w)));
  QImage out(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Integer division rounds down, so the source row stays below h: with h 1501 and height 1201,
    // the last row y = 1200 reads row 1499. The 64-bit product avoids overflow on large pictures.
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(int(qint64(y) * h / height)));
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) to[x] = from[qint64(x) * w / width];
  }
  return out;
}

QImage DesktopDocumentConverter::readUpright(const QString& path, int maxWidth) {
  const RaisedAllocationLimit limit;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the image could not be read: " + path.toStdString());
  const QByteArray bytes = file.readAll();
  file.close();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The buffer has no file name to go by, and a picture with the wrong extension still decodes.
  reader.setDecideFormatFromContent(true);
  // The orientation is applied by hand below; leaving Qt's own transform on would turn the picture
  // twice.
  reader.setAutoTransform(false);
  QImage image;
  if (!reader.format().isEmpty()) image = reader.read();
  if (image.isNull()) throw ApiException(QStringLiteral("تعذّر قراءة الصورة ") + lastSegment(path), 422);
  // PDF viewers ignore a JPEG's orientation tag, so the picture itself is turned upright.
  const int storedWidth = image.width();
  const QImageIOHandler::Transformations turn = reader.transformation();
  // Qt builds every orientation from three bits: a half turn is mirror plus flip, and a
  // three-quarter turn is both plus the quarter turn. The two steps below therefore cover all of
  // them.
  if (turn != QImageIOHandler::TransformationNone) {
    // The mirror or flip applies to the picture as stored, the quarter turn after it: turned first,
    // tags 5 and 7 (a mirror with a turn) came out upside down.
    image = image.mirrored(turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90) image = image.transformed(QTransform().rotate(90));
  }
  // Transparent areas print white, as on paper.
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  if (storedWidth > maxWidth) return resizeNearest(image, maxWidth);
  return image.convertToFormat(QImage::Format_RGB32);
}

// The sizes must be the real pixel sizes of the JPEGs, which must hold three colour components,
// because the image dictionaries state both without looking into the data.
QByteArray DesktopDocumentConverter::jpegPagesToPdf(const QList<std::pair<QByteArray, QSize>>& jpegs) {
  QByteArray pdf("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  QList<qsizetype> offsets;
  // Starts the next object and records its byte offset for the cross-reference table. Objects are
  // numbered by the order of these calls, so the calls must follow the numbering used in the
  // references.
  auto begin = [&] {
    offsets << pdf.size();
    pdf += QByteArray::number(offsets.size()) + " 0 obj\n";
  };
  const int pages = int(jpegs.size());
  // Objects: 1 catalog, 2 page tree, then per page: page, content, image.
  begin();
  pdf += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  begin();
  QByteArray kids;
  // Page i takes objects 3 + 3i, 4 + 3i and 5 + 3i: the second page is 6, its content 7 and its
  // image 8.
  for (int i = 0; i < pages; ++i) kids += QByteArray::number(3 + 3 * i) + " 0 R ";
  pdf += "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages) + " >>\nendobj\n";
  const double areaWidth = kPageWidth - 2 * kMargin;
  const double areaHeight = kPageHeight - 2 * kMargin;
  for (int i = 0; i < pages; ++i) {
    const auto& [jpeg, size] = jpegs[i];
    // The smaller ratio keeps the whole picture inside the margins, and small pictures are
    // enlarged too. The area is 481.89 × 728.50, so 800 × 1000 pixels get scale 0.6024, becoming
    // 481.89 × 602.36 with its lower edge at y = 119.76.
    const double scale = std::min(areaWidth / size.width(), areaHeight / size.height());
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    const double x = kMargin + (areaWidth - w) / 2;
    const double y = kMargin + (areaHeight - h) / 2;
    begin();
    pdf += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(kPageWidth) + " " + number(kPageHeight) +
           "] /Resources << /XObject << /Im0 " + QByteArray::number(5 + 3 * i) + " 0 R >> >> /Contents " +
           QByteArray::number(4 + 3 * i) + " 0 R >>\nendobj\n";
    // An image is drawn in a unit square, so the matrix stretches it to w × h and moves it to x,
    // y, measured from the bottom left of the page.
    const QByteArray content = "q " + number(w) + " 0 0 " + number(h) + " " + number(x) + " " + number(y) + " cm /Im0 Do Q";
    const QByteArray deflated = qCompress(content).mid(4);  // the zlib stream without Qt's length prefix
    begin();
    pdf += "<< /Length " + QByteArray::number(deflated.size()) + " /Filter /FlateDecode >>\nstream\n" + deflated +
           "\nendstream\nendobj\n";
    begin();
    pdf += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(size.width()) + " /Height " +
           QByteArray::number(size.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
  // Each entry must be exactly 20 bytes, which is why the offset is padded to ten digits and a
  // space precedes the line end. Entry 0 is the free one written above, hence the size of objects
  // plus one.
  for (const qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

QCoro::Task<QByteArray> DesktopDocumentConverter::imagesToPdf(QStringList paths, int maxWidth, int quality) {
  QList<std::pair<QByteArray, QSize>> jpegs;
  for (const QString& path : paths) {
    // The screen stays responsive between pictures.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    const QImage image = readUpright(path, maxWidth);
    // Only the compressed page is kept, so one decoded picture at a time is in memory. The size is
    // taken after shrinking and therefore matches the JPEG.
    jpegs.append({encodeJpeg(image, quality), image.size()});
  }
  co_return jpegPagesToPdf(jpegs);
}

QCoro::Task<ConvertedDocuments> DesktopDocumentConverter::convert(QList<OutputEntry> entries, QString folder) {
  ConvertedDocuments result;
  result.folder = makeNewFolder(folder);
  QSet<QString> taken;
  for (const OutputEntry& entry : entries) {
    // Cleaning comes before the uniqueness test, since different names can become equal: "a/b" and
    // "a:b" give "a_b" and "a_b (2)". Comparing with this run's names is enough because the folder
    // is new.
    const QString fileName = uniqueName(safe(entry.name), taken) + QStringLiteral(".pdf");
    const QString target = QDir(result.folder).filePath(fileName);
    qint64 size = 0;
    if (entry.paths.size() == 1 && isPdf(entry.paths.first())) {
      // QFile::copy never replaces an existing file.
      QFile source(entry.paths.first());
      if (!source.copy(target)) throw std::runtime_error("the PDF could not be copied: " + source.errorString().toStdString());
      size = QFileInfo(target).size();
    } else {
      // The usual 800 px at quality 80 first; only an output over the bound is made smaller.
      static const std::pair<int, int> ladder[] = {{kMaxWidth, kQuality}, {kMaxWidth, 70}, {kMaxWidth, 60},
                                                   {kMaxWidth, 50},       {kMaxWidth, 40}, {640, 40},
                                                   {480, 40}};
      QByteArray bytes;
      // Each step starts again from the original files, so JPEG losses do not add up. If even the
      // last step is over the bound, its bytes are still written and the name is reported below.
      for (const auto& [width, quality] : ladder) {
        QCoro::Task<QByteArray> building = imagesToPdf(entry.paths, width, quality);
        bytes = co_await std::move(building);
        if (bytes.size() <= kSizeBound) break;
      }
      writeNew(target, bytes);
      size = bytes.size();
    }
    // Applies to copied PDFs as well, which are never shrunk. Exactly 1000000 bytes counts as
    // within the bound, as in the loop above.
    if (size > kSizeBound) result.oversized << fileName;
    result.written << target;
  }
  co_return result;
}

}  // namespace corvel
