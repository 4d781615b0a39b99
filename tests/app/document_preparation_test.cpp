// Preparing files for the portal: names, pictures, sizes and folders, written into real folders and
// read back (the PDF with Qt PDF, its embedded JPEGs with QImage).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include "corvel/core/network/failure_messages.h"
#include "corvel/features/document_preparation/data/desktop_document_converter.h"
#include "corvel/features/document_preparation/domain/document_preparation_usecases.h"
#include "tests/support/async_test.h"

namespace document_preparation_test {

using namespace corvel;
using corvel::testing::runSync;

// Writes pictures and PDFs into a temporary folder, converts them and inspects the files that come
// out. Helpers encode images, splice an orientation tag into a JPEG and cut the embedded JPEGs
// back out of a finished PDF. The fixture keeps picked files apart from the chosen output folder
// and offers a direct call to the converter; other tests go through the use cases, which add the
// refusals and the folder name. Between them the tests cover names, page size and placement,
// orientation, collisions, the size bound and yielding to the event loop.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(image);
  return bytes;
}

QImage solid(int w, int h, QColor color = Qt::red) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A JPEG with an EXIF orientation tag (1 to 8) saying how the stored picture is to be shown; 6 says
// it must be turned a quarter clockwise.
QByteArray withOrientation(const QByteArray& jpeg, int tag) {
  // Big-endian TIFF header whose last four bytes place the first directory at offset 8, right
  // after it. Lengths are passed explicitly throughout because the data holds zero bytes, at which
  // a plain C string would end.
  QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
  tiff += QByteArray("\x00\x01", 2);                                   // one entry
  tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00", 9);    // orientation, SHORT, one value
  // With the zero byte before it, this forms the two-byte value, high byte first; the two zeros
  // after it pad the value field to four bytes.
  tiff += char(tag);
  tiff += QByteArray("\x00\x00", 2);
  tiff += QByteArray("\x00\x00\x00\x00", 4);                           // no next directory
  const QByteArray body = QByteArray("Exif\x00\x00", 6) + tiff;
  QByteArray app1("\xFF\xE1", 2);
  // The segment length counts its own two bytes but not the marker. Here the body is 6 + 26 = 32
  // bytes, so 34 is written, high byte first.
  const int length = int(body.size()) + 2;
  app1 += char(length >> 8);
  app1 += char(length & 0xFF);
  app1 += body;
  // The first two bytes are the JPEG's start marker, which must stay in front; the new segment
  // goes directly after it.
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

// The JPEG streams of a PDF this converter wrote, in page order.
QList<QByteArray> jpegsOf(const QByteArray& pdf) {
  QList<QByteArray> out;
  qsizetype at = 0;
  while ((at = pdf.indexOf("/Filter /DCTDecode /Length ", at)) >= 0) {
    // 27 is the length of the text just searched for, so the position now stands on the first
    // digit of the stream's length.
    at += 27;
    const qsizetype end = pdf.indexOf(' ', at);
    const qsizetype length = pdf.mid(at, end - at).toLongLong();
    const qsizetype start = pdf.indexOf("stream\n", end) + 7;
    // The stream is cut by its stated length, not by looking for an end mark, since JPEG data may
    // hold any bytes.
    out << pdf.mid(start, length);
    // Jumping past the picture keeps the next search out of its binary data.
    at = start + length;
  }
  return out;
}

// Inputs and outputs live in separate folders, so listing the chosen one shows only what a
// conversion, or the test itself, put there. Both are deleted with the fixture.
class ConversionTest : public ::testing::Test {
 protected:
  QTemporaryDir picked_;
  QTemporaryDir chosen_;

  // The file is closed when the function returns, so its bytes are written out before a converter
  // opens the path.
  QString file(const QString& name, const QByteArray& bytes) {
    QFile f(picked_.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }
  static QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Skips the use cases and their checks, and names the folder "out" instead of one built from the
  // clock.
  ConvertedDocuments convert(const QList<OutputEntry>& entries) {
    return runSync(DesktopDocumentConverter::convert(entries, chosen_.filePath(QStringLiteral("out"))));
  }
};

TEST(DocumentNames, FileNameRuleAndPdfTest) {
  // Each forbidden character or control character becomes one underscore, and outer spaces are
  // dropped. A name left empty, or made only of one or two dots, gets the default, while ".png" is
  // kept.
  const std::pair<QString, QString> names[] = {
      {QStringLiteral("12/2024?"), QStringLiteral("12_2024_")},
      {QStringLiteral("  بطاقة  "), QStringLiteral("بطاقة")},
      {QStringLiteral("a\\b:c*d\"e<f>g|h"), QStringLiteral("a_b_c_d_e_f_g_h")},
      {QStringLiteral("a\tb\nc"), QStringLiteral("a_b_c")},
      {QString(), QStringLiteral("مستند")},
      {QStringLiteral("   "), QStringLiteral("مستند")},
      {QStringLiteral("."), QStringLiteral("مستند")},
      {QStringLiteral(".."), QStringLiteral("مستند")},
      {QStringLiteral(".png"), QStringLiteral(".png")},
      {QStringLiteral("scan.front"), QStringLiteral("scan.front")}};
  for (const auto& [name, safe] : names) EXPECT_EQ(DesktopDocumentConverter::safe(name), safe) << name.toStdString();
  // The letter takes two bytes in UTF-8, so 150 of them are 300 bytes and must be cut to 100
  // letters.
  const QString cut = DesktopDocumentConverter::safe(QStringLiteral("ب").repeated(150));
  EXPECT_EQ(cut, QStringLiteral("ب").repeated(100));  // 200 UTF-8 bytes
  EXPECT_LE(DesktopDocumentConverter::safe(QStringLiteral("a😀").repeated(80)).toUtf8().size(), 200);
  // The emoji takes two UTF-16 units; ending on the first of them would leave half a character in
  // the file name.
  EXPECT_FALSE(DesktopDocumentConverter::safe(QStringLiteral("a😀").repeated(80)).back().isHighSurrogate());

  // Only the last part of the path decides, in either letter case and with either slash. A bare
  // ".pdf" has no name before the dot and does not count.
  const std::pair<QString, bool> pdfs[] = {{QStringLiteral("/x/scan.PDF"), true}, {QStringLiteral("/x/.pdf"), false},
                                           {QStringLiteral("/x.pdf/a.png"), false}, {QStringLiteral("C:\\a\\b.pdf"), true},
                                           {QStringLiteral("/x/a.pdf.jpg"), false}};
  for (const auto& [path, pdf] : pdfs) EXPECT_EQ(DesktopDocumentConverter::isPdf(path), pdf) << path.toStdString();
}

TEST_F(ConversionTest, RefusalsWriteNothing) {
  DocumentPreparationUseCases useCases;
  auto empty = runSync(useCases.convert({}, chosen_.path()));
  ASSERT_TRUE(empty.isFailure());
  EXPECT_EQ(userMessageFor(empty.failure()), QStringLiteral("لا توجد مستندات للضغط"));

  const QString pdf = file(QStringLiteral("scan.PDF"), "%PDF-1.4 x");
  const QString image = file(QStringLiteral("front.png"), encoded(solid(10, 10), "png"));
  // The first entry is a PDF on its own and would be allowed, but the other two make the whole
  // request fail. The message names just those two.
  auto mixed = runSync(useCases.convert({{QStringLiteral("وحده"), {pdf}},
                                         {QStringLiteral("بطاقة"), {image, pdf}},
                                         {QStringLiteral("عقدان"), {pdf, pdf}}},
                                        chosen_.path()));
  ASSERT_TRUE(mixed.isFailure());
  EXPECT_EQ(userMessageFor(mixed.failure()),
            QStringLiteral("دمج ملفات PDF مع غيرها غير مدعوم بعد؛ اجعل كل PDF في ملفه وحده: بطاقة، عقدان"));
  // Folders are listed as well as files, so not even an empty output folder may be left behind.
  EXPECT_TRUE(QDir(chosen_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ConversionTest, TheCardAndThePowerOfAttorney) {
  const QString front = file(QStringLiteral("front.jpg"), encoded(solid(4000, 3000, Qt::blue), "jpeg", 90));
  const QString back = file(QStringLiteral("back.jpg"), encoded(solid(4000, 3000, Qt::green), "jpeg", 90));
  // Only the header looks like a PDF. The output must equal these bytes exactly, so a lone PDF has
  // to pass through unchanged.
  const QByteArray power = "%PDF-1.4\n% the picked file, byte for byte\n" + QByteArray(5000, 'x');
  const QString powerPath = file(QStringLiteral("توكيل.pdf"), power);
  DocumentPreparationUseCases useCases;
  // Fixes the number at the end of the output folder's name, checked below.
  useCases.nowMs = [] { return qint64(1700000000555); };
  auto result = runSync(useCases.convert({{QStringLiteral("بطاقة الرقم القومي"), {front, back}},
                                          {QStringLiteral("التوكيل"), {powerPath}}},
                                         chosen_.path()));
  ASSERT_TRUE(result.isSuccess());
  const ConvertedDocuments done = result.data();
  EXPECT_EQ(done.folder, chosen_.path() + QStringLiteral("/مستندات_1700000000555"));
  EXPECT_EQ(done.written, (QStringList{done.folder + QStringLiteral("/بطاقة الرقم القومي.pdf"),
                                       done.folder + QStringLiteral("/التوكيل.pdf")}));
  EXPECT_TRUE(done.oversized.isEmpty());
  EXPECT_EQ(read(done.written[1]), power);

  const QByteArray card = read(done.written[0]);
  EXPECT_TRUE(card.startsWith("%PDF-1.5"));
  const auto jpegs = jpegsOf(card);
  ASSERT_EQ(jpegs.size(), 2);
  for (const QByteArray& jpeg : jpegs) {
    const QImage page = QImage::fromData(jpeg, "JPEG");
    // 4000 pixels shrink to 800, a fifth, so 3000 become 600.
    EXPECT_EQ(page.size(), QSize(800, 600));
    EXPECT_FALSE(jpeg.contains("Exif"));
  }
  EXPECT_GT(qBlue(QImage::fromData(jpegs[0]).pixel(400, 300)), 200);  // page order is the given order
  EXPECT_GT(qGreen(QImage::fromData(jpegs[1]).pixel(400, 300)), 200);

  // Read back: two A4 pages, the picture fitted to 481.89 × 361.42 points and centred.
  QPdfDocument document;
  ASSERT_EQ(document.load(done.written[0]), QPdfDocument::Error::None);
  ASSERT_EQ(document.pageCount(), 2);
  EXPECT_NEAR(document.pagePointSize(0).width(), 595.28, 0.01);
  EXPECT_NEAR(document.pagePointSize(0).height(), 841.89, 0.01);
  // The A4 page of 595.28 × 841.89 points doubles to 1190.56 × 1683.78, rounded up to whole
  // pixels.
  QImage rendered(1191, 1684, QImage::Format_RGB32);  // 2 pixels per point
  rendered.fill(Qt::white);
  QPainter painter(&rendered);
  // Drawn over a white ground so that whatever the page leaves unpainted compares equal to pure
  // white below.
  painter.drawImage(0, 0, document.render(0, rendered.size()));
  painter.end();
  // The painted extent along the page's middle row and column, in points.
  auto extent = [&](bool across) {
    int first = -1, last = -1;
    const int length = across ? rendered.width() : rendered.height();
    for (int i = 0; i < length; ++i) {
      const QRgb pixel = across ? rendered.pixel(i, rendered.height() / 2) : rendered.pixel(rendered.width() / 2, i);
      if (pixel == qRgb(255, 255, 255)) continue;
      if (first < 0) first = i;
      last = i;
    }
    // Pixels are halved into points, and the last index gets one added because it is the final
    // painted pixel, not the edge after it. An unpainted line gives -0.5 and 0, a width of half a
    // point that fails the checks.
    return std::make_pair(first / 2.0, (last + 1) / 2.0);
  };
  const auto [left, right] = extent(true);
  const auto [top, bottom] = extent(false);
  // The width is the page less about 56.7 points on each side, and the height follows the
  // picture's shape: 481.89 × 600 / 800 = 361.42. The tolerance of 1.5 points is three rendered
  // pixels.
  EXPECT_NEAR(right - left, 481.89, 1.5);
  EXPECT_NEAR(bottom - top, 361.42, 1.5);
  EXPECT_NEAR((left + right) / 2, 595.28 / 2, 1.5);
  EXPECT_NEAR((top + bottom) / 2, 841.89 / 2, 1.5);
}

TEST_F(ConversionTest, WidthsContentAndOrientation) {
  struct Case {
    QString name;
    QByteArray bytes;
    QSize page;
  };
  QImage halves(40, 20, QImage::Format_RGB32);  // stored landscape: red left, blue right
  halves.fill(Qt::blue);
  // The temporary painter is gone at the end of the statement, so the image is finished before it
  // is encoded.
  QPainter(&halves).fillRect(0, 0, 20, 20, Qt::red);
  // Pictures wider than 800 shrink to that width and narrower ones are not enlarged: 801 × 401
  // gives 401 × 800 / 801 = 400.4994, so 400. The width is judged after turning: 1600 × 900
  // becomes 900 × 1600, then 800 × 1422. A PNG under a .jpg name must be read by its content.
  const Case cases[] = {
      {QStringLiteral("wide.png"), encoded(solid(801, 401), "png"), QSize(800, 400)},  // 400.5 rounds up
      {QStringLiteral("exact.png"), encoded(solid(800, 300), "png"), QSize(800, 300)},
      {QStringLiteral("small.png"), encoded(solid(640, 480), "png"), QSize(640, 480)},
      {QStringLiteral("png-inside.jpg"), encoded(solid(30, 20), "png"), QSize(30, 20)},
      {QStringLiteral("turned.jpg"), withOrientation(encoded(halves, "jpeg", 95), 6), QSize(20, 40)},
      {QStringLiteral("turned-big.jpg"), withOrientation(encoded(solid(1600, 900), "jpeg", 95), 6), QSize(800, 1422)}};
  QList<OutputEntry> entries;
  for (const Case& c : cases) entries << OutputEntry{c.name, {file(c.name, c.bytes)}};
  const ConvertedDocuments done = convert(entries);
  // Must hold before the loop, which uses the same index for outputs and cases; the checks after
  // it rely on fixed positions too.
  ASSERT_EQ(done.written.size(), qsizetype(std::size(cases)));
  for (qsizetype i = 0; i < done.written.size(); ++i) {
    const auto jpegs = jpegsOf(read(done.written[i]));
    ASSERT_EQ(jpegs.size(), 1) << cases[i].name.toStdString();
    const QImage page = QImage::fromData(jpegs[0], "JPEG");
    EXPECT_EQ(page.size(), cases[i].page) << cases[i].name.toStdString();
    EXPECT_FALSE(jpegs[0].contains("Exif"));
  }
  // Upright: what was stored on the left is now at the top.
  const QImage turned = QImage::fromData(jpegsOf(read(done.written[4]))[0], "JPEG");
  // The upright page is 20 × 40 with its colours meeting at y = 20. Both probes sit 15 pixels from
  // that seam, where JPEG blending cannot reach them.
  EXPECT_GT(qRed(turned.pixel(10, 5)), 200);
  EXPECT_GT(qBlue(turned.pixel(10, 35)), 200);
  // The entry was named with its extension, and .pdf is added after it rather than replacing it.
  EXPECT_EQ(QFileInfo(done.written[3]).fileName(), QStringLiteral("png-inside.jpg.pdf"));
}

// The upright picture has four corners of four colours; each tag's file stores it the way a camera
// would for that tag (EXIF's own definitions, written out pixel by pixel), and every page must show
// the upright picture again.
struct OrientationCase {
  int tag;
  // Where the stored picture keeps the upright pixel (x, y) of a w × h picture.
  QPoint (*stored)(int x, int y, int w, int h);
  bool turned;  // stored with width and height exchanged
};

// Takes the folders and helpers of the conversion fixture and adds one orientation case as the
// parameter, so each tag runs as its own test.
class OrientationTest : public ConversionTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(OrientationTest, EveryTagComesOutUpright) {
  const OrientationCase& row = GetParam();
  const int w = 64, h = 48;
  // Four different colours, together with unequal sides, make any wrong turn or mirroring visible
  // in at least one corner.
  const QColor corners[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};  // top left, top right, bottom left, bottom right
  QImage upright(w, h, QImage::Format_RGB32);
  QPainter paint(&upright);
  paint.fillRect(0, 0, w / 2, h / 2, corners[0]);
  paint.fillRect(w / 2, 0, w / 2, h / 2, corners[1]);
  paint.fillRect(0, h / 2, w / 2, h / 2, corners[2]);
  paint.fillRect(w / 2, h / 2, w / 2, h / 2, corners[3]);
  paint.end();
  // Tags that exchange the sides need a 48 × 64 picture to hold the 64 × 48 one. Each upright
  // pixel is then copied to its stored place: for tag 6 the top left pixel (0, 0) goes to (0, 63),
  // the bottom left.
  QImage stored(row.turned ? h : w, row.turned ? w : h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) stored.setPixel(row.stored(x, y, w, h), upright.pixel(x, y));

  const QString name = QStringLiteral("tag%1.jpg").arg(row.tag);
  const ConvertedDocuments done = convert({OutputEntry{name, {file(name, withOrientation(encoded(stored, "jpeg", 95), row.tag))}}});
  ASSERT_EQ(done.written.size(), 1);
  const QImage page = QImage::fromData(jpegsOf(read(done.written[0])).value(0), "JPEG");
  ASSERT_EQ(page.size(), QSize(w, h));
  // Each probe lies 8 pixels in from the edges, for example (55, 39) at bottom right, well away
  // from the seams at x = 32 and y = 24.
  const QPoint probes[4] = {{8, 8}, {w - 9, 8}, {8, h - 9}, {w - 9, h - 9}};
  for (int i = 0; i < 4; ++i) {
    const QColor got = page.pixelColor(probes[i]);
    // The three channel differences are added up. JPEG loss stays small, while the closest two
    // corner colours, such as red and yellow, already differ by 255.
    EXPECT_LT(std::abs(got.red() - corners[i].red()) + std::abs(got.green() - corners[i].green()) +
                  std::abs(got.blue() - corners[i].blue()),
              60)
        << "tag " << row.tag << ", corner " << i << ": " << got.name().toStdString();
  }
}

// Tags 1 to 4 keep the sides and 5 to 8 exchange them. The last argument builds the test names,
// Tag1 to Tag8, which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Tags, OrientationTest,
    ::testing::Values(
        OrientationCase{1, [](int x, int y, int, int) { return QPoint(x, y); }, false},
        OrientationCase{2, [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }, false},
        OrientationCase{3, [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }, false},
        OrientationCase{4, [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }, false},
        OrientationCase{5, [](int x, int y, int, int) { return QPoint(y, x); }, true},
        OrientationCase{6, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }, true},
        OrientationCase{7, [](int x, int y, int w, int h) { return QPoint(h - 1 - y, w - 1 - x); }, true},
        OrientationCase{8, [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); }, true}),
    [](const ::testing::TestParamInfo<OrientationCase>& info) { return "Tag" + std::to_string(info.param.tag); });

TEST_F(ConversionTest, AFileThatIsNoImageStopsWithEarlierOutputsKept) {
  const QString good = file(QStringLiteral("a.png"), encoded(solid(20, 20), "png"));
  const QString fake = file(QStringLiteral("fake.png"), "just some text");
  DocumentPreparationUseCases useCases;
  // The bad picture stands second of three, so the result shows both sides of the stop: the first
  // output stays and the third is never written.
  auto result = runSync(useCases.convert(
      {{QStringLiteral("أولاً"), {good}}, {QStringLiteral("ثانياً"), {fake}}, {QStringLiteral("ثالثاً"), {good}}},
      chosen_.path()));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(userMessageFor(result.failure()), QStringLiteral("تعذّر قراءة الصورة fake.png"));
  const QStringList folders = QDir(chosen_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(folders.size(), 1);
  EXPECT_EQ(QDir(chosen_.filePath(folders[0])).entryList(QDir::Files), QStringList{QStringLiteral("أولاً.pdf")});

  // A missing file is the general failure.
  auto missing = runSync(useCases.convert({{QStringLiteral("x"), {picked_.filePath("gone.png")}}}, chosen_.path()));
  ASSERT_TRUE(missing.isFailure());
  // Unlike a file that opens but is no picture, a missing one is not named in the message.
  EXPECT_EQ(userMessageFor(missing.failure()), QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة"));
}

TEST_F(ConversionTest, NamesThatMeetOnOnePathStayApart) {
  const QString image = file(QStringLiteral("a.png"), encoded(solid(20, 20), "png"));
  const QString pdf = file(QStringLiteral("p.pdf"), "%PDF-1.4 p");
  ASSERT_TRUE(QDir(chosen_.path()).mkdir(QStringLiteral("out")));  // an earlier folder of that name
  // Three pairs collide: "a/b" cleans to "a_b", "Card" and "card" differ only in letter case,
  // which some file systems ignore, and the blank and dotted names both fall to the default. The
  // second of each pair gets " (2)".
  const ConvertedDocuments done = convert({{QStringLiteral("a/b"), {image}},
                                           {QStringLiteral("a_b"), {pdf}},
                                           {QStringLiteral("Card"), {image}},
                                           {QStringLiteral("card"), {image}},
                                           {QStringLiteral(" "), {image}},
                                           {QStringLiteral(".."), {image}}});
  // An existing folder is not reused, so its contents cannot mix with the new files.
  EXPECT_EQ(done.folder, chosen_.filePath(QStringLiteral("out (2)")));
  QStringList names;
  for (const QString& path : done.written) names << QFileInfo(path).fileName();
  EXPECT_EQ(names, (QStringList{QStringLiteral("a_b.pdf"), QStringLiteral("a_b (2).pdf"), QStringLiteral("Card.pdf"),
                                QStringLiteral("card (2).pdf"), QStringLiteral("مستند.pdf"),
                                QStringLiteral("مستند (2).pdf")}));
  // Six files for six entries shows that none overwrote another, and hidden files are counted so
  // that a stray one would be noticed.
  EXPECT_EQ(QDir(done.folder).entryList(QDir::Files | QDir::Hidden).size(), 6);
  EXPECT_EQ(read(done.written[1]), QByteArray("%PDF-1.4 p"));
}

TEST_F(ConversionTest, OutputsAreBroughtUnderTheBoundOrNamed) {
  // Noise does not compress: four such pages at 800 px and quality 80 pass 1,000,000 bytes.
  QStringList noisy;
  for (int i = 0; i < 4; ++i) {
    QImage noise(800, 1100, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
      // This image format expects the top byte of each pixel to be 0xFF, so the random value is
      // overlaid with it.
      for (int x = 0; x < noise.width(); ++x) line[x] = random->generate() | 0xFF000000u;
    }
    noisy << file(QStringLiteral("noise%1.jpg").arg(i), encoded(noise, "jpeg", 95));
  }
  // Confirms that the noise is over the bound when built plainly; otherwise the check on the
  // converted file would pass without any reduction.
  EXPECT_GT(runSync(DesktopDocumentConverter::imagesToPdf(noisy)).size(), DesktopDocumentConverter::kSizeBound);
  // 9 + 1,000,001 bytes, just over a million. It is reported by file name in the oversized list,
  // while the noisy pictures are brought down and left out of it.
  const QString bigPdf = file(QStringLiteral("big.pdf"), "%PDF-1.4\n" + QByteArray(1000001, 'x'));
  const ConvertedDocuments done = convert({{QStringLiteral("ضوضاء"), noisy}, {QStringLiteral("كبير"), {bigPdf}}});
  EXPECT_LE(QFileInfo(done.written[0]).size(), DesktopDocumentConverter::kSizeBound);
  // The size must come down without dropping a page.
  EXPECT_EQ(jpegsOf(read(done.written[0])).size(), 4);
  EXPECT_EQ(done.oversized, QStringList{QStringLiteral("كبير.pdf")});
}

TEST_F(ConversionTest, TheEventLoopRunsBetweenImages) {
  const QString a = file(QStringLiteral("a.png"), encoded(solid(20, 20), "png"));
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  // Started without an event loop turn of its own: only a yield inside lets the timer fire.
  QCoro::Task<QByteArray> building = DesktopDocumentConverter::imagesToPdf({a, a});
  EXPECT_FALSE(fired);
  runSync(std::move(building));
  EXPECT_TRUE(fired);
}

}  // namespace document_preparation_test
