/*
 * Keeps the wizard's fixed table of case types and finds the degrees a type allows by comparing
 * its trimmed label with the table's labels from top to bottom.
 */
#include "corvel/features/cases/presentation/constants/add_case_wizard_constants.h"

namespace corvel::add_case_wizard_constants {

const QList<CaseTypeOption>& caseTypeOptions() {
  // Static, so the list is built once, on the first call, and the returned reference stays valid
  // for later callers.
  static const QList<CaseTypeOption> options{
      {QStringLiteral("مدني"), QStringLiteral("balance_scale"), {CourtDegree::first, CourtDegree::appeal, CourtDegree::cassation}},
      {QStringLiteral("أسرة"), QStringLiteral("family"), {CourtDegree::settlement, CourtDegree::first, CourtDegree::appeal}},
      {QStringLiteral("جنايات"),
       QStringLiteral("gavel"),
       {CourtDegree::investigation, CourtDegree::first, CourtDegree::appeal, CourtDegree::cassation}}};
  return options;
}

QList<CourtDegree> degreesForCaseType(const QString& caseType) {
  const QString label = caseType.trimmed();
  for (const CaseTypeOption& option : caseTypeOptions())
    if (option.label == label) return option.degrees;
  return {CourtDegree::first, CourtDegree::appeal, CourtDegree::cassation};
}

}  // namespace corvel::add_case_wizard_constants
