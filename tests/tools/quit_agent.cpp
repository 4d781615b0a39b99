// A device that quits while it is busy, as the application quits: it asks the test server for the
// case list several times, flushes its outbox (whose request the server keeps waiting) and, once the
// flush has claimed its entry, queues long writes on the account's worker. Once a list has gone to a
// worker to be read and a write runs, it leaves its event loop, calls shutDownWorkers() as main does
// and returns from main. Qt's warnings and criticals are printed to stderr as "quit_agent <kind>:".
//
//   quit_agent <support dir> <API base> <reads> <delay ms>
//
// <delay ms> is how long it goes on once all that began, so that runs quit at different stages.
// Exit 0 when it quit cleanly; 2 on a usage error; 3 when a piece of the work ended without getting
// under way; 4 when work handed over after the end was taken; 5 when a thread outlived the
// application object.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "corvel/app/shutdown.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/heap_release.h"
#include "corvel/core/async/off_thread.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/di/outbox_injection.h"
#include "corvel/core/security/secure_store.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "corvel/features/cases/data/cases_repository.h"
#include "tests/support/memory_secure_store.h"

namespace corvel {
namespace {

void printWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const char* kind = type == QtWarningMsg ? "warning" : type == QtCriticalMsg ? "critical" : type == QtFatalMsg ? "fatal" : nullptr;
  if (!kind) return;  // the console lines of the application
  std::fprintf(stderr, "quit_agent %s: %s\n", kind, message.toLocal8Bit().constData());
}

// What the work tells of itself as it goes, on this thread; the agent waits on nothing else, so
// that however slow the machine, it quits once the work is under way.
struct Progress {
  int readsEnded = 0;
  bool writeBegun = false;
  int writesEnded = 0;
  bool flushClaimed = false;
  bool flushEnded = false;
};
Progress progress;

class AlwaysConnected final : public ConnectivitySource {
 public:
  QList<ConnectionKind> currentKinds() override { return {ConnectionKind::ethernet}; }
};

QCoro::Task<void> readCases() {
  try {
    QCoro::Task<QList<CaseModel>> reading = CasesRepository().getCasesList();
    co_await std::move(reading);
  } catch (const std::exception&) {
  }
  ++progress.readsEnded;
}

// Whether a case list has gone to a worker to be read: its answer is the only large one here, and the
// heap's release begins to watch as a large answer is handed to a worker.
bool listOnWorker() { return heap_release::watching(); }

// A long write on the account's worker, of the kind that stores a list.
QCoro::Task<void> writeRows(int table) {
  QCoro::Task<void> writing = onAccountWorker(SessionTicket::current(), [table](const QSqlDatabase& db) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { progress.writeBegun = true; }, Qt::QueuedConnection);
    const QString name = QStringLiteral("quit_rows_%1").arg(table);
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (n INTEGER, label TEXT)").arg(name));
    sql::exec(db, QStringLiteral("INSERT INTO %1 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                 "WHERE x < 300000) SELECT x, printf('row %%d', x) FROM c")
                      .arg(name));
  });
  try {
    co_await std::move(writing);
  } catch (const std::exception&) {
  }
  ++progress.writesEnded;
}

QCoro::Task<void> flushOutbox() {
  try {
    QCoro::Task<void> flushing = OfflineSyncManager::instance().flush();
    co_await std::move(flushing);
  } catch (const std::exception&) {
  }
  progress.flushEnded = true;
}

// Runs the event loop until `begun` holds, waking only when the work delivers something. False,
// with the reason printed, when `ended` finds a piece of the work over before it got under way.
bool waitUntilBegun(const std::function<bool()>& begun, const std::function<const char*()>& ended) {
  while (!begun()) {
    if (const char* reason = ended()) {
      std::fprintf(stderr, "%s\n", reason);
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

template <typename T>
QCoro::Task<void> noteRefusal(QCoro::Task<T> task, std::shared_ptr<bool> refused) {
  try {
    co_await std::move(task);
  } catch (const SessionEnded&) {
    *refused = true;
  }
}

// Whether the task ended with SessionEnded without waiting: a task refused at once is ready when it
// is made, and awaiting it does not suspend.
template <typename T>
bool refusedAtOnce(QCoro::Task<T>&& task) {
  auto refused = std::make_shared<bool>(false);
  QCoro::Task<void> noting = noteRefusal(std::move(task), refused);
  return *refused;
}

// Work handed over once the workers ended: none of it may run.
bool refusesLateWork() {
  auto ran = std::make_shared<std::atomic<bool>>(false);
  const bool answerRefused = refusedAtOnce(async::onWorker([ran] {
    *ran = true;
    return 0;
  }));
  const bool accountRefused =
      refusedAtOnce(onAccountWorker(SessionTicket::current(), [ran](const QSqlDatabase&) { *ran = true; }));
  auto freed = std::make_shared<int>(0);
  async::freeOnWorker(freed);
  const bool droppedHere = freed.use_count() == 1;
  if (!answerRefused) std::fprintf(stderr, "an answer worker took work after the end\n");
  if (!accountRefused) std::fprintf(stderr, "the account's worker took work after the end\n");
  if (!droppedHere) std::fprintf(stderr, "a value was handed to a worker after the end\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (*ran) std::fprintf(stderr, "work handed over after the end ran\n");
  return answerRefused && accountRefused && droppedHere && !*ran;
}

// The process's threads: their ids, and their names.
QMap<QString, QString> threads() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  QMap<QString, QString> found;
  for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks.filePath(id + QStringLiteral("/comm")));
    found.insert(id, name.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(name.readAll().trimmed()) : QString());
  }
  return found;
}

// The threads there were before the work began: this one, and those of the platform's network
// information (Qt's D-Bus connection, glib's main context), which last as long as the process.
QMap<QString, QString> threadsBefore;

// Whether every thread the work started has ended. What Qt's network manager leaves, as its thread
// is told to stop, may take a moment to go.
bool workThreadsEnded() {
  const QDeadlineTimer deadline(5000);
  for (;;) {
    QStringList left;
    const QMap<QString, QString> now = threads();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (!threadsBefore.contains(it.key())) left << it.value();
    if (left.isEmpty()) return true;
    if (deadline.hasExpired()) {
      std::fprintf(stderr, "threads left: %s\n", qPrintable(left.join(QStringLiteral(", "))));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int runAgent(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  app_paths::overrideSupportDir(args.at(0));
  ApiHelper::setBaseUrlForTesting(args.at(1));
  const int reads = args.at(2).toInt();
  const int delayMs = args.at(3).toInt();
  setSecureStore(std::make_shared<testing::MemorySecureStore>());
  ConnectivityService::instance().setSourceForTesting(std::make_shared<AlwaysConnected>());
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("quit@office.test"));
  QCoro::waitFor(AuthStorageService::startSession(std::nullopt, QStringLiteral("quit-token"), true));

  threadsBefore = threads();
  for (int i = 0; i < reads; ++i) async::runDetached(readCases());
  OutboxService::enqueue(QStringLiteral("/cases"), QStringLiteral("case"), Json{{"title", "قضية"}});
  OfflineSyncManager& outbox = OfflineSyncManager::instance();
  registerOutboxReplayers(outbox);
  outbox.setStepObserver([](SyncStep step, qint64) {
    progress.flushClaimed = progress.flushClaimed || step == SyncStep::claimed;
  });
  async::runDetached(flushOutbox());
  // The writes come once the flush has claimed its entry: a claim on the window's connection waits
  // for their transactions, and on a slow machine it gave up before one of them ended.
  if (!waitUntilBegun([] { return progress.flushClaimed; },
                      [] { return progress.flushEnded ? "the flush ended without claiming its entry" : nullptr; }))
    return 3;
  constexpr int kWrites = 4;
  for (int i = 0; i < kWrites; ++i) async::runDetached(writeRows(i));
  // A read that is over has been on a worker; the quit then comes while the rest runs.
  if (!waitUntilBegun([] { return listOnWorker() && progress.writeBegun; }, [reads]() -> const char* {
        if (progress.readsEnded == reads && !listOnWorker()) return "the reads ended without a list read on a worker";
        if (progress.writesEnded == kWrites && !progress.writeBegun) return "the writes ended without running";
        return nullptr;
      }))
    return 3;
  const QDeadlineTimer going(delayMs);
  while (!going.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  shutDownWorkers();
  return refusesLateWork() ? 0 : 4;
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
  qInstallMessageHandler(corvel::printWarnings);
  if (argc != 5) return 2;
  const int code = corvel::runAgent(argc, argv);
  if (code == 0 && !corvel::workThreadsEnded()) {
    std::fprintf(stderr, "a thread outlived the application object\n");
    return 5;
  }
  return code;
}
