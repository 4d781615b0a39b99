#pragma once
// The server's case list.

#include <QList>
#include <QCoro/QCoroTask>

#include "corvel/core/models/case_model.h"

namespace corvel {

class CasesRepository {
 public:
  // Raises ApiException when the server could not give an answer, TracedError when the answer
  // is not a list of cases.
  QCoro::Task<QList<CaseModel>> getCasesList();
};

}  // namespace corvel
