#include "corvel/app/shutdown.h"

#include <QCoreApplication>
#include <QEvent>
#include <exception>

#include "corvel/core/async/heap_release.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/application_network_manager.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
// How many times what the steps below refused or cancelled is let resume: a coroutine that unwinds
// may await once more (a stored copy after a failed read) and be refused again.
constexpr int kUnwindRounds = 8;

// Delivers what was posted to the GUI thread (a refused job's hand-back, a read's end), so that the
// work awaiting it resumes, meets its refusal and ends, rather than stay suspended in memory no one
// frees. Only posted events: no timer fires, so nothing new is started; a request that an unwinding
// coroutine sends all the same is aborted at once.
void unwindRefusedWork() {
  for (int round = 0; round < kUnwindRounds; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    abortApplicationRequests();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

void shutDownWorkers() {
  // The office's edits waiting to be laid over their stored copies are stored first: the workers
  // that read the long copies are about to stop, and the copies belong to the account that closes.
  LocalKeyValueStorage::finishOverlays();
  // The requests next: each reply ends at once, and the work awaiting it with it.
  ApiHelper::cancelInFlight();
  abortApplicationRequests();
  // The answer workers next: the work they run may open the account's file on a connection of
  // its own (an account prepared ahead), which is then closed before the account is.
  async::endAnswerWorkers();
  heap_release::stop();
  try {
    DbManager::closeAtExit();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The account database did not close cleanly: ") + QString::fromUtf8(error.what()));
  }
  sql::stopWriteBehinds();
  if (QCoreApplication::instance()) unwindRefusedWork();
}

}  // namespace corvel
