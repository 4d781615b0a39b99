#pragma once
// The end of a test's work, as the application's end (corvel/app/shutdown.h) ends the
// application's, but for one test only: the process's workers stay open for the next test. Work a
// test started without waiting (a page's read still in flight when the test body returns) would
// otherwise resume whenever events are next delivered, in the next test or as the process ends,
// and use what the fixture destroyed meanwhile (its registry).

#include <QCoreApplication>
#include <QEvent>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/utils/api_helper.h"

namespace corvel::testing {

// The requests are cancelled and the open account closes as at a sign-out: its worker runs the
// saved copies it still holds and refuses the rest, and every ticket of the test is stale, so that
// what resumes meets a refusal. Then, round after round, the answer workers finish what they hold
// and what was posted to this thread is delivered, so that the work awaiting it resumes and ends;
// a request an unwinding coroutine sends all the same is cancelled at once. No timer fires.
// Called while what the work uses (the fixture's registry, its server) still stands.
inline void endWorkOfTest() {
  // As at the application's end: a coroutine that unwinds may await once more (a stored copy after
  // a failed read) and be refused again.
  constexpr int kRounds = 8;
  ApiHelper::cancelInFlight();
  abortApplicationRequests();
  DbManager::closeUser();
  for (int round = 0; round < kRounds; ++round) {
    async::answerWorkers().waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, 0);
    ApiHelper::cancelInFlight();
    abortApplicationRequests();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace corvel::testing
