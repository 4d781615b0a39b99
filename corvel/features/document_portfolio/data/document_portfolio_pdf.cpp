/*
 * Turns a portfolio into positioned page elements and then into PDF bytes. build loads the fonts,
 * fetches a logo if an address is given, and hands one PdfTextMeasure to both layout and writePdf.
 * layout first deals the filled rows out to pages by height, splitting a row too tall for one
 * frame, then places each page from the top down. The heights found in the first pass are the ones
 * drawn in the second, so the measuring helpers and placeCells must agree on paddings and font
 * sizes.
 */
#include "corvel/features/document_portfolio/data/document_portfolio_pdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "corvel/core/pdf/pdf_logo.h"

namespace corvel {
namespace {

using namespace portfolio_rules;
using pdf::PdfPage;
using pdf::PdfTextMeasure;

constexpr double kContentLeft = kSideMargin;
constexpr double kContentRight = pdf::kA4Width - kSideMargin;
constexpr double kContentWidth = kContentRight - kContentLeft;
// The bottom margin equals the top one; usableHeight counts on the same.
constexpr double kBottom = pdf::kA4Height - kTopMargin;
constexpr double kBand = 84;
constexpr double kRule = 0.8;
constexpr double kRowLine = 15;  // a line of the 10.5-point rows
constexpr std::array<double, 4> kColumnShares{5.2, 1.6, 0.8, 0.8};  // from the left: statement, date, count, number

// Amiri's own spacing is far wider than the rows' estimate; lines are set at the estimate's pitch.
double lineHeightFor(double size) { return size * 15.0 / 10.5; }

// Column i lies between edges[i] and edges[i + 1]. The total repeats the sum of kColumnShares, so
// a changed share must be changed here too; the statement gets 5.2 / 8.4, about 62% of the width.
std::array<double, 5> columnEdges() {
  std::array<double, 5> edges{};
  edges[0] = kContentLeft;
  const double total = 5.2 + 1.6 + 0.8 + 0.8;
  for (int i = 0; i < 4; ++i) edges[i + 1] = edges[i] + kContentWidth * kColumnShares[i] / total;
  // Set outright so that rounding in the sums cannot move the last edge off the margin.
  edges[4] = kContentRight;
  return edges;
}

// A whole row or one part of a split row, with the height that both pagination and drawing use.
struct RowPiece {
  DocumentPortfolioRow row;
  double height = 0;  // max(estimate, laid out)
};

// Measures each cell at the width placeCells will give it: 10 is twice the side padding of 5, 18
// twice the vertical padding of 9. The tallest cell decides; starting from one line, a row is at
// least 15 + 18 = 33 high, which is also the minimum of estimateRowHeight.
double laidOutRowHeight(const DocumentPortfolioRow& row, const PdfTextMeasure& measure) {
  const auto edges = columnEdges();
  const std::array<QString, 4> cells{row.statement.trimmed(), row.date.trimmed(), row.count.trimmed(),
                                     row.number.trimmed()};
  double tallest = kRowLine;
  for (int i = 0; i < 4; ++i)
    tallest = std::max(tallest, measure.height(cells[i], false, 10.5, edges[i + 1] - edges[i] - 10, kRowLine));
  return tallest + 18;
}

// Same scheme with the head row's paddings of 4 and 9. Only the titles of the two left columns are
// measured. One line gives about 15.7 + 18 = 33.7, which layout raises to kHeadRow.
double headRowHeight(const PdfTextMeasure& measure) {
  const auto edges = columnEdges();
  double tallest = lineHeightFor(11);
  for (const auto& [i, text] : {std::pair{0, u"بيان المستندات"}, std::pair{1, u"تاريخ المستندات"}})
    tallest = std::max(tallest, measure.height(QString::fromUtf16(text), true, 11, edges[i + 1] - edges[i] - 8,
                                               lineHeightFor(11)));
  return tallest + 18;
}

// The summary stands in the statement column alone, so it wraps at that width less 6 on either
// side. One line comes to about 17.1 + 20 = 37.1, more than kSummaryRow.
double summaryRowHeight(const QString& summary, const PdfTextMeasure& measure) {
  const auto edges = columnEdges();
  return measure.height(summary, true, 12, edges[1] - edges[0] - 12, lineHeightFor(12)) + 20;
}

// One field of a header line: the bold label with " :" at the right of the half, the value in the
// rest; answers its height.
double fieldHeight(const QString& label, const QString& value, double halfWidth, const PdfTextMeasure& measure) {
  const double labelWidth = measure.advance(label + QStringLiteral(" :"), true, 11);
  // 10 is the gap between label and value; the lower bound keeps the width positive when a label
  // fills the half.
  const double valueWidth = std::max(10.0, halfWidth - labelWidth - 10);
  return std::max(lineHeightFor(11), measure.height(value.trimmed(), false, 11, valueWidth, lineHeightFor(11)));
}

// lineHeight is the height of the whole header line, and label and value are each centred in it:
// beside a value of two lines, about 31.4 high, the 15.7-high label starts about 7.9 down.
void placeField(PdfPage& page, double halfLeft, double halfWidth, double lineTop, double lineHeight,
                const QString& label, const QString& value, const PdfTextMeasure& measure) {
  const QString labelText = label + QStringLiteral(" :");
  const double labelWidth = measure.advance(labelText, true, 11) + 1;
  const double labelHeight = lineHeightFor(11);
  page.texts.append({labelText, true, 11,
                     QRectF(halfLeft + halfWidth - labelWidth, lineTop + (lineHeight - labelHeight) / 2, labelWidth,
                            labelHeight),
                     Qt::AlignRight, lineHeightFor(11)});
  const double valueWidth = std::max(10.0, halfWidth - labelWidth - 10);
  const double valueHeight = fieldHeight(label, value, halfWidth, measure);
  page.texts.append({value.trimmed(), false, 11,
                     QRectF(halfLeft, lineTop + (lineHeight - valueHeight) / 2, valueWidth, valueHeight),
                     Qt::AlignRight, lineHeightFor(11)});
}

// The header from y 40; answers its height.
double placeHeader(PdfPage& page, const DocumentPortfolio& portfolio, const std::optional<QImage>& logo,
                   const PdfTextMeasure& measure) {
  const double top = kTopMargin;
  const QRectF mark(kContentLeft, top, kBand, kBand);
  if (logo)
    page.images.append({*logo, mark, true});
  else
    page.emblems.append(mark);
  // Title, gap and underline are centred as one block against the logo band: 28.6 + 4 + 1.2 = 33.8
  // leaves about 25.1 above it in the 84.
  const double titleHeight = lineHeightFor(20);
  const double block = titleHeight + 4 + 1.2;
  const double titleTop = top + (kBand - block) / 2;
  page.texts.append({QStringLiteral("حافظة مستندات"), true, 20, QRectF(kContentLeft, titleTop, kContentWidth, titleHeight),
                     Qt::AlignHCenter, titleHeight});
  page.bars.append({QRectF(kContentLeft + kContentWidth / 2 - 75, titleTop + titleHeight + 4, 150, 1.2)});

  double y = top + kBand + 12;
  const double half = (kContentWidth - 18) / 2;
  const double rightHalf = kContentLeft + half + 18;
  struct Line {
    QString rightLabel, rightValue;
    std::optional<std::pair<QString, QString>> left;
  };
  QList<Line> lines;
  // estimateHeaderHeight makes the same test to choose its estimate, so the two must change
  // together.
  if (!portfolio.roll.trimmed().isEmpty()) lines.append({QStringLiteral("الرول"), portfolio.roll, std::nullopt});
  lines.append({QStringLiteral("مقدمة لمحكمة"), portfolio.court, std::pair{QStringLiteral("الدائرة"), portfolio.circuit}});
  lines.append({QStringLiteral("من السيد"), portfolio.clientName, std::pair{QStringLiteral("بصفته"), portfolio.clientCapacity}});
  lines.append({QStringLiteral("ضد السيد"), portfolio.opponentName,
                std::pair{QStringLiteral("بصفته"), portfolio.opponentCapacity}});
  lines.append({QStringLiteral("في القضية رقم"), caseReference(portfolio.caseNumber, portfolio.caseYear),
                std::pair{QStringLiteral("المحدد لنظرها جلسة"), portfolio.sessionDate}});
  // Both halves take the taller height, so the next line starts below both. With one-line fields
  // and no roll the header comes to 84 + 12 + 4 * 15.7 + 3 * 10, about 189, against the estimate
  // of 196.
  for (int i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    double height = fieldHeight(line.rightLabel, line.rightValue, half, measure);
    if (line.left) height = std::max(height, fieldHeight(line.left->first, line.left->second, half, measure));
    placeField(page, rightHalf, half, y, height, line.rightLabel, line.rightValue, measure);
    if (line.left) placeField(page, kContentLeft, half, y, height, line.left->first, line.left->second, measure);
    y += height;
    if (i + 1 < lines.size()) y += 10;
  }
  return y - top;
}

void placeCells(PdfPage& page, double y, double height, const std::array<QString, 4>& cells, bool bold, double size,
                double padH, double padV, int statementAlignRight, double lineHeight) {
  const auto edges = columnEdges();
  for (int i = 0; i < 4; ++i) {
    // An empty cell adds no text; the rest of a split row and the summary fill just the statement
    // column this way.
    if (cells[i].isEmpty()) continue;
    const QRectF box(edges[i] + padH, y + padV, edges[i + 1] - edges[i] - 2 * padH, height - 2 * padV);
    page.texts.append({cells[i], bold, size, box,
                       i == 0 && statementAlignRight ? Qt::Alignment(Qt::AlignRight) : Qt::Alignment(Qt::AlignHCenter),
                       lineHeight, 0});
  }
}

// Splits a row whose statement runs past `capacity` into the lines that fit and the rest, which
// continues with empty number, count and date.
std::pair<RowPiece, RowPiece> splitRow(const RowPiece& piece, double capacity, const PdfTextMeasure& measure) {
  const auto edges = columnEdges();
  const QStringList lines = measure.lines(piece.row.statement.trimmed(), false, 10.5, edges[1] - edges[0] - 10);
  // 18 is the vertical padding: a capacity of 100 leaves 82, room for 5 lines of 15. The bounds
  // leave at least one line to each part, so every split shortens the row. The statement must have
  // two or more lines, as clamp needs its bounds in order.
  const int fit = std::clamp(int(std::floor((capacity - 18) / kRowLine)), 1, int(lines.size()) - 1);
  RowPiece head = piece;
  head.row.statement = lines.mid(0, fit).join(QLatin1Char('\n'));
  RowPiece tail;
  tail.row.statement = lines.mid(fit).join(QLatin1Char('\n'));
  // The head is a copy of the piece and would otherwise keep the whole row's height.
  head.height = std::max(estimateRowHeight(head.row), laidOutRowHeight(head.row, measure));
  tail.height = std::max(estimateRowHeight(tail.row), laidOutRowHeight(tail.row, measure));
  return {head, tail};
}

}  // namespace

QList<PdfPage> DocumentPortfolioPdf::layout(const DocumentPortfolio& portfolio, const std::optional<QImage>& logo,
                                            const PdfTextMeasure& measure) {
  // The estimate sets the row budget, while the measured headerHeight places the table; they
  // differ, for example, when a header value wraps.
  const double header = estimateHeaderHeight(portfolio);
  const double headHeight = std::max(kHeadRow, headRowHeight(measure));
  const QString summary = summaryText(portfolio);
  const double summaryHeight = std::max(kSummaryRow, summaryRowHeight(summary, measure));

  // The first page's header is laid out first: its real height places the table.
  PdfPage first;
  const double headerHeight = placeHeader(first, portfolio, logo, measure);

  std::deque<RowPiece> queue;
  for (const auto& row : portfolio.filledRows())
    queue.push_back({row, std::max(estimateRowHeight(row), laidOutRowHeight(row, measure))});

  // The rows per page as the budgets give them; a row longer than a whole frame continues on the
  // next page under the head row, so no typed text is cut.
  QList<QList<RowPiece>> pages;
  QList<RowPiece> current;
  double sum = 0;
  while (!queue.empty()) {
    const bool onFirst = pages.isEmpty();
    const double budget = onFirst ? firstPageBudget(header) : laterPageBudget();
    RowPiece piece = queue.front();
    // Closes the page but leaves the row in the queue, so the next turn weighs it against the next
    // page's budget. An empty page is not closed here, so a row over the budget still gets placed.
    if (!current.isEmpty() && sum + piece.height > budget) {
      pages.append(current);
      current.clear();
      sum = 0;
      continue;
    }
    // The larger header height gives the smaller, more cautious capacity. Room for the summary is
    // kept on every page, since which page is last is not yet known.
    const double tableTop = onFirst ? kTopMargin + std::max(header, headerHeight) + kHeaderGap : kTopMargin;
    const double capacity = kBottom - tableTop - headHeight - 2 * kRule - summaryHeight;
    const auto edges = columnEdges();
    if (current.isEmpty() && piece.height > capacity &&
        measure.lines(piece.row.statement.trimmed(), false, 10.5, edges[1] - edges[0] - 10).size() > 1) {
      // Splits only at the top of an empty page. The tail takes the row's place at the front of
      // the queue, so it comes next and may be split again.
      auto [head, tail] = splitRow(piece, capacity, measure);
      queue.front() = tail;
      pages.append(QList<RowPiece>{head});
      continue;
    }
    current.append(piece);
    sum += piece.height;
    queue.pop_front();
  }
  // With no filled rows this still yields one page, with header, head row and summary.
  if (!current.isEmpty() || pages.isEmpty()) pages.append(current);

  QList<PdfPage> out;
  for (int i = 0; i < pages.size(); ++i) {
    const bool isFirst = i == 0;
    const bool isLast = i == pages.size() - 1;
    // The first page starts from the copy that already holds the header.
    PdfPage page = isFirst ? first : PdfPage{};
    const double top = isFirst ? kTopMargin + headerHeight + kHeaderGap : kTopMargin;
    double rowsHeight = 0;
    for (const auto& piece : pages[i]) rowsHeight += piece.height;
    // An upper limit based on the estimated header; the clamp further down cuts it to the room
    // really left.
    int fillers = fillerLines(isFirst, isLast, header, rowsHeight, summaryHeight, headHeight);

    double y = top;
    placeCells(page, y, headHeight,
               {QStringLiteral("بيان المستندات"), QStringLiteral("تاريخ المستندات"), QStringLiteral("عدد"),
                QStringLiteral("رقــم")},
               true, 11, 4, 9, false, lineHeightFor(11));
    y += headHeight;
    page.bars.append({QRectF(kContentLeft, y, kContentWidth, kRule), Qt::black, 0});
    y += kRule;
    for (const auto& piece : pages[i]) {
      const auto& row = piece.row;
      placeCells(page, y, piece.height,
                 {row.statement.trimmed(), row.date.trimmed(), row.count.trimmed(), row.number.trimmed()}, false, 10.5,
                 5, 9, true, kRowLine);
      y += piece.height;
    }
    if (isLast) {
      page.bars.append({QRectF(kContentLeft, y, kContentWidth, kRule), Qt::black, 0});
      y += kRule;
      placeCells(page, y, summaryHeight, {summary, QString(), QString(), QString()}, true, 12, 6, 10, true,
                 lineHeightFor(12));
      y += summaryHeight;
    }
    // The frame never runs past the bottom margin.
    fillers = std::clamp(int(std::floor((kBottom - y) / kFillerLine)), 0, fillers);
    // Filler lines draw nothing themselves; each just moves the bottom of the frame down by 26.
    y += fillers * kFillerLine;
    const double bottom = std::min(y, kBottom);
    // Frame and column lines come after the rows because their bottom is known only now.
    page.frames.append({QRectF(kContentLeft, top, kContentWidth, bottom - top), 30, 0.9});
    const auto edges = columnEdges();
    for (int c = 1; c < 4; ++c) page.strokes.append({QLineF(edges[c], top, edges[c], bottom), 0.7, Qt::black, 0});
    out.append(page);
  }
  return out;
}

// The arguments are taken by value, so they live in the coroutine while it waits for the logo.
QCoro::Task<QByteArray> DocumentPortfolioPdf::build(DocumentPortfolio portfolio, std::optional<QString> logoAddress,
                                                    PortfolioPdfFonts fonts) {
  const pdf::PdfFonts faces = pdf::loadPdfFonts(fonts.regular, fonts.bold);
  std::optional<QImage> logo;
  // A missing or blank address skips the fetch, and placeHeader then adds the emblem.
  if (logoAddress && !logoAddress->trimmed().isEmpty()) logo = co_await pdf::fetchLogo(logoAddress->trimmed());
  const PdfTextMeasure measure(faces);
  const QByteArray bytes = pdf::writePdf(layout(portfolio, logo, measure), measure);
  co_return bytes;
}

}  // namespace corvel
