#pragma once
// Checks the user's arrangement for the portal and converts it into a new folder inside the one the
// user chose. Everything stays on this computer.

#include <QCoro/QCoroTask>
#include <functional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/document_preparation/data/desktop_document_converter.h"

namespace corvel {

class DocumentPreparationUseCases {
 public:
  std::function<qint64()> nowMs;  // replaced in tests

  DocumentPreparationUseCases();
  // The converted folder, or the refusal (no entries, a PDF mixed with others: nothing written) or
  // the converter's mapped failure. Never throws.
  QCoro::Task<ApiResult<ConvertedDocuments>> convert(QList<OutputEntry> entries, QString chosenFolder) const;
};

}  // namespace corvel
