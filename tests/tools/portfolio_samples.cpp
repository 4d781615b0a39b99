// Writes sample court document portfolios into a folder, with a PNG of every page, for a person
// to look at: a roll and a logo with 25 rows, a manual one, and mixed Arabic and Latin texts.
//   portfolio_samples <folder>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <cstdio>

#include "corvel/core/pdf/pdf_kit.h"
#include "corvel/features/document_portfolio/data/document_portfolio_pdf.h"

using namespace corvel;

namespace {

// A dark square with two thick diagonals crossing corner to corner, so that a logo stretched,
// cropped or turned on the page shows at a glance.
QImage sampleLogo() {
  QImage logo(160, 160, QImage::Format_ARGB32);
  logo.fill(QColor(0x1F, 0x2A, 0x44));
  QPainter p(&logo);
  p.setPen(QPen(QColor(0xB0, 0x8D, 0x57), 10));
  p.drawLine(0, 0, 160, 160);
  p.drawLine(160, 0, 0, 160);
  return logo;
}

// The heading fields that two of the samples share. The roll and the rows stay unset, and each
// caller adds what its sample needs.
DocumentPortfolio base() {
  DocumentPortfolio p;
  p.court = QStringLiteral("محكمة شمال القاهرة الابتدائية");
  p.circuit = QStringLiteral("الدائرة الثالثة مدني كلي");
  p.clientName = QStringLiteral("أحمد محمود عبد الرحمن");
  p.clientCapacity = QStringLiteral("مدعي");
  p.opponentName = QStringLiteral("شركة النيل للتجارة");
  p.opponentCapacity = QStringLiteral("مدعى عليها");
  p.caseNumber = QStringLiteral("123");
  p.caseYear = QStringLiteral("2024");
  p.sessionDate = QStringLiteral("2025-01-12");
  return p;
}

// Lays the portfolio out, saves it as a PDF, then reads that file back to draw each page, so the
// pictures show what was really written and not the layout in memory. A logo of nullopt gives a
// portfolio without one.
void write(const QString& folder, const QString& name, const DocumentPortfolio& portfolio,
           const std::optional<QImage>& logo, const pdf::PdfTextMeasure& measure) {
  // The same measure serves the layout and the writer, so both work from the same fonts.
  const QByteArray bytes = pdf::writePdf(DocumentPortfolioPdf::layout(portfolio, logo, measure), measure);
  const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  // Closing flushes the bytes to disk before the document below opens the same path.
  file.close();
  QPdfDocument document;
  document.load(path);
  for (int page = 0; page < document.pageCount(); ++page) {
    const QSizeF points = document.pagePointSize(page);
    // Page sizes come in points, 72 to the inch, so this draws at 110 dots per inch: 595 by 842
    // points become 909 by 1286 pixels.
    const QImage image = document.render(page, (points * 110.0 / 72.0).toSize());
    // Pages count from 0 but the pictures from 1, as in manual-1.png.
    image.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(page + 1)));
  }
  std::printf("%s: %d pages\n", qPrintable(path), int(document.pageCount()));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this variable while the application object is built, so it is set first. A platform
  // the caller chose is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(folder);
  const pdf::PdfTextMeasure measure(pdf::loadPdfFonts(pdf::kAmiriRegular, pdf::kAmiriBold));

  DocumentPortfolio rolled = base();
  rolled.roll = QStringLiteral("٤٥");
  // The second field runs 2, 3, 4, 1 and repeats, and the dates go from 2024-03-01 to 2024-03-25.
  // Rows 5, 10, 15, 20 and 25 get the long text, so long and short rows mix.
  for (int i = 1; i <= 25; ++i)
    rolled.rows << DocumentPortfolioRow{QString::number(i), QString::number(i % 4 + 1), QStringLiteral("2024-03-%1").arg(i, 2, 10, QLatin1Char('0')),
                                        i % 5 == 0 ? QStringLiteral("صورة رسمية من الحكم الصادر في الدعوى رقم ١٥٠ لسنة ٢٠٢٣ مدني كلي شمال القاهرة مع شهادة بعدم الطعن عليه حتى تاريخه")
                                                   : QStringLiteral("صورة ضوئية من عقد الإيجار المؤرخ")};
  write(folder, QStringLiteral("roll-logo-25"), rolled, sampleLogo(), measure);

  // Starts from an empty portfolio instead of base(), so the circuit, the opponent and the case
  // number stay unset. Its rows mix an Arabic digit with Latin ones, and a missing date with a
  // bare year.
  DocumentPortfolio manual;
  manual.court = QStringLiteral("محكمة الأسرة بمدينة نصر");
  manual.clientName = QStringLiteral("منى السيد");
  manual.rows << DocumentPortfolioRow{QStringLiteral("1"), QStringLiteral("٣"), {}, QStringLiteral("شهادة ميلاد")}
              << DocumentPortfolioRow{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2023"), QStringLiteral("وثيقة زواج")};
  write(folder, QStringLiteral("manual"), manual, std::nullopt, measure);

  DocumentPortfolio mixed = base();
  mixed.opponentName = QStringLiteral("Nile Trading Co. (S.A.E)");
  // These rows put Latin words, numbers and slashed dates inside right-to-left text, and the
  // second one also holds a line break.
  mixed.rows << DocumentPortfolioRow{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("12/05/2024"),
                                     QStringLiteral("Invoice No. INV-2024-0042 صادرة من الشركة بتاريخ 12 مايو")}
             << DocumentPortfolioRow{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2024"),
                                     QStringLiteral("email from info@nile.example بشأن التسليم\nسطر ثانٍ كتبه المستخدم")};
  write(folder, QStringLiteral("mixed"), mixed, std::nullopt, measure);
  return 0;
}
