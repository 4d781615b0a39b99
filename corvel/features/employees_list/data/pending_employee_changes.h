#pragma once
// The employee writes still waiting in the outbox, laid over the stored staff list so that an
// employee added, edited or deleted offline shows at once in every list.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/employee_model.h"

namespace corvel {

struct PendingEmployeeChange {
  QString op;  // "create", "update" or "delete"
  std::optional<QString> tempServerId;
  Json payload = Json::object();
};

// The newest queued create comes first; placeholders take -1 for the oldest pending create, -2
// for the next and so on, afresh on every call (their pendingTempId is what names them). An
// update or delete names its row by payload "id": a temporary id or the decimal server id.
QList<EmployeeModel> applyPendingEmployeeChanges(const QList<EmployeeModel>& rows,
                                                 const QList<PendingEmployeeChange>& changes);

}  // namespace corvel
