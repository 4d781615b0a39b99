#pragma once
// What a queued change of each kind of record leaves in the local copies, undone once the server
// refuses it at replay: the copies it was laid over are dropped and read again from the server,
// which has just answered.

namespace corvel {

class OfflineSyncManager;

// Registers the undo of every kind whose changes are queued (replacing what it held for them).
void registerRefusedWriteUndos(OfflineSyncManager& manager);

}  // namespace corvel
