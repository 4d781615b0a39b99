// One flush of 1,000 queued creates of a kind with an entity table (each with its optimistic row)
// against a loopback server, and the same 1,000 POSTs sent one after another through a bare
// QNetworkAccessManager to the same server. The server runs in a child process (this program with
// "--serve"), as a real one would: its work is done beside either side's, never on their thread.
// The bare POSTs go out half before the flush and half after it, so that a machine that gets
// busier or quieter while the program runs weighs on both sides alike; their rate is that of all
// of them (and each half's is printed too, where the bare side's own spread shows).
// Prints both rates; the last line is "ratio: <flush rate / bare rate>". With OUTBOX_REPLAY_STEPS
// set it also prints where a replayed write's time went: the time between the flush's step notices
// (a write claimed and sent, its commit step begun, its commit step ended), per write, each as wall
// time and as the main thread's own CPU time (the difference was spent waiting), with the longest
// single one (a stall, such as a sync that waited for the disk, shows there).
//
//   outbox_replay [count]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <map>

#include "bench/child_server.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/database/account_worker.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/opponent_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/di/outbox_injection.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/app_paths.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/test_server.h"

namespace corvel {
namespace {

class AlwaysConnected final : public ConnectivitySource {
 public:
  QList<ConnectionKind> currentKinds() override { return {ConnectionKind::ethernet}; }
};

const QByteArray kToken = "bench-token";

Json payloadOf(int i) { return Json{{"name", "خصم " + std::to_string(i)}, {"phone", "0100000000"}}; }

qint64 threadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What a run of bare POSTs took: wall and main-thread CPU nanoseconds.
struct BareRun {
  int count = 0;
  qint64 wallNs = 0;
  qint64 cpuNs = 0;
  double rate() const { return count * 1e9 / std::max<qint64>(1, wallNs); }
};

QCoro::Task<BareRun> bareRun(QNetworkAccessManager& manager, QString url, int from, int count) {
  QElapsedTimer timer;
  timer.start();
  const qint64 cpuStart = threadCpuNs();
  for (int i = from; i < from + count; ++i) {
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + kToken);
    request.setRawHeader(kIdempotencyKeyHeader, OutboxService::newLocalUuid().toUtf8());
    QNetworkReply* reply = manager.post(request, QByteArray::fromStdString(payloadOf(i).dump()));
    co_await qCoro(reply).waitForFinished();
    if (reply->error() != QNetworkReply::NoError) qFatal("bare POST failed: %s", qPrintable(reply->errorString()));
    (void)reply->readAll();
    reply->deleteLater();
  }
  co_return BareRun{count, timer.nsecsElapsed(), threadCpuNs() - cpuStart};
}

QCoro::Task<double> helperRate(int count) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < count; ++i) {
    ApiBody body(payloadOf(i));
    co_await ApiHelper::post(QStringLiteral("/opponents"), std::move(body),
                             ApiOptions().withHeader(kIdempotencyKeyHeader, OutboxService::newLocalUuid().toUtf8()));
  }
  co_return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// Wall and CPU nanoseconds between the flush's step notices, by the pair of steps they lie between.
class StepClock {
 public:
  void note(SyncStep step) {
    const qint64 wall = wall_.nsecsElapsed();
    const qint64 cpu = threadCpuNs();
    if (!started_) firstClaimWall_ = wall;
    if (step == SyncStep::beforePurge) purgeWall_ = wall;
    if (started_) {
      Span& span = spans_[{last_, step}];
      span.wallNs += wall - lastWall_;
      span.longestNs = std::max(span.longestNs, wall - lastWall_);
      span.cpuNs += cpu - lastCpu_;
      ++span.count;
    }
    started_ = true;
    last_ = step;
    lastWall_ = wall;
    lastCpu_ = cpu;
  }
  // The flush's own start (up to its first claim) and end (the purge and the last sync).
  void finish() { endWall_ = wall_.nsecsElapsed(); }
  void printEnds() const {
    std::printf("  flush start: %.1f ms, flush end: %.1f ms\n", firstClaimWall_ / 1e6, (endWall_ - purgeWall_) / 1e6);
  }
  void print(int count) const {
    for (const auto& [steps, span] : spans_) {
      if (span.count * 10 < count) continue;  // the flush's odd turns (its last write, the purge)
      std::printf("  %s -> %s (%d times): %.3f ms wall, %.3f ms cpu per write, longest %.1f ms\n", name(steps.first),
                  name(steps.second), span.count, span.wallNs / 1e6 / count, span.cpuNs / 1e6 / count,
                  span.longestNs / 1e6);
    }
  }

 private:
  struct Span {
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    qint64 longestNs = 0;
    int count = 0;
  };
  static const char* name(SyncStep step) {
    switch (step) {
      case SyncStep::claimed:
        return "claimed and sent";
      case SyncStep::beforeCommit:
        return "commit step begins";
      case SyncStep::beforeFileCleanup:
        return "commit step ended";
      case SyncStep::beforePurge:
        return "purge";
    }
    return "?";
  }

  QElapsedTimer wall_ = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  bool started_ = false;
  SyncStep last_ = SyncStep::claimed;
  qint64 lastWall_ = 0;
  qint64 lastCpu_ = 0;
  qint64 firstClaimWall_ = 0;
  qint64 purgeWall_ = 0;
  qint64 endWall_ = 0;
  std::map<std::pair<SyncStep, SyncStep>, Span> spans_;
};

QCoro::Task<double> flushRate(int count) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  for (int i = 0; i < count; ++i) {
    const QString temp = OutboxService::enqueue(QStringLiteral("/opponents"), QStringLiteral("opponent"), payloadOf(i));
    OpponentCollection row;
    row.serverId = temp;
    row.name = QStringLiteral("خصم");
    sql::insert(db, QStringLiteral("opponents"), row.toMap());
  }
  OfflineSyncManager& manager = OfflineSyncManager::instance();
  const bool steps = qEnvironmentVariableIsSet("OUTBOX_REPLAY_STEPS");
  QElapsedTimer timer;
  auto clock = std::make_shared<StepClock>();  // its clock starts with the flush
  if (steps) manager.setStepObserver([clock](SyncStep step, qint64) { clock->note(step); });
  timer.start();
  co_await manager.flush();
  clock->finish();
  const qint64 elapsed = std::max<qint64>(1, timer.elapsed());
  const int left = OutboxService::pendingCount();
  if (left != 0) qFatal("%d writes were not replayed", left);
  if (steps) {
    manager.setStepObserver(nullptr);
    std::printf("outbox flush, per step:\n");
    clock->print(count);
    clock->printEnds();
  }
  co_return count * 1000.0 / elapsed;
}

// The server process: every POST gets a new id. Prints its port, then serves until killed.
int serve() {
  testing::TestServer server;
  qint64 nextId = 1;
  server.handler = [&nextId](const testing::RecordedRequest&) -> std::optional<testing::CannedAnswer> {
    return testing::CannedAnswer::json(200, Json{{"status", true}, {"data", {{"id", nextId++}}}});
  };
  std::printf("port %d\n", server.port());
  std::fflush(stdout);
  return QCoreApplication::exec();
}

QCoro::Task<int> run(int count) {
  QTemporaryDir dir;
  app_paths::overrideSupportDir(dir.path());
  QProcess server;
  const quint16 port = bench::startChildServer(server, {}, 10'000);
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
  ApiHelper::setBaseUrlForTesting(origin + QStringLiteral("/api"));
  setSecureStore(std::make_shared<testing::MemorySecureStore>());
  ConnectivityService::instance().setSourceForTesting(std::make_shared<AlwaysConnected>());
  DbManager::initGlobal();
  DbManager::initUser(QStringLiteral("bench@office.test"));
  co_await AuthStorageService::startSession(std::nullopt, QString::fromUtf8(kToken), true);
  registerOutboxReplayers(OfflineSyncManager::instance());

  const QString url = origin + QStringLiteral("/api/opponents");
  QNetworkAccessManager bareManager;
  const BareRun before = co_await bareRun(bareManager, url, 0, count / 2);
  if (qEnvironmentVariableIsSet("OUTBOX_REPLAY_HELPER"))
    std::printf("ApiHelper POSTs: %.1f writes/s\n", co_await helperRate(count));
  const double flush = co_await flushRate(count);
  // What the flush left to its account worker after it returned (putting its levels back, copying
  // the WAL into the file) is done before the second half, never during it.
  co_await onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {});
  const BareRun after = co_await bareRun(bareManager, url, count / 2, count - count / 2);
  const BareRun all{count, before.wallNs + after.wallNs, before.cpuNs + after.cpuNs};
  const double bare = all.rate();
  if (qEnvironmentVariableIsSet("OUTBOX_REPLAY_STEPS"))
    std::printf("bare POST: %.3f ms wall, %.3f ms cpu per write\n", all.wallNs / 1e6 / count, all.cpuNs / 1e6 / count);
  std::printf("bare POSTs before and after the flush: %.1f, %.1f writes/s\n", before.rate(), after.rate());
  std::printf("bare POSTs: %.1f writes/s\n", bare);
  std::printf("outbox flush: %.1f writes/s\n", flush);
  std::printf("ratio: %.2f\n", flush / bare);
  DbManager::closeUser();
  server.kill();
  server.waitForFinished();
  co_return 0;
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--serve") == 0) return corvel::serve();
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTimer::singleShot(0, &app, [count] {
    corvel::async::runDetached([](int n) -> QCoro::Task<void> {
      const int code = co_await corvel::run(n);
      QCoreApplication::exit(code);
    }(count));
  });
  return app.exec();
}
