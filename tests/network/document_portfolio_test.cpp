// The court document portfolio: its rules as a table, the use case's checks, the page model, the
// PDF read back with Qt PDF, and the header's logo fetched from a local server.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPainter>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <cmath>

#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/pdf/pdf_kit.h"
#include "corvel/core/pdf/pdf_logo.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/features/document_portfolio/data/document_portfolio_pdf.h"
#include "corvel/features/document_portfolio/domain/document_portfolio.h"
#include "tests/support/async_test.h"
#include "tests/support/test_server.h"

namespace document_portfolio_test {

using namespace corvel;
using namespace corvel::portfolio_rules;
using corvel::testing::runSync;

// Reads up to the terminating null, so a plain u"" literal is enough. Arabic text is compared as
// UTF-16 throughout and does not depend on how narrow strings are encoded.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

// The date comes last here so that it can be left out, but it is the third member of the
// aggregate, between count and statement. Keep the reordering in the return line when either side
// changes; all four are strings, so a swap would still compile.
DocumentPortfolioRow row(const QString& number, const QString& count, const QString& statement,
                         const QString& date = {}) {
  return {number, count, date, statement};
}

// A portfolio that passes the use case's checks as long as rows is above 0; tests that pass 0
// supply their own rows. Rows are numbered from 1 and hold one sheet each, so document count and
// sheet total both equal rows.
DocumentPortfolio sample(int rows, bool roll) {
  DocumentPortfolio p;
  p.court = u(u"محكمة شمال القاهرة الابتدائية");
  p.circuit = u(u"الدائرة ٣ مدني");
  if (roll) p.roll = QStringLiteral("77");
  p.clientName = u(u"أحمد علي");
  p.clientCapacity = u(u"مدعي");
  p.opponentName = u(u"شركة النيل");
  p.opponentCapacity = u(u"مدعى عليها");
  p.caseNumber = QStringLiteral("123");
  p.caseYear = QStringLiteral("2024");
  p.sessionDate = QStringLiteral("2025-01-12");
  for (int i = 0; i < rows; ++i) p.rows << row(QString::number(i + 1), QStringLiteral("1"), u(u"صورة عقد"));
  return p;
}

pdf::PdfTextMeasure measure() {
  return pdf::PdfTextMeasure(pdf::loadPdfFonts(pdf::kAmiriRegular, pdf::kAmiriBold));
}

// --- Rules ---------------------------------------------------------------------------------------

TEST(PortfolioRules, RowEstimatesCountStatementCharacters) {
  // 52 characters fill one line: the estimate starts at 33 and grows by 15 for each further line
  // begun. So 53 characters give 33 + 15 = 48, and 105 give 33 + 2 * 15 = 63. An empty statement
  // still takes the one-line height.
  const std::pair<int, double> cases[] = {{0, 33}, {1, 33}, {52, 33}, {53, 48}, {104, 48}, {105, 63}};
  for (const auto& [length, height] : cases)
    EXPECT_EQ(estimateRowHeight(row({}, {}, QString(length, QChar(0x0628)))), height) << length;
  // A statement of spaces counts as one line, and a date adds no height.
  EXPECT_EQ(estimateRowHeight(row({}, {}, QStringLiteral("   "), QStringLiteral("2024"))), 33);
}

TEST(PortfolioRules, SheetCountsAndTheSummary) {
  // Western and Arabic-Indic digits both count and outer spaces are ignored. Words, mixed text
  // such as 3a, an empty cell and a number too large for 64 bits all give 0, so one unreadable
  // cell adds nothing to the total.
  const std::pair<QString, qint64> counts[] = {{u(u"٣"), 3},       {QStringLiteral("3"), 3},
                                               {QStringLiteral(" 3 "), 3}, {u(u"ثلاثة"), 0},
                                               {QString(), 0},     {QStringLiteral("3a"), 0},
                                               {u(u"١٢"), 12},     {QStringLiteral("99999999999999999999"), 0}};
  for (const auto& [text, value] : counts) EXPECT_EQ(sheetCount(text), value) << text.toStdString();
  DocumentPortfolio p;
  // The wholly blank middle row is not counted as a document: two documents remain, with 10 + 5 =
  // 15 sheets.
  p.rows = {row("1", "10", "a"), row({}, {}, {}), row("2", "5", "b")};
  EXPECT_EQ(summaryText(p), u(u"عدد المستندات: ٢ مكون من عدد الأوراق: ١٥"));
  p.rows = {row("1", u(u"٢"), "a"), row("2", "3", "b")};
  EXPECT_EQ(summaryText(p), u(u"عدد المستندات: ٢ مكون من عدد الأوراق: ٥"));
  // A sum past 64 bits stays at the largest count rather than wrapping negative.
  p.rows = {row("1", "9223372036854775807", "a"), row("2", "1", "b")};
  EXPECT_EQ(summaryText(p), QStringLiteral("عدد المستندات: ٢ مكون من عدد الأوراق: ") +
                                toArabicDigits(QStringLiteral("9223372036854775807")));
  // Digits alone are replaced; letters and the hyphen keep their places.
  EXPECT_EQ(toArabicDigits(QStringLiteral("a1-9")), u(u"a١-٩"));
}

TEST(PortfolioRules, CaseReference) {
  // Both parts are trimmed before joining. A blank year leaves the number by itself, while a
  // missing number empties the whole reference even when a year is given.
  EXPECT_EQ(caseReference(QStringLiteral(" 123 "), QStringLiteral(" 2024 ")), u(u"123 لسنة 2024"));
  EXPECT_EQ(caseReference(QStringLiteral("123"), QStringLiteral(" ")), QStringLiteral("123"));
  EXPECT_EQ(caseReference(QString(), QStringLiteral("2024")), QString());
}

TEST(PortfolioRules, PaginationAndFillers) {
  // The roll line costs 26 points of the first page: 481.89 - 455.89. Later pages have no title
  // block and so hold more rows.
  EXPECT_NEAR(firstPageBudget(kHeaderWithRoll), 455.89, 0.01);
  EXPECT_NEAR(firstPageBudget(kHeaderWithoutRoll), 481.89, 0.01);
  EXPECT_NEAR(laterPageBudget(), 693.89, 0.01);
  // Thirteen rows of 33 take 429 points; a fourteenth would make 462, past 455.89. The remaining
  // seven need 231 and fit on the second page.
  const auto twenty = paginate(QList<double>(20, 33), firstPageBudget(kHeaderWithRoll), laterPageBudget());
  ASSERT_EQ(twenty.size(), 2);
  EXPECT_EQ(twenty[0].size(), 13);
  EXPECT_EQ(twenty[1].size(), 7);
  // A row taller than the budget still takes the first page alone; a row that reaches the budget exactly stays.
  const auto tall = paginate({900, 33}, 455.89, 693.89);
  EXPECT_EQ(tall, (QList<QList<int>>{{0}, {1}}));
  // 400 + 55 is exactly 455, so a page breaks only when the sum goes over the budget.
  EXPECT_EQ(paginate({400, 55}, 455, 693), (QList<QList<int>>{{0, 1}}));
  EXPECT_TRUE(paginate({}, 455, 693).isEmpty());
  // Three rows use 99 points. Dropping the roll frees 26 points, the height of one blank line,
  // which is why the count goes from 12 to 13.
  EXPECT_EQ(fillerLines(true, true, kHeaderWithRoll, 3 * 33), 12);
  EXPECT_EQ(fillerLines(true, true, kHeaderWithoutRoll, 3 * 33), 13);
  // Rows of 700 points exceed the 693.89 of a later page; the count stops at zero instead of going
  // negative.
  EXPECT_EQ(fillerLines(false, false, 0, 700), 0);
}

// --- Use case ------------------------------------------------------------------------------------

TEST(PortfolioUseCase, ChecksInOrderBeforeRendering) {
  int renders = 0;
  // Stands in for the PDF builder and counts its calls, so the test can tell a refusal made before
  // rendering from one made after it. The counter is captured by reference and must outlive the
  // use case.
  DocumentPortfolioUseCases useCases([&](DocumentPortfolio) -> QCoro::Task<QByteArray> {
    ++renders;
    co_return QByteArray("%PDF");
  });
  // A message means the build must be refused with exactly that text; no message means it must
  // succeed.
  struct Case {
    DocumentPortfolio portfolio;
    std::optional<QString> message;
  };
  // Court and client are both missing but the row is filled, so getting the court message proves
  // that the court is checked before the client.
  DocumentPortfolio neither;
  neither.rows = {row("1", {}, "a")};
  DocumentPortfolio blankRows = sample(0, false);
  // Spaces and a tab count as blank, so two such rows are the same as no rows.
  blankRows.rows = {row(" ", "  ", "\t"), row({}, {}, {})};
  DocumentPortfolio onlyDate = sample(0, false);
  // A date by itself is enough to make a row count as filled.
  onlyDate.rows = {row({}, {}, {}, QStringLiteral("2024-01-01"))};
  DocumentPortfolio noClient = sample(1, false);
  noClient.clientName = QStringLiteral("  ");
  const Case cases[] = {{neither, u(u"اكتب المحكمة المقدّمة إليها الحافظة")},
                        {noClient, u(u"اكتب اسم مقدّم الحافظة")},
                        {blankRows, u(u"أضف مستنداً واحداً على الأقل للحافظة")},
                        {onlyDate, std::nullopt}};
  for (const auto& c : cases) {
    const auto result = runSync(useCases.build(c.portfolio));
    if (!c.message) {
      ASSERT_TRUE(result.isSuccess());
      EXPECT_EQ(result.data(), QByteArray("%PDF"));
      continue;
    }
    ASSERT_TRUE(result.isFailure());
    // A refused input travels as a ServerFailure without a status code, and userMessageFor must
    // pass its text through unchanged.
    auto server = std::dynamic_pointer_cast<const ServerFailure>(result.failure());
    ASSERT_TRUE(server);
    EXPECT_EQ(server->message(), *c.message);
    EXPECT_FALSE(server->statusCode());
    EXPECT_EQ(userMessageFor(result.failure()), *c.message);
  }
  // Of the four cases, just the date-only one reaches the renderer.
  EXPECT_EQ(renders, 1);
}

TEST(PortfolioUseCase, AMissingFontIsAMappedFailure) {
  DocumentPortfolioUseCases useCases([](DocumentPortfolio p) {
    return DocumentPortfolioPdf::build(std::move(p), std::nullopt,
                                       PortfolioPdfFonts{QStringLiteral(":/assets/fonts/None.ttf"), pdf::kAmiriBold});
  });
  // The sample passes the input checks, so the failure comes from loading the font inside the
  // renderer. The expected value is built by mapping a PdfFontError directly; comparing typeid of
  // the dereferenced failures compares their dynamic types, not the pointer types.
  const auto result = runSync(useCases.build(sample(2, false)));
  ASSERT_TRUE(result.isFailure());
  const auto expected = mapExceptionToFailure(std::make_exception_ptr(pdf::PdfFontError("x")));
  EXPECT_EQ(userMessageFor(result.failure()), userMessageFor(expected));
  EXPECT_EQ(typeid(*result.failure()), typeid(*expected));
}

// --- Page model ----------------------------------------------------------------------------------

const pdf::PdfText* textOf(const pdf::PdfPage& page, const QString& text) {
  // Matches the whole text of an entry, not a part of it, and returns the first hit. The pointer
  // refers into the page, so it is valid only while that page's list lives unchanged.
  for (const auto& t : page.texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST(PortfolioLayout, HeaderAndTableReadRightToLeft) {
  const auto m = measure();
  auto pages = DocumentPortfolioPdf::layout(sample(3, true), std::nullopt, m);
  ASSERT_EQ(pages.size(), 1);
  const auto& page = pages[0];
  // With no logo address the header carries the drawn emblem and no image.
  EXPECT_EQ(page.emblems.size(), 1);
  EXPECT_TRUE(page.images.isEmpty());
  const auto* title = textOf(page, u(u"حافظة مستندات"));
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->bold);
  EXPECT_EQ(title->size, 20);
  const auto* roll = textOf(page, u(u"الرول :"));
  ASSERT_TRUE(roll);
  // Half of A4 is about 297.6 points. The roll and case reference must begin right of it, while
  // the session date must end left of it.
  EXPECT_GT(roll->rect.left(), pdf::kA4Width / 2);
  const auto* reference = textOf(page, u(u"123 لسنة 2024"));
  ASSERT_TRUE(reference);
  EXPECT_FALSE(reference->bold);
  EXPECT_GT(reference->rect.left(), pdf::kA4Width / 2);
  const auto* session = textOf(page, QStringLiteral("2025-01-12"));
  ASSERT_TRUE(session);
  EXPECT_LT(session->rect.right(), pdf::kA4Width / 2);
  // The head cells from the right: number, count, date, statement.
  const auto* number = textOf(page, u(u"رقــم"));
  const auto* count = textOf(page, u(u"عدد"));
  const auto* date = textOf(page, u(u"تاريخ المستندات"));
  const auto* statement = textOf(page, u(u"بيان المستندات"));
  ASSERT_TRUE(number && count && date && statement);
  EXPECT_GT(number->rect.left(), count->rect.left());
  EXPECT_GT(count->rect.left(), date->rect.left());
  EXPECT_GT(date->rect.left(), statement->rect.left());
  EXPECT_TRUE(number->bold && number->alignment & Qt::AlignHCenter);
  const auto* cell = textOf(page, u(u"صورة عقد"));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->size, 10.5);
  EXPECT_EQ(cell->alignment, Qt::Alignment(Qt::AlignRight));
  // Zero means the text is not clipped. The long-statement test below relies on the same value to
  // choose which texts must end inside the frame.
  EXPECT_EQ(cell->clip, 0);
  const auto* summary = textOf(page, u(u"عدد المستندات: ٣ مكون من عدد الأوراق: ٣"));
  ASSERT_TRUE(summary);
  EXPECT_TRUE(summary->bold);
  EXPECT_EQ(summary->size, 12);
  ASSERT_EQ(page.frames.size(), 1);
  EXPECT_EQ(page.frames[0].radius, 30);
  EXPECT_EQ(page.strokes.size(), 3);
  // 12 blank lines fill the frame under three rows with a roll.
  const double bottom = page.frames[0].rect.bottom();
  EXPECT_LE(bottom, pdf::kA4Height - 40 + 0.01);
  // Twelve blank lines of 26 points follow the summary; asking for more than 11 * 26 = 286 leaves
  // one line of slack for spacing.
  EXPECT_GT(bottom, summary->rect.bottom() + 11 * 26);
  EXPECT_FALSE(textOf(DocumentPortfolioPdf::layout(sample(3, false), std::nullopt, m)[0], u(u"الرول :")));
}

TEST(PortfolioLayout, TheSummaryIsOnTheLastPageOnly) {
  const auto pages = DocumentPortfolioPdf::layout(sample(20, true), std::nullopt, measure());
  ASSERT_EQ(pages.size(), 2);
  // Row numbers show where the page breaks: thirteen rows fit under the header with a roll. Every
  // sheet count is 1, so 13 and 14 can match nothing but the number column.
  EXPECT_TRUE(textOf(pages[0], QStringLiteral("13")));
  EXPECT_FALSE(textOf(pages[0], QStringLiteral("14")));
  EXPECT_TRUE(textOf(pages[1], QStringLiteral("14")));
  EXPECT_FALSE(textOf(pages[1], u(u"حافظة مستندات")));
  EXPECT_TRUE(textOf(pages[1], u(u"رقــم")));  // the head row repeats
  const QString summary = u(u"عدد المستندات: ٢٠ مكون من عدد الأوراق: ٢٠");
  EXPECT_FALSE(textOf(pages[0], summary));
  EXPECT_TRUE(textOf(pages[1], summary));
}

TEST(PortfolioLayout, ALongStatementContinuesWithoutLeavingTheFrame) {
  DocumentPortfolio p = sample(0, true);
  QStringList lines;
  // 41 short lines hold 154 characters with their breaks, which at 52 per line would pass for
  // three lines. The typed breaks are what make the row taller than a page.
  for (int i = 1; i <= 41; ++i) lines << QStringLiteral("L%1").arg(i);
  p.rows = {row("1", "2", lines.join(QLatin1Char('\n'))), row("2", "1", QStringLiteral("tail"))};
  const auto pages = DocumentPortfolioPdf::layout(p, std::nullopt, measure());
  ASSERT_GE(pages.size(), 2);
  QStringList printed;
  for (const auto& page : pages) {
    ASSERT_EQ(page.frames.size(), 1);
    EXPECT_LE(page.frames[0].rect.bottom(), pdf::kA4Height - 40 + 0.01);
    for (const auto& t : page.texts) {
      if (t.clip == 0) EXPECT_LE(t.rect.bottom(), page.frames[0].rect.bottom() + 0.01) << t.text.toStdString();
      // Pieces from successive pages are split back into lines, so the comparison below catches a
      // line that is repeated or out of order as well as a missing one.
      if (t.text.startsWith(QLatin1Char('L'))) printed << t.text.split(QLatin1Char('\n'));
    }
  }
  EXPECT_EQ(printed, lines);  // no typed line is lost
}

// --- The PDF read back -----------------------------------------------------------------------------

struct ReadBack {
  // Declared before the document so that it is destroyed after it: the directory and its file stay
  // on disk for as long as the document may read from them.
  QTemporaryDir dir;
  QPdfDocument document;
  explicit ReadBack(const QByteArray& bytes) {
    QFile file(dir.filePath("p.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes the buffered bytes; loading earlier could see a truncated PDF.
    file.close();
    document.load(file.fileName());
  }
  QString text(int page) { return document.getAllText(page).text(); }
  // Where the text layer has the needle (character indexes of extracted Arabic do not line up
  // with the page's, so the search model finds it).
  std::optional<QRectF> where(int page, const QString& needle) {
    QPdfSearchModel search;
    search.setDocument(&document);
    search.setSearchString(needle);
    const auto found = search.resultsOnPage(page);
    if (found.isEmpty() || found.first().rectangles().isEmpty()) return std::nullopt;
    QRectF box;
    // A match may be reported as several rectangles; their union is the box, and only the first
    // match on the page is used.
    for (const QRectF& r : found.first().rectangles()) box |= r;
    return box;
  }
  // The page on white: what is not painted is transparent in Qt PDF's rendering.
  QImage render(int page) {
    // One pixel per point on A4, so tests can use page coordinates directly as pixel positions.
    QImage image(595, 842, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, document.render(page, image.size()));
    return image;
  }
};

TEST(PortfolioPdf, PagesDigitsAndPlacesReadBack) {
  {
    ReadBack one(runSync(DocumentPortfolioPdf::build(sample(3, false), std::nullopt)));
    ASSERT_EQ(one.document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(one.document.pageCount(), 1);
    EXPECT_NEAR(one.document.pagePointSize(0).width(), 595, 1);
    EXPECT_NEAR(one.document.pagePointSize(0).height(), 842, 1);
  }
  DocumentPortfolio p = sample(20, true);
  // With the other counts cleared the total is 10 + 5 = 15, a number in Arabic-Indic digits that
  // the summary alone prints. All twenty rows still count as documents because they keep their
  // number and statement.
  p.rows[0].count = QStringLiteral("10");
  p.rows[1].count = QStringLiteral("5");
  for (int i = 2; i < 20; ++i) p.rows[i].count.clear();
  ReadBack two(runSync(DocumentPortfolioPdf::build(p, std::nullopt)));
  ASSERT_EQ(two.document.pageCount(), 2);
  // Number and year are searched separately, so the result does not depend on the order in which
  // the text layer stores mixed Arabic and Latin text.
  const auto reference = two.where(0, QStringLiteral("123"));
  const auto year = two.where(0, QStringLiteral("2024"));
  ASSERT_TRUE(reference && year);
  EXPECT_GT(reference->left(), 595 / 2.0);
  EXPECT_GT(year->left(), 595 / 2.0);
  EXPECT_LT(reference->top(), 250);
  EXPECT_FALSE(two.text(0).contains(u(u"١٥")));
  const auto sheets = two.where(1, u(u"١٥"));
  ASSERT_TRUE(sheets) << two.text(1).toStdString();
  // The statement column is leftmost and takes 5.2 of 8.4 parts of the width between the 36-point
  // margins: 36 + 523.28 * 5.2 / 8.4 is about 359.9. The sheet total must end left of that.
  const double statementRight = 36 + (595.28 - 72) * 5.2 / 8.4;
  EXPECT_LT(sheets->right(), statementRight);
  EXPECT_TRUE(two.text(1).contains(u(u"٢٠")));
}

TEST(PortfolioPdf, TypedLineBreaksLeaveNoInkPastTheMargin) {
  DocumentPortfolio p = sample(0, false);
  p.rows = {row("1", "1", QString(QStringLiteral("x\n")).repeated(40) + QStringLiteral("end"))};
  ReadBack back(runSync(DocumentPortfolioPdf::build(p, std::nullopt)));
  ASSERT_GE(back.document.pageCount(), 2);
  for (int page = 0; page < back.document.pageCount(); ++page) {
    const QImage image = back.render(page);
    // The bottom margin starts at 841.89 - 36, about 805.9, so pixel rows from 806 down must stay
    // near white.
    for (int y = 806; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        ASSERT_GT(qGray(image.pixel(x, y)), 200) << "page " << page << " at " << x << "," << y;
  }
  EXPECT_TRUE(back.text(back.document.pageCount() - 1).contains(QStringLiteral("end")));
}

// --- Logo ----------------------------------------------------------------------------------------

QByteArray png(QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file extension to infer it from.
  image.save(&buffer, "PNG");
  return bytes;
}

class PortfolioLogoTest : public ::testing::Test {
 protected:
  // The test server stands in for the operator's host.
  void SetUp() override {
    // The null fetch leaves real requests in place, so they reach the local server; the short
    // limit keeps the late-answer case quick. The server member exists before SetUp runs, so its
    // address is already known here.
    pdf::setLogoFetchForTesting(nullptr, std::chrono::milliseconds(300));
    ApiHelper::setBaseUrlForTesting(server.baseUrl() + QStringLiteral("/api"));
  }
  void TearDown() override {
    // Both overrides outlive the fixture object, so they are cleared here to keep them from
    // reaching later tests.
    pdf::setLogoFetchForTesting(nullptr, std::nullopt);
    ApiHelper::setBaseUrlForTesting(std::nullopt);
  }
  corvel::testing::TestServer server;
};

TEST_F(PortfolioLogoTest, APngPrintsInACircle) {
  server.on("GET", "/logo.png", {200, png(QSize(200, 100), Qt::red), {{"Content-Type", "image/png"}}});
  const QString address = server.baseUrl() + QStringLiteral("/logo.png");
  const auto image = runSync(pdf::fetchLogo(address));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(200, 100));
  ASSERT_EQ(server.requests().size(), 1u);
  // The logo request must not carry the session's credentials.
  EXPECT_TRUE(server.requests()[0].header("Authorization").isEmpty());
  EXPECT_TRUE(server.requests()[0].header("Cookie").isEmpty());

  ReadBack back(runSync(DocumentPortfolioPdf::build(sample(1, false), address)));
  const QImage page = back.render(0);
  // The circle's centre is at (78, 82) with radius 42. The point checked below, (39, 43), is about
  // 55 points away, so it lies inside the square around the circle but outside the circle itself.
  const QColor centre = page.pixelColor(36 + 42, 40 + 42);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60);
  EXPECT_EQ(page.pixelColor(36 + 3, 40 + 3), QColor(Qt::white));  // outside the circle
}

TEST_F(PortfolioLogoTest, EverythingElseGivesTheEmblem) {
  // Answers after 1500 ms, well past the 300 ms limit set in SetUp.
  server.on("GET", "/late.png", {200, png(QSize(10, 10), Qt::red), {}, 1500});
  server.on("GET", "/moved.png", {302, {}, {{"Location", "/logo.png"}}});
  // A valid image at the redirect's target: following the redirect would succeed and leave a
  // request on record.
  server.on("GET", "/logo.png", {200, png(QSize(10, 10), Qt::red)});
  server.on("GET", "/big.png", {200, QByteArray(6 * 1024 * 1024, 'x')});
  server.on("GET", "/text", {200, QByteArray("not an image")});
  const QString base = server.baseUrl();
  for (const QString& path : {QStringLiteral("/late.png"), QStringLiteral("/moved.png"), QStringLiteral("/big.png"),
                              QStringLiteral("/text")})
    EXPECT_FALSE(runSync(pdf::fetchLogo(base + path))) << path.toStdString();
  EXPECT_TRUE(server.requestsTo("/logo.png").empty());  // the redirect is not followed
  // Clears the earlier fetches so that the final check covers only the addresses below.
  server.clearRequests();
  const QString port = QString::number(server.port());
  // Refused from the address alone: other schemes, a user name before the host, localhost even
  // with the server's own port, no host, and a blank. The empty request list afterwards shows that
  // none of them reached the server.
  for (const QString& address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://127.0.0.1:") + port + "/logo.png",
                                 QStringLiteral("http://u@127.0.0.1:") + port + "/logo.png", QStringLiteral("qrc:/x.png"),
                                 QStringLiteral("http://localhost:") + port + "/logo.png",
                                 QStringLiteral("http:///logo.png"), QStringLiteral(" ")})
    EXPECT_FALSE(runSync(pdf::fetchLogo(address))) << address.toStdString();
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace document_portfolio_test
