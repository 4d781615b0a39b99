#pragma once
// Network managers that serve the whole run of the application.

class QNetworkAccessManager;

namespace corvel {

// A new network manager that is deleted while the application object is being destroyed, before Qt
// clears it. Each manager runs its transfers on a worker thread of its own, and only deleting the
// manager stops that thread: left to the end of the process, the thread keeps running while the
// application goes away, and a socket event it dispatches then (a server closing a kept-alive
// connection) reads the application object just as it is cleared, which crashes the process on its
// way out. Hold it in a QPointer: it becomes null once the application is gone.
QNetworkAccessManager* createApplicationNetworkManager();

// Aborts every transfer still running on those managers, as the application quits: each reply
// finishes at once, so the work that awaits it ends instead of waiting for an answer that no event
// loop will deliver.
void abortApplicationRequests();

}  // namespace corvel
