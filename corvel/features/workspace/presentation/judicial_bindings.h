#pragma once
// Two callbacks of the workspace host, ready for the workspace screen to bind into its connection:
// the record details (a court circuit's details merged into its row) and adding a judicial agenda.
// Both look the judicial use cases up in the registry only when they need them.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The row of a "judicial" circuit with its details merged in; the row unchanged for any other
// screen, for a row whose "id" is no integer (nothing is asked) and on any failure.
QCoro::Task<Json> workspaceRecordDetails(QString screenId, Json row,
                                         di::Registry& registry = di::Registry::instance());

// A copy of the row overlaid by the details that hold a value: a details answer that leaves a field
// out (or sends it empty) does not blank what the row already shows.
Json mergeCircuitDetails(const Json& row, const Json& details);

// Adds the agenda; every failure reaches the add dialog as a WorkspaceActionException carrying the
// sentence to show (the server layer's Arabic message, the server's refusal, or
// "يرجى ملء كافة الحقول"), never the name of a failure type.
QCoro::Task<void> workspaceAddJudicialAgenda(QString name, QString link,
                                             di::Registry& registry = di::Registry::instance());

}  // namespace corvel
