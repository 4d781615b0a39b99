#include "corvel/app/feature_rows.h"

#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"

namespace corvel {

namespace {
const QString kNotLinked = QStringLiteral("هذا القسم لم يُربط بعد");

std::shared_ptr<JudicialUseCases> judicialUseCases() { return di::Registry::instance().get<JudicialUseCases>(); }
}  // namespace

// The sources join as their use cases are registered: "activity" (activity use cases),
// "worksheetEmployees" (worksheet use cases, through unwrapResult) and "employees" (the employees
// use cases, with the local fallback). Until then those ids answer like any other.

QCoro::Task<QList<Json>> featureRows(QString screenId) {
  if (screenId == QStringLiteral("judicial")) {
    // Held for the whole await: the registry keeps the singleton, but a task must not rely on it.
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->distributions();
  }
  if (screenId == QStringLiteral("judicialAgendas")) {
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->agendas();
  }
  throw WorkspaceActionException(kNotLinked);
}

QCoro::Task<QList<Json>> featureSavedRows(QString screenId) {
  if (screenId == QStringLiteral("judicial")) {
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->savedDistributions();
  }
  if (screenId == QStringLiteral("judicialAgendas")) {
    const std::shared_ptr<JudicialUseCases> judicial = judicialUseCases();
    co_return co_await judicial->savedAgendas();
  }
  co_return {};
}

}  // namespace corvel
