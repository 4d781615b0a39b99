#pragma once
// Lays a portfolio out as A4 pages, right to left: the header on the first page, then on every page
// a rounded frame with the table of that page's rows, the summary on the last page and blank lines
// down the rest of the frame.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/pdf/pdf_kit.h"
#include "corvel/features/document_portfolio/domain/document_portfolio.h"

namespace corvel {

struct PortfolioPdfFonts {
  QString regular = pdf::kAmiriRegular;
  QString bold = pdf::kAmiriBold;
};

class DocumentPortfolioPdf {
 public:
  DocumentPortfolioPdf() = delete;
  // Fonts and logo belong to this build alone, so two builds never print each other's logo.
  static QCoro::Task<QByteArray> build(DocumentPortfolio portfolio, std::optional<QString> logoAddress,
                                       PortfolioPdfFonts fonts = {});
  // The pages of the portfolio; a logo of none draws the emblem.
  static QList<pdf::PdfPage> layout(const DocumentPortfolio& portfolio, const std::optional<QImage>& logo,
                                    const pdf::PdfTextMeasure& measure);
};

}  // namespace corvel
