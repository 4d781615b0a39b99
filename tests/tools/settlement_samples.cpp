// Writes sample settlement requests (empty, filled, long texts set smaller) with a 110-dpi PNG of
// every page, and a prepared portal folder from made-up scans, for a person to look at.
//   settlement_samples <folder>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <cstdio>

#include "corvel/features/document_preparation/data/desktop_document_converter.h"
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"
#include "tests/support/async_test.h"

using namespace corvel;

namespace {

SettlementFileData filled() {
  SettlementFileData d;
  // Both parties are filled by position, so the twelve values must follow the order in which the
  // type declares its members.
  d.first = {QStringLiteral("سارة محمود عبد الله"), QStringLiteral("1990-05-01"), QStringLiteral("مدرسة"),
             QStringLiteral("ليسانس آداب"), QStringLiteral("12 شارع التحرير، الدقي، الجيزة"), QStringLiteral("متزوجة"),
             QStringLiteral("2015-08-20"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("01001234567")};
  d.second = {QStringLiteral("كريم علي حسن"), QStringLiteral("1986-02-11"), QStringLiteral("محاسب"),
              QStringLiteral("بكالوريوس تجارة"), QStringLiteral("5 شارع النصر، المعادي، القاهرة"), QStringLiteral("متزوج"),
              QStringLiteral("2015-08-20"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
              QStringLiteral("01119876543")};
  d.disputeType = QStringLiteral("نفقة زوجية ونفقة صغار");
  d.disputeReasons = QStringLiteral("امتناع الزوج عن الإنفاق منذ ستة أشهر رغم يساره.");
  d.settlementPurpose = QStringLiteral("الاتفاق وديًا على نفقة شهرية مناسبة.");
  // Left empty on purpose among filled fields, so this sample also shows how one blank answer
  // looks.
  d.settlementSuggestions = QString();
  d.proofEvidence = QStringLiteral("شهادة الشهود ومفردات المرتب.");
  d.attachedDocuments = QStringLiteral("صورة وثيقة الزواج، شهادتا ميلاد الصغيرين.");
  return d;
}

void write(const QString& folder, const QString& name, const SettlementFileData& data) {
  const QByteArray bytes = SettlementPdfBuilder::build(data);
  const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  // Closing flushes the bytes to disk; the document below is loaded from the path, not from
  // memory, so the pages drawn are those of the written file.
  file.close();
  QPdfDocument document;
  document.load(path);
  for (int page = 0; page < document.pageCount(); ++page) {
    const QSizeF points = document.pagePointSize(page);
    // Page sizes come in points, 72 to the inch, so the factor 110/72 gives pixels at 110 dpi: an
    // A4 page of 595 x 842 points becomes 909 x 1286.
    QImage image((points * 110.0 / 72.0).toSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and white also serves as the paper wherever the
    // rendered page is transparent.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, document.render(page, image.size()));
    painter.end();
    // Pages count from 0 but file names from 1, as in settlement-filled-1.png.
    image.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(page + 1)));
  }
  std::printf("%s: %d pages\n", qPrintable(path), int(document.pageCount()));
}

// Draws a framed sheet with its name in the middle and saves it under that name. Pen, margins and
// font follow the size: 4000 x 2520 gives a 50 pixel pen, margins of 200 and 126, and a 210 point
// font.
QString scan(const QString& folder, const QString& name, QSize size, QColor ground) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(ground);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, size.width() / 80));
  painter.drawRect(image.rect().adjusted(size.width() / 20, size.height() / 20, -size.width() / 20, -size.height() / 20));
  painter.setFont(QFont(QStringLiteral("Noto Sans Arabic"), size.height() / 12));
  painter.drawText(image.rect(), Qt::AlignCenter, name);
  painter.end();
  const QString path = QDir(folder).filePath(name + QStringLiteral(".jpg"));
  QImageWriter writer(path, "jpeg");
  writer.setQuality(92);
  writer.write(image);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before the application object is built, which is when Qt picks its platform. A
  // platform set by the user is kept; otherwise no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(folder);
  write(folder, QStringLiteral("settlement-empty"), SettlementFileData{});
  write(folder, QStringLiteral("settlement-filled"), filled());
  SettlementFileData longer = filled();
  // Only the copy is lengthened: the reasons text is repeated 35 times and the address twice,
  // enough to call for the smaller type.
  longer.disputeReasons = QStringLiteral("امتناع الزوج عن الإنفاق على الزوجة والصغيرين منذ ستة أشهر رغم يساره وقدرته. ")
                              .repeated(35);
  longer.first.address = QStringLiteral("عمارة 14 مدخل ب الدور السابع شقة 72 شارع جامعة الدول العربية المهندسين الجيزة ").repeated(2);
  write(folder, QStringLiteral("settlement-long"), longer);

  const QString scans = QDir(folder).filePath(QStringLiteral("scans"));
  QDir().mkpath(scans);
  const QString front = scan(scans, QStringLiteral("وجه البطاقة"), QSize(4000, 2520), QColor(0xE8, 0xF0, 0xF8));
  const QString back = scan(scans, QStringLiteral("ظهر البطاقة"), QSize(4000, 2520), QColor(0xF8, 0xF0, 0xE0));
  const QString contract = scan(scans, QStringLiteral("عقد"), QSize(2480, 3508), Qt::white);
  // Uses the PDF that write() made above, so that call has to come first.
  const QString lonePdf = QDir(folder).filePath(QStringLiteral("settlement-filled.pdf"));
  // The three groups cover two images, one image and a ready PDF. The second title contains a
  // slash and a question mark, which cannot simply be used in a file name: a slash would separate
  // folders.
  const ConvertedDocuments done = corvel::testing::runSync(DesktopDocumentConverter::convert(
      {{QStringLiteral("بطاقة الرقم القومي"), {front, back}}, {QStringLiteral("عقد 12/2024?"), {contract}},
       {QStringLiteral("طلب التسوية"), {lonePdf}}},
      QDir(folder).filePath(QStringLiteral("مستندات_sample"))));
  for (const QString& path : done.written) std::printf("%s: %lld bytes\n", qPrintable(path), QFileInfo(path).size());
  return 0;
}
