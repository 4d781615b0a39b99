#pragma once
// The family-dispute settlement request as the four A4 pages filed with a settlement office: the
// request form and the office head's report (fixed forms with blanks for handwriting), the two
// parties' tables and the dispute form (the entered data).

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "corvel/core/pdf/pdf_kit.h"
#include "corvel/features/settlement_request/domain/settlement_file_data.h"

namespace corvel {

struct SettlementPdfFonts {
  QString regular = pdf::kAmiriRegular;
  QString bold = pdf::kAmiriBold;
};

class SettlementPdfBuilder {
 public:
  SettlementPdfBuilder() = delete;

  // The PDF's bytes. Raises when a face cannot be loaded, or ApiException 422 when entered texts
  // do not fit their page even at the smallest size: a filing never loses words silently.
  static QByteArray build(const SettlementFileData& data, const SettlementPdfFonts& fonts = {});
  static QList<pdf::PdfPage> layout(const SettlementFileData& data, const pdf::PdfTextMeasure& measure);

  // The request written to a private folder of its own under the support folder's "tmp"; the file
  // and its folder go when the last copy of the handle is released. Leftovers of a crash older
  // than a day are removed on the way.
  static std::shared_ptr<TemporaryFile> saveToTemporaryFile(const SettlementFileData& data, qint64 nowMs = -1);

  // The sizes entered texts are set in: the normal one, and the smallest before refusing.
  static constexpr double kEnteredSize = 12;
  static constexpr double kSmallestSize = 7;
};

}  // namespace corvel
