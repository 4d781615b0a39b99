// The settlement request: the page model, the PDF read back with Qt PDF, texts set smaller to fit
// or refused, and the private temporary file's life.

#include <gtest/gtest.h>
#include <sys/time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSearchModel>
#include <QTemporaryDir>
#include <cmath>

#include "corvel/core/network/api_exception.h"
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"
#include "tests/support/temp_support_dir.h"

namespace settlement_pdf_test {

using namespace corvel;

// The colour of the dotted lines that stand in for missing dispute texts; greyBlanks recognises
// them by it.
const QColor kGrey(0x9E, 0x9E, 0x9E);

// Layout needs real glyph widths to break and shrink lines, so the measure is made from the
// regular and the bold font.
pdf::PdfTextMeasure measure() { return pdf::PdfTextMeasure(pdf::loadPdfFonts(pdf::kAmiriRegular, pdf::kAmiriBold)); }

// The two dates are unlike each other and any other text of the form, so a search for one finds a
// single place. The fields not set here stay empty.
SettlementFileData filled() {
  SettlementFileData d;
  d.first.name = QStringLiteral("سارة محمود");
  d.first.dob = QStringLiteral("1111-11-11");
  d.first.address = QStringLiteral("الدقي، الجيزة");
  d.second.name = QStringLiteral("كريم علي");
  d.second.dob = QStringLiteral("2222-02-22");
  d.second.address = QStringLiteral("مدينة نصر");
  d.disputeType = QStringLiteral("نفقة");
  d.disputeReasons = QStringLiteral("امتناع عن الإنفاق");
  return d;
}

QStringList textsOf(const pdf::PdfPage& page) {
  QStringList out;
  for (const auto& t : page.texts) out << t.text;
  return out;
}
// Compares the whole text, not a part of it, and gives the first match. The pointer leads into the
// page, so the pages must outlive it; null means the text is absent.
const pdf::PdfText* find(const pdf::PdfPage& page, const QString& text) {
  for (const auto& t : page.texts)
    if (t.text == text) return &t;
  return nullptr;
}
// A blank must be grey and exactly 200 dots long, so the shorter dotted gaps inside the form's own
// sentences are not counted.
int greyBlanks(const pdf::PdfPage& page) {
  int n = 0;
  for (const auto& t : page.texts)
    if (t.color == kGrey && t.text == QString(200, QLatin1Char('.'))) ++n;
  return n;
}

struct ReadBack {
  // Declared before the document so that it is destroyed after it: the document is closed first,
  // then the folder with its file is removed.
  QTemporaryDir dir;
  QPdfDocument document;
  explicit ReadBack(const QByteArray& bytes) {
    QFile file(dir.filePath("s.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    document.load(file.fileName());
  }
  // A match may be reported as several rectangles, for instance one for each run of glyphs, so
  // they are united into one box. Nullopt means the text was not found on that page.
  std::optional<QRectF> where(int page, const QString& needle) {
    QPdfSearchModel search;
    search.setDocument(&document);
    search.setSearchString(needle);
    const auto found = search.resultsOnPage(page);
    if (found.isEmpty() || found.first().rectangles().isEmpty()) return std::nullopt;
    QRectF box;
    for (const QRectF& r : found.first().rectangles()) box |= r;
    return box;
  }
  QImage render(int page) {
    // One pixel for each point of an A4 page. The page is painted over white in a format without
    // alpha, so two renderings can be compared pixel by pixel.
    QImage image(595, 842, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, document.render(page, image.size()));
    return image;
  }
};

TEST(SettlementPdf, FourPagesWithTheFormsFixedTexts) {
  const auto m = measure();
  const auto pages = SettlementPdfBuilder::layout(SettlementFileData{}, m);
  ASSERT_EQ(pages.size(), 4);
  // The separator keeps neighbouring texts from joining into a phrase that no single text
  // contains.
  const QString first = textsOf(pages[0]).join(QLatin1Char('|'));
  for (const QString& text :
       {QStringLiteral("نموذج (1) تسوية المنازعات"), QStringLiteral("مكتب ..........................."),
        QStringLiteral("تحية طيبة وبعد ،،"), QStringLiteral("قدم الطلب يوم :    /    / 20"),
        QStringLiteral("أرجو اتخاذ مـا يـلزم لتسوية المنازعة الأسرية مع السـيد / ...................................")})
    EXPECT_TRUE(first.contains(text)) << text.toStdString();
  EXPECT_TRUE(find(pages[1], QStringLiteral("أنه في يوم ................... الموافق  /  / 20")));
  EXPECT_TRUE(find(pages[1], QStringLiteral("وقيد برقم ............ لسنه 20")));
  EXPECT_TRUE(find(pages[3], QStringLiteral("مرافق \"3\" استمارة بيانات منازعة أسرية")));
  // The office's box is drawn at the foot of page 1, and every text stays inside the margins.
  ASSERT_EQ(pages[0].frames.size(), 1);
  // 96.69 is the page margin of 56.69 points, which is 20 mm, plus 40.
  EXPECT_NEAR(pages[0].frames[0].rect.bottom(), pdf::kA4Height - 96.69, 0.01);
  for (const auto& page : pages)
    for (const auto& t : page.texts) {
      EXPECT_GE(t.rect.top(), 56.69 - 0.01) << t.text.toStdString();
      EXPECT_LE(t.rect.bottom(), pdf::kA4Height - 56.69 + 0.01) << t.text.toStdString();
    }
  // Line heights: 2.0 of the size for the request paragraph, 1.2 elsewhere.
  const auto* greeting = find(pages[0], QStringLiteral("تحية طيبة وبعد ،،"));
  ASSERT_TRUE(greeting);
  // Size 16 times 1.2 gives a line height of 19.2.
  EXPECT_DOUBLE_EQ(greeting->lineHeight, 16 * 1.2);
  EXPECT_LE(greeting->rect.right(), pdf::kA4Width - 96.69 - 40 + 0.01);  // its inset from the right
}

TEST(SettlementPdf, EmptyFieldsLeaveCellsEmptyAndDisputeBlanksGrey) {
  const auto m = measure();
  const auto empty = SettlementPdfBuilder::layout(SettlementFileData{}, m);
  // A record with nothing entered shows six dotted lines on the last page.
  EXPECT_EQ(greyBlanks(empty[3]), 6);
  // Party cells of an empty record hold nothing: the texts are the labels, the headers, the title and the signature.
  EXPECT_EQ(empty[2].texts.size(), 1 + 3 + 7 + 3 + 5 + 1);
  SettlementFileData spaced;
  spaced.disputeType = QStringLiteral(" ");
  const auto onePrinted = SettlementPdfBuilder::layout(spaced, m);
  // A single space counts as entered text: it is printed as it stands, and one of the six dotted
  // lines gives way to it.
  EXPECT_EQ(greyBlanks(onePrinted[3]), 5);
  EXPECT_TRUE(find(onePrinted[3], QStringLiteral(" ")));
}

TEST(SettlementPdf, PartiesReadFromTheRightAndTheFormsDoNotChange) {
  const auto m = measure();
  const auto pages = SettlementPdfBuilder::layout(filled(), m);
  const auto* label = find(pages[2], QStringLiteral("تاريخ الميلاد"));
  const auto* first = find(pages[2], QStringLiteral("1111-11-11"));
  const auto* second = find(pages[2], QStringLiteral("2222-02-22"));
  ASSERT_TRUE(label && first && second);
  // The table runs from right to left: labels at the right edge, then the first party, then the
  // second. Equal vertical centres show that the three cells share a row.
  EXPECT_LT(second->rect.right(), first->rect.left());
  EXPECT_LT(first->rect.right(), label->rect.left());
  EXPECT_NEAR(label->rect.center().y(), first->rect.center().y(), 0.01);

  // The layout says where texts should go; reading the finished PDF back shows that they really
  // landed there and can be searched.
  ReadBack filledBack(SettlementPdfBuilder::build(filled()));
  ReadBack emptyBack(SettlementPdfBuilder::build(SettlementFileData{}));
  ASSERT_EQ(filledBack.document.pageCount(), 4);
  ASSERT_EQ(emptyBack.document.pageCount(), 4);
  EXPECT_NEAR(filledBack.document.pagePointSize(2).width(), 595.28, 0.5);
  EXPECT_NEAR(filledBack.document.pagePointSize(2).height(), 841.89, 0.5);
  const auto firstDate = filledBack.where(2, QStringLiteral("1111-11-11"));
  const auto secondDate = filledBack.where(2, QStringLiteral("2222-02-22"));
  ASSERT_TRUE(firstDate && secondDate);
  EXPECT_GT(firstDate->left(), secondDate->right());
  EXPECT_LT(firstDate->right(), 595.28 * 0.64);  // the labels' column is the rightmost 36 %
  // The first two pages carry none of the entered data, so a filled and an empty request must
  // render them identically, pixel for pixel.
  for (int page : {0, 1}) EXPECT_EQ(filledBack.render(page), emptyBack.render(page)) << page;
  EXPECT_NE(filledBack.render(2), emptyBack.render(2));
}

TEST(SettlementPdf, LongTextsAreSetSmallerOrRefused) {
  const auto m = measure();
  SettlementFileData d = filled();
  // Five characters, the space included, repeated 600 times: too long for size 12, but still
  // fitting at 7 or above.
  d.disputeReasons = QStringLiteral("بيان ").repeated(600);  // 3,000 characters
  const auto pages = SettlementPdfBuilder::layout(d, m);
  const auto* reasons = find(pages[3], d.disputeReasons);
  ASSERT_TRUE(reasons);
  EXPECT_LT(reasons->size, 12);
  EXPECT_GE(reasons->size, 7);
  // Doubling a half-point size gives a whole number: 7.5 becomes 15 and passes, while 7.25 becomes
  // 14.5 and fails.
  EXPECT_EQ(std::fmod(reasons->size * 2, 1.0), 0.0);  // half-point steps
  const auto* type = find(pages[3], d.disputeType);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->size, reasons->size);  // one size for the page's entered texts
  // Leaves 50 points free above the bottom margin.
  EXPECT_LE(reasons->rect.bottom(), pdf::kA4Height - 56.69 - 50);

  // A long address on page 3 shrinks that page only.
  SettlementFileData address = filled();
  // 350 characters in one table cell are enough to push page 3 below size 12, while page 4 must
  // stay at 12.
  address.first.address = QStringLiteral("شارع ").repeated(70);
  const auto withAddress = SettlementPdfBuilder::layout(address, m);
  EXPECT_LT(find(withAddress[2], address.first.address)->size, 12);
  EXPECT_EQ(find(withAddress[3], address.disputeType)->size, 12);

  // Both records are too long even at the smallest size: 30,000 characters of reasons on page 4,
  // and a job of 12,000 characters in one cell of page 3. The functions are called on the spot, so
  // the loop runs over finished records.
  for (const auto& refused : {[] {
                                SettlementFileData r;
                                r.disputeReasons = QStringLiteral("نص طويل ").repeated(30000 / 8);
                                return r;
                              }(),
                              [] {
                                SettlementFileData r;
                                r.second.job = QStringLiteral("وظيفة ").repeated(2000);
                                return r;
                              }()}) {
    try {
      SettlementPdfBuilder::build(refused);
      // Reached when build did not throw, so a text that was accepted or cut short is reported as
      // a failure.
      ADD_FAILURE() << "built";
    } catch (const ApiException& e) {
      EXPECT_EQ(e.statusCode(), 422);
      EXPECT_EQ(e.message(), QStringLiteral("نصوص الطلب أطول من أن تسعها صفحتها؛ اختصرها ثم أعد المحاولة"));
    }
  }
}

// --- The temporary file ------------------------------------------------------------------------------

void age(const QString& path, int days) {
  // The extra minute puts the time clearly past the full number of days: two days give 172,860
  // seconds ago. The days are widened before multiplying so that the product is computed in 64
  // bits.
  const qint64 when = QDateTime::currentSecsSinceEpoch() - qint64(days) * 86400 - 60;
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(SettlementTemporaryFile, PrivateWhileHeldAndGoneOnRelease) {
  // Created before the handle and so destroyed after it, which lets the handle remove its file
  // while the folder still exists.
  corvel::testing::TempSupportDir support;
  auto handle = SettlementPdfBuilder::saveToTemporaryFile(filled(), 1700000000123);
  ASSERT_TRUE(handle);
  const QFileInfo file(handle->path());
  EXPECT_EQ(file.fileName(), QStringLiteral("settlement_request_1700000000123.pdf"));
  const QFileInfo folder(file.absolutePath());
  EXPECT_EQ(folder.absolutePath(), QDir(support.filePath(QStringLiteral("tmp"))).absolutePath());
  // Qt gives each class of user one hex digit, so the mask keeps the read, write and execute bits
  // of all four. Owner and current user may read and write; group and others get nothing.
  EXPECT_EQ(file.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                             QFileDevice::WriteUser);
  // The folder also needs the execute bit, without which its owner could not open files in it.
  EXPECT_EQ(folder.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
  QFile bytes(handle->path());
  ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
  EXPECT_TRUE(bytes.readAll().startsWith("%PDF-1."));
  bytes.close();

  // Two files of the same moment never share a folder or a name.
  auto again = SettlementPdfBuilder::saveToTemporaryFile(filled(), 1700000000123);
  // The same time gives the same file name, so the difference has to come from the folder.
  // Releasing one handle must then leave the other file in place.
  EXPECT_NE(again->path(), handle->path());
  handle.reset();
  EXPECT_FALSE(QFileInfo::exists(file.absoluteFilePath()));
  EXPECT_FALSE(QFileInfo::exists(file.absolutePath()));
  EXPECT_TRUE(QFileInfo::exists(again->path()));
}

TEST(SettlementTemporaryFile, LeftoversOlderThanADayGoAtTheNextCall) {
  corvel::testing::TempSupportDir support;
  QDir root(support.filePath(QStringLiteral("tmp")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("settlement-old")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("settlement-recent")));
  ASSERT_TRUE(root.mkpath(QStringLiteral("other-old")));
  QFile stale(root.filePath(QStringLiteral("settlement-old/settlement_request_1.pdf")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  // Done after the file was created, because adding an entry to a folder renews its modification
  // time and would make it look recent again.
  age(root.filePath(QStringLiteral("settlement-old")), 2);
  age(root.filePath(QStringLiteral("other-old")), 2);
  // Saving a new file is what triggers the clean-up. The old folder goes although it still holds a
  // file; the recent one stays because another request may still be using it.
  const auto handle = SettlementPdfBuilder::saveToTemporaryFile(SettlementFileData{});
  EXPECT_FALSE(root.exists(QStringLiteral("settlement-old")));
  EXPECT_TRUE(root.exists(QStringLiteral("settlement-recent")));
  EXPECT_TRUE(root.exists(QStringLiteral("other-old")));  // not ours
}

TEST(SettlementTemporaryFile, NoSupportFolderRaises) {
  corvel::app_paths::overrideSupportDir(QString());
  EXPECT_ANY_THROW(SettlementPdfBuilder::saveToTemporaryFile(SettlementFileData{}));
  // The override is global, so it must be lifted again for later tests. The expectation above does
  // not end the test when it fails, so this line is still reached.
  corvel::app_paths::overrideSupportDir(std::nullopt);
}

}  // namespace settlement_pdf_test
