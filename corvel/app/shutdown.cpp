#include "corvel/app/shutdown.h"

#include <exception>

#include "corvel/core/async/heap_release.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/utils/console.h"

namespace corvel {

void shutDownWorkers() {
  // The answer workers first: the work they run may open the account's file on a connection of
  // its own (an account prepared ahead), which is then closed before the account is.
  async::endAnswerWorkers();
  heap_release::stop();
  try {
    DbManager::closeAtExit();
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("⚠️ The account database did not close cleanly: ") + QString::fromUtf8(error.what()));
  }
  sql::stopWriteBehinds();
}

}  // namespace corvel
