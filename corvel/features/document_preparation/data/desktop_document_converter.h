#pragma once
// Turns the user's arranged papers into the portal's files: one PDF per output in a new folder, a
// lone PDF copied unchanged and images laid one per A4 page as JPEGs, each output held under the
// portal's 1 MB where the pictures allow.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvel {

struct OutputEntry {
  QString name;       // without extension
  QStringList paths;  // page order
  bool operator==(const OutputEntry&) const = default;
};

struct ConvertedDocuments {
  QString folder;           // the output folder made for this conversion
  QStringList written;      // the written files, in entry order
  QStringList oversized;    // file names of outputs still over the size bound
};

class DesktopDocumentConverter {
 public:
  static constexpr int kMaxWidth = 800;
  static constexpr int kQuality = 80;
  static constexpr qint64 kSizeBound = 1000000;

  // The names of outputs mixing a PDF with other files (or two PDFs), in entry order.
  static QStringList unsupported(const QList<OutputEntry>& entries);
  static bool isPdf(const QString& path);
  // The output name as a file name: the nine characters Windows refuses and control characters
  // become "_", trimmed, at most 200 UTF-8 bytes, and never empty, "." or "..".
  static QString safe(const QString& name);

  // Writes every entry into `folder` (made new: " (n)" is added when it exists). Stops at the first
  // error; what was written before stays. ApiException 422 for a file that is no image.
  static QCoro::Task<ConvertedDocuments> convert(QList<OutputEntry> entries, QString folder);

  // The images as a PDF of one page each, at most `maxWidth` wide and at `quality`.
  static QCoro::Task<QByteArray> imagesToPdf(QStringList paths, int maxWidth = kMaxWidth, int quality = kQuality);
  // An image decoded by its content and turned upright; ApiException 422 when it is none.
  static QImage readUpright(const QString& path, int maxWidth);
  // Nearest-neighbour to exactly `width` wide, the height rounded half away from zero.
  static QImage resizeNearest(const QImage& image, int width);
  // A PDF 1.5 of one A4 page per JPEG, each fitted inside 2 cm margins and centred.
  static QByteArray jpegPagesToPdf(const QList<std::pair<QByteArray, QSize>>& jpegs);
};

}  // namespace corvel
