#pragma once
// The court document portfolio: the record a lawyer fills, the rules of its printed summary and of
// the distribution of its rows to pages, and the use case that validates it and has it rendered.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>

#include "corvel/core/network/api_result.h"

namespace corvel {

struct DocumentPortfolioRow {
  QString number;
  QString count;
  QString date;
  QString statement;
  bool isEmpty() const;
};

struct DocumentPortfolio {
  QString court;
  QString circuit;
  QString roll;
  QString clientName;
  QString clientCapacity;
  QString opponentName;
  QString opponentCapacity;
  QString caseNumber;
  QString caseYear;
  QString sessionDate;
  QList<DocumentPortfolioRow> rows;
  QList<DocumentPortfolioRow> filledRows() const;
};

namespace portfolio_rules {

inline constexpr double kSideMargin = 36;
inline constexpr double kTopMargin = 40;
inline constexpr double kHeaderWithRoll = 222;
inline constexpr double kHeaderWithoutRoll = 196;
inline constexpr double kHeaderGap = 16;
inline constexpr double kReserve = 34;
inline constexpr double kHeadRow = 35;
inline constexpr double kSummaryRow = 35;
inline constexpr double kSafety = 30;
inline constexpr double kFillerLine = 26;
double usableHeight();

QString caseReference(const QString& number, const QString& year);
QString toArabicDigits(const QString& text);
QString toWesternDigits(const QString& text);
// The sheets of a count: a whole number after trimming and Western digits, else 0.
qint64 sheetCount(const QString& count);
// "عدد المستندات: ٢ مكون من عدد الأوراق: ١٥" over the filled rows.
QString summaryText(const DocumentPortfolio& portfolio);
double estimateRowHeight(const DocumentPortfolioRow& row);
double estimateHeaderHeight(const DocumentPortfolio& portfolio);
// Row indexes per page: a page takes rows while their sum stays within its budget, and always at
// least one.
QList<QList<int>> paginate(const QList<double>& heights, double firstBudget, double laterBudget);
double firstPageBudget(double header);
double laterPageBudget();
int fillerLines(bool first, bool last, double header, double rowsHeight, double summaryHeight = kSummaryRow,
                double headHeight = kHeadRow);

}  // namespace portfolio_rules

class DocumentPortfolioUseCases {
 public:
  using Renderer = std::function<QCoro::Task<QByteArray>(DocumentPortfolio)>;
  explicit DocumentPortfolioUseCases(Renderer renderer) : renderer_(std::move(renderer)) {}
  // The PDF's bytes, or the first validation message (no status code) or the renderer's mapped
  // failure. Never throws.
  QCoro::Task<ApiResult<QByteArray>> build(DocumentPortfolio portfolio) const;

 private:
  Renderer renderer_;
};

}  // namespace corvel
