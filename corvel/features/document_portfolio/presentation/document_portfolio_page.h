#pragma once
// The application's page for the portfolio screen: it loads the office's cases, hands the screen
// the current office logo, and generates the portfolio: validated and rendered, saved where the
// user chooses, opened, and uploaded under its case when the server knows that case.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/document_portfolio/domain/document_portfolio.h"

namespace corvel {

namespace di {
class Registry;
}

// What the page does through the rest of the application; the registry's by default, fakes in tests.
struct PortfolioPageServices {
  std::function<QCoro::Task<ApiResult<QList<Json>>>()> refreshCases;  // case rows from the server
  std::function<QList<Json>()> localCases;                            // stored case rows
  std::function<QCoro::Task<ApiResult<QByteArray>>(DocumentPortfolio)> build;
  std::function<QCoro::Task<std::optional<QString>>(QString name, QByteArray bytes, QString extension)> save;
  std::function<QCoro::Task<void>(QString path)> open;
  std::function<QCoro::Task<ApiResult<QList<Json>>>(QString caseId, QString name, QString path)> upload;
  std::function<qint64()> nowMs;
  std::optional<QString> logo;

  static PortfolioPageServices fromRegistry(di::Registry& registry);
};

// The portfolio of the screen's values and document rows.
DocumentPortfolio portfolioFromScreen(const Json& values, const QList<Json>& rows);

class DocumentPortfolioPage : public QWidget {
  Q_OBJECT
 public:
  explicit DocumentPortfolioPage(PortfolioPageServices services, QWidget* parent = nullptr);
  DocumentPortfolioPage(di::Registry& registry, QWidget* parent = nullptr);

  // The screen's loader: the case rows for "cases", nothing for any other kind.
  static QCoro::Task<QList<Json>> loadRows(PortfolioPageServices services, QString kind);
  // The screen's generate: the sentence to show, or none when the save was cancelled.
  static QCoro::Task<std::optional<QString>> generate(PortfolioPageServices services, Json values, QList<Json> rows,
                                                      std::optional<Json> caseRow);
};

}  // namespace corvel
