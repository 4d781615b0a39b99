/*
 * Writes one case or a list of them through a shared repository and prints the outcome, success or
 * failure, in place of passing exceptions on.
 */
#include "corvel/core/services/local_cases_list_storage.h"

#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/general_case_repository.h"

namespace corvel {

namespace {
GeneralCaseRepository& casesTable() {
  // Built on the first call and kept until the process ends, so both writers use the same one.
  static GeneralCaseRepository adapter;
  return adapter;
}
}  // namespace

void LocalCasesListStorage::addOrUpdateCase(const CaseModel& model) {
  try {
    casesTable().save(model);
    consoleLine(QStringLiteral("✅ Stored case %1").arg(model.id));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing case %1: %2").arg(model.id, local_store::failureText(error)));
  }
}

void LocalCasesListStorage::addOrUpdateCases(const QList<CaseModel>& models) {
  try {
    casesTable().saveAll(models);
    consoleLine(QStringLiteral("✅ Stored %1 cases").arg(models.size()));
  } catch (const std::exception& error) {
    // The count goes in first and the error text last, so a percent marker inside that text is not
    // filled.
    consoleLine(QStringLiteral("❌ Error storing %1 cases: %2").arg(models.size()).arg(local_store::failureText(error)));
  }
}

}  // namespace corvel
