/*
 * Connects two workspace callbacks to the judicial use cases, with opposite treatment of failure.
 * Reading details falls back to the row as it was, while adding an agenda turns the exceptions it
 * handles into a WorkspaceActionException with text to show.
 */
#include "corvel/features/workspace/presentation/judicial_bindings.h"

#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

namespace {
const QString kJudicialScreen = QStringLiteral("judicial");
const QString kNoAnswerText = QStringLiteral("تعذّر الاتصال الآمن بالخادم");
}  // namespace

Json mergeCircuitDetails(const Json& row, const Json& details) {
  // A row that is no object starts as an empty one, since the keyed writes below need an object.
  Json merged = row.is_object() ? row : Json::object();
  if (!details.is_object()) return merged;
  for (auto it = details.begin(); it != details.end(); ++it)
    if (desktop_workspace::textValue(it.value())) merged[it.key()] = it.value();
  return merged;
}

// The row and id are copied into the coroutine frame, but the registry is a reference and must
// stay alive while the task uses it.
QCoro::Task<Json> workspaceRecordDetails(QString screenId, Json row, di::Registry& registry) {
  if (screenId != kJudicialScreen) co_return row;
  const Json* id = json::find(row, "id");
  const std::optional<qint64> circuitId = json::parseDecimal(id ? json::textForm(*id) : QString());
  if (!circuitId) co_return row;
  std::optional<Json> details;
  try {
    const std::shared_ptr<JudicialUseCases> judicial = registry.get<JudicialUseCases>();
    // An exception from the lookup or from the request leaves details empty, which leads to the
    // unchanged row below.
    details = co_await judicial->distributionDetails(*circuitId);
  } catch (...) {
    // A circuit that cannot be detailed is shown as its row; nothing is reported.
  }
  if (!details) co_return row;
  co_return mergeCircuitDetails(row, *details);
}

QCoro::Task<void> workspaceAddJudicialAgenda(QString name, QString link, di::Registry& registry) {
  std::optional<QString> failure;
  try {
    const std::shared_ptr<JudicialUseCases> judicial = registry.get<JudicialUseCases>();
    co_await judicial->addAgenda(name, link);
  } catch (const WorkspaceActionException& e) {
    failure = e.message();
  } catch (const ApiException& e) {
    // The fixed sentence needs both conditions, a blank message and no status code; otherwise the
    // exception's own message is passed on.
    failure = e.message().trimmed().isEmpty() && !e.statusCode() ? kNoAnswerText : e.message();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure) throw WorkspaceActionException(*failure);
}

}  // namespace corvel
