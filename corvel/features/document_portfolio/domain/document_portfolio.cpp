/*
 * Supplies the text and height rules of the portfolio and the use case that checks it before
 * rendering. filledRows decides which rows count for the summary, the validation and the layout
 * alike. Row and header estimates are weighed against page budgets derived from usableHeight, all
 * in points. build stops at the first check that fails and turns an exception from the renderer
 * into a failure result.
 */
#include "corvel/features/document_portfolio/domain/document_portfolio.h"

#include <QPageSize>
#include <QSizeF>
#include <cmath>
#include <limits>

#include "corvel/core/network/failure_mapper.h"

namespace corvel {

// Spaces alone count as empty; one filled field is enough to keep the row.
bool DocumentPortfolioRow::isEmpty() const {
  return number.trimmed().isEmpty() && count.trimmed().isEmpty() && date.trimmed().isEmpty() &&
         statement.trimmed().isEmpty();
}

QList<DocumentPortfolioRow> DocumentPortfolio::filledRows() const {
  QList<DocumentPortfolioRow> filled;
  for (const auto& row : rows)
    if (!row.isEmpty()) filled.append(row);
  return filled;
}

namespace portfolio_rules {

double usableHeight() {
  // The page format in points is rounded to whole points; the millimetres give the exact height.
  static const double height = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).height() / 25.4 * 72.0;
  return height - kTopMargin - kTopMargin;
}

QString caseReference(const QString& number, const QString& year) {
  const QString n = number.trimmed();
  const QString y = year.trimmed();
  // Without a number the reference is empty, even if a year was typed.
  if (n.isEmpty()) return QString();
  if (y.isEmpty()) return n;
  return n + QStringLiteral(" لسنة ") + y;
}

QString toArabicDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= u'0' && c <= u'9') c = QChar(0x0660 + (c.unicode() - u'0'));
  return out;
}

QString toWesternDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) c = QChar(u'0' + (c.unicode() - 0x0660));
  return out;
}

qint64 sheetCount(const QString& count) {
  bool ok = false;
  // Stray text or a number out of range clears ok: "٣" gives 3, "3 x" gives 0. A minus sign is
  // accepted.
  const qint64 value = toWesternDigits(count.trimmed()).toLongLong(&ok, 10);
  return ok ? value : 0;
}

QString summaryText(const DocumentPortfolio& portfolio) {
  const auto filled = portfolio.filledRows();
  qint64 sheets = 0;
  for (const auto& row : filled) {
    qint64 next = 0;
    // A sum past the range stops at the limit on the side of the count being added instead of
    // wrapping round.
    if (__builtin_add_overflow(sheets, sheetCount(row.count), &next))
      next = sheetCount(row.count) > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    sheets = next;
  }
  return QStringLiteral("عدد المستندات: ") + toArabicDigits(QString::number(filled.size())) +
         QStringLiteral(" مكون من عدد الأوراق: ") + toArabicDigits(QString::number(sheets));
}

double estimateRowHeight(const DocumentPortfolioRow& row) {
  const auto length = row.statement.trimmed().size();
  if (length == 0) return 33;
  // Assumes 52 characters to a line: 52 give 15 + 18 = 33, 53 give 48.
  return std::ceil(double(length) / 52.0) * 15 + 18;
}

double estimateHeaderHeight(const DocumentPortfolio& portfolio) {
  return portfolio.roll.trimmed().isEmpty() ? kHeaderWithoutRoll : kHeaderWithRoll;
}

// Without a roll this is 761.9 - 196 - 16 - 68, about 481.9.
double firstPageBudget(double header) { return usableHeight() - header - kHeaderGap - kReserve - kReserve; }
double laterPageBudget() { return usableHeight() - kReserve - kReserve; }

// Heights 33, 33, 33 with a first budget of 70 give pages {0, 1} and {2}. No heights give no
// pages.
QList<QList<int>> paginate(const QList<double>& heights, double firstBudget, double laterBudget) {
  QList<QList<int>> pages;
  QList<int> page;
  double sum = 0;
  for (int i = 0; i < heights.size(); ++i) {
    const double budget = pages.isEmpty() ? firstBudget : laterBudget;
    if (!page.isEmpty() && sum + heights[i] > budget) {
      pages.append(page);
      page.clear();
      sum = 0;
    }
    page.append(i);
    sum += heights[i];
  }
  if (!page.isEmpty()) pages.append(page);
  return pages;
}

// A single page without a roll, with one row of 33 and the default heights, leaves 549.9 - 103 -
// 30 = 416.9, so 16 lines of 26.
int fillerLines(bool first, bool last, double header, double rowsHeight, double summaryHeight, double headHeight) {
  const double space = (first ? usableHeight() - header - kHeaderGap : usableHeight()) -
                       (rowsHeight + headHeight + (last ? summaryHeight : 0)) - kSafety;
  return space > 0 ? int(std::floor(space / kFillerLine)) : 0;
}

}  // namespace portfolio_rules

QCoro::Task<ApiResult<QByteArray>> DocumentPortfolioUseCases::build(DocumentPortfolio portfolio) const {
  auto refuse = [](const char16_t* message) {
    return ResultFailure{std::make_shared<ServerFailure>(QString::fromUtf16(message))};
  };
  if (portfolio.court.trimmed().isEmpty()) co_return refuse(u"اكتب المحكمة المقدّمة إليها الحافظة");
  if (portfolio.clientName.trimmed().isEmpty()) co_return refuse(u"اكتب اسم مقدّم الحافظة");
  if (portfolio.filledRows().isEmpty()) co_return refuse(u"أضف مستنداً واحداً على الأقل للحافظة");
  std::exception_ptr error;
  QByteArray bytes;
  try {
    // portfolio is moved away here, so the checks must come first.
    bytes = co_await renderer_(std::move(portfolio));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) co_return ResultFailure{mapExceptionToFailure(error)};
  Success<QByteArray> done{bytes};
  co_return done;
}

}  // namespace corvel
