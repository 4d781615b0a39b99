#pragma once
// Notices that need to go out once per turn of the GUI thread's event loop, however many changes
// asked for them in that turn, share one posted event: each is queued under its own key (asked
// again in the same turn, it stays queued once), and the event runs them in the order they were
// first asked for, after the turn that asked has ended. A burst of changes (a flush answering a
// write every half millisecond) then wakes the loop once per turn, not once per kind of notice.

#include <functional>

namespace corvel::async {

// Queues `notice` under `key` for the end of this turn, unless one is queued under it already.
// Any thread may ask; the notice runs on the GUI thread.
void atTurnEnd(const void* key, std::function<void()> notice);

}  // namespace corvel::async
