// A device that queues three writes or flushes its outbox, and kills itself with SIGKILL at a
// named step: the crash tests run it against their test server, then open its files afresh.
//
//   outbox_crash_agent <support dir> <API base> enqueue [<write to die after, 1..3>]
//   outbox_crash_agent <support dir> <API base> flush [claimed|beforeCommit|beforeFileCleanup|beforePurge <nth>]
//
// Exit 0 when the work ended, 2 on a usage error, 3 when the work failed.

#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/di/outbox_injection.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "tests/support/memory_secure_store.h"

namespace corvel {
namespace {

class AlwaysConnected final : public ConnectivitySource {
 public:
  QList<ConnectionKind> currentKinds() override { return {ConnectionKind::ethernet}; }
};

void die() { std::raise(SIGKILL); }

// A case, a session of it, and a document of it with an attached file; each with its optimistic
// row where the kind has one, as the features write them.
void enqueue(int dieAfter) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  const QString caseTemp = OutboxService::enqueue(QStringLiteral("/cases"), QStringLiteral("case"), Json{{"title", "قضية"}});
  if (dieAfter == 1) die();
  CaseCollection caseRow;
  caseRow.serverId = caseTemp;
  sql::insert(db, QStringLiteral("cases"), caseRow.toMap());

  const QString sessionTemp = OutboxService::enqueue(QStringLiteral("/add/session"), QStringLiteral("session"),
                                                     Json{{"case_id", caseTemp.toStdString()}, {"notes", "tmp_note"}});
  if (dieAfter == 2) die();
  SessionCollection sessionRow;
  sessionRow.serverId = sessionTemp;
  Json session = sessionRow.toMap();
  session["case_id"] = caseTemp.toStdString();
  sql::insert(db, QStringLiteral("sessions"), session);

  const QString picked = QDir(*app_paths::supportDir()).filePath(QStringLiteral("picked.pdf"));
  QFile file(picked);
  file.open(QIODevice::WriteOnly);
  file.write("%PDF-1.4 crash");
  file.close();
  OutboxService::enqueue(QStringLiteral("/add/case_doc"), QStringLiteral("case_document"), Json{{"title", "مستند"}},
                         EnqueueOptions()
                             .withFiles({OutboxFile{QStringLiteral("file"), picked, std::nullopt}})
                             .withParentRefs({ParentRef{QStringLiteral("case_id"), caseTemp}}));
  QFile::remove(picked);  // the outbox keeps its own copy
  if (dieAfter == 3) die();
}

std::optional<SyncStep> stepNamed(const QString& name) {
  if (name == QLatin1String("claimed")) return SyncStep::claimed;
  if (name == QLatin1String("beforeCommit")) return SyncStep::beforeCommit;
  if (name == QLatin1String("beforeFileCleanup")) return SyncStep::beforeFileCleanup;
  if (name == QLatin1String("beforePurge")) return SyncStep::beforePurge;
  return std::nullopt;
}

QCoro::Task<int> run(QStringList args) {
  app_paths::overrideSupportDir(args.at(0));
  ApiHelper::setBaseUrlForTesting(args.at(1));
  setSecureStore(std::make_shared<testing::MemorySecureStore>());
  ConnectivityService::instance().setSourceForTesting(std::make_shared<AlwaysConnected>());
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("crash@office.test"));
  co_await AuthStorageService::startSession(std::nullopt, QStringLiteral("crash-token"), true);

  if (args.at(2) == QLatin1String("enqueue")) {
    enqueue(args.size() > 3 ? args.at(3).toInt() : 0);
    // The account's worker still stands when the process quits, as it does in the application.
    QCoro::Task<void> touched = onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {});
    co_await std::move(touched);
    co_return 0;
  }
  if (args.at(2) != QLatin1String("flush")) co_return 2;
  OfflineSyncManager& manager = OfflineSyncManager::instance();
  registerOutboxReplayers(manager);
  if (args.size() > 4) {
    const auto step = stepNamed(args.at(3));
    if (!step) co_return 2;
    auto seen = std::make_shared<int>(0);
    const int nth = args.at(4).toInt();
    manager.setStepObserver([step, seen, nth](SyncStep at, qint64) {
      if (at == *step && ++*seen == nth) die();
    });
  }
  co_await manager.flush();
  co_return 0;
}

QCoro::Task<void> runAgent(QStringList args) {
  int code = 3;
  try {
    code = co_await run(std::move(args));
  } catch (const std::exception& error) {
    qWarning("outbox_crash_agent: %s", error.what());
  }
  QCoreApplication::exit(code);
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() < 3) return 2;
  QTimer::singleShot(0, &app, [args] { corvel::async::runDetached(corvel::runAgent(args)); });
  return app.exec();
}
