#include "corvel/app/feature_rows.h"

#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace {
const QString kNotLinked = QStringLiteral("هذا القسم لم يُربط بعد");
}  // namespace

// The sources join as their use cases are registered: "judicial" and "judicialAgendas" (judicial
// use cases), "activity" (activity use cases), "worksheetEmployees" (worksheet use cases, through
// unwrapResult) and "employees" (the employees use cases, with the local fallback). Until then
// those ids answer like any other.

QCoro::Task<QList<Json>> featureRows(QString screenId) {
  (void)screenId;
  throw WorkspaceActionException(kNotLinked);
  co_return {};
}

QCoro::Task<QList<Json>> featureSavedRows(QString screenId) {
  (void)screenId;
  co_return {};
}

}  // namespace corvel
