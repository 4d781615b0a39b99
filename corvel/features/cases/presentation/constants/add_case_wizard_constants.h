#pragma once
// The case types the wizard offers and the litigation degrees each allows.

#include <QList>
#include <QString>

#include "corvel/core/formatting/court_degree.h"

namespace corvel {

struct CaseTypeOption {
  QString label;
  QString icon;  // a name for desktop_workspace::namedIcon
  QList<CourtDegree> degrees;
};

namespace add_case_wizard_constants {

// Civil, family, criminal, in the order the wizard shows them.
const QList<CaseTypeOption>& caseTypeOptions();

// The degrees of the type whose label equals the trimmed text; any other text allows first,
// appeal and cassation.
QList<CourtDegree> degreesForCaseType(const QString& caseType);

}  // namespace add_case_wizard_constants
}  // namespace corvel
