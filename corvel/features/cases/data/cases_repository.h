#pragma once
// The server's case list.

#include <QByteArray>
#include <QList>
#include <optional>
#include <QCoro/QCoroTask>

#include "corvel/core/models/case_model.h"

namespace corvel {

class CasesRepository {
 public:
  // Raises ApiException when the server could not give an answer, TracedError when the answer
  // is not a list of cases.
  QCoro::Task<QList<CaseModel>> getCasesList();

  // The list unless its answer's digest is `known` (ApiHelper::getUnlessKnown): then no cases.
  struct Fresh {
    std::optional<QList<CaseModel>> cases;
    QByteArray digest;
  };
  QCoro::Task<Fresh> getCasesListUnlessKnown(QByteArray known);
};

}  // namespace corvel
