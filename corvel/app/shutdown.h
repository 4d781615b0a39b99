#pragma once
// The application's end. Its threads (the answer workers, the heap's release, the open account's
// worker and the WAL write-behinds) must all have ended before the statics are destroyed: a worker
// still parsing then uses objects that are gone. main calls this once the event loop has returned
// and the window is gone, before the application object goes.

namespace corvel {

// The edits waiting to be laid over stored copies are stored (LocalKeyValueStorage::finishOverlays);
// the running requests are aborted; every worker stops taking work, drops what is queued and waits
// for what runs; the open account's database closes as closeUser closes it, but the account stays
// remembered for the next start. Work handed over afterwards is refused quietly: whoever awaits it
// gets SessionEnded. What was refused or cancelled is then let resume and end, so that no coroutine
// is left suspended. On the GUI thread, once, while the application object stands.
void shutDownWorkers();

}  // namespace corvel
