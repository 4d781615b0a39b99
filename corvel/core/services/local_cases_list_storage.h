#pragma once
// The case list offline ("cases"). Nothing here raises: failures are printed.

#include <QList>

#include "corvel/core/models/case_model.h"

namespace corvel {

class LocalCasesListStorage {
 public:
  static void addOrUpdateCase(const CaseModel& model);
  // All in one transaction; an empty list writes nothing.
  static void addOrUpdateCases(const QList<CaseModel>& models);

  LocalCasesListStorage() = delete;
};

}  // namespace corvel
