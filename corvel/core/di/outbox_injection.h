#pragma once
// The replayers of the outbox, one per kind of record, and the set-up that registers them and
// starts the sync manager's triggers (called when an account is opened).

#include <QString>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class OfflineSyncManager;

// Registers the replayer table on the manager (replacing what it held for those kinds).
void registerOutboxReplayers(OfflineSyncManager& manager);
// Once per process: registers the replayers on the one manager and starts its triggers.
void setupOfflineSync();

// The server id in a create's answer: under "data" (or a "data" inside it that has no "id"), the
// first case's "id" of a "cases" list, else the "id"; the empty text when there is none.
QString extractServerId(const Json& answer);

}  // namespace corvel
