#pragma once
// A signed-in device with its outbox against a real HTTP server on 127.0.0.1: the replayers
// registered, the connection fed by the test, and a miniature application server that creates
// records and may honour idempotency keys.

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>

#include "corvel/app/di/refused_writes.h"
#include "corvel/core/di/outbox_injection.h"
#include "corvel/core/models/user_model.h"
#include "corvel/core/services/connectivity_service.h"
#include "corvel/core/services/offline_sync_manager.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing {

class FedConnectivity final : public ConnectivitySource {
 public:
  QList<ConnectionKind> kinds{ConnectionKind::wifi};
  QList<ConnectionKind> currentKinds() override { return kinds; }
  void change(QList<ConnectionKind> next) {
    kinds = std::move(next);
    emit kindsChanged(kinds);
  }
};

// The value of one field of a multipart form body; empty when absent.
inline QByteArray formField(const QByteArray& body, const QByteArray& name) {
  const QByteArray marker = "name=\"" + name + "\"\r\n\r\n";
  const qsizetype at = body.indexOf(marker);
  if (at < 0) return {};
  const qsizetype start = at + marker.size();
  return body.mid(start, body.indexOf("\r\n", start) - start);
}

// The application server in miniature. Creates (the paths in `createPaths`) get ids from 100 up;
// every other write is accepted. A server that honours keys answers a key it has seen with its
// first answer and applies nothing again.
class RecordServer {
 public:
  RecordServer(TestServer& server, bool honoursKeys) : honoursKeys_(honoursKeys) {
    server.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> { return answer(request); };
  }

  QSet<QString> createPaths{"/api/cases", "/api/add/session", "/api/opponents", "/api/createClientIndividual",
                            "/api/crateClientCorporate", "/api/add/administrative", "/api/add/court_officer_reports",
                            "/api/add/employee", "/api/add/case_doc", "/api/reminders"};
  // Consulted first: an answer here is given without applying anything.
  std::function<std::optional<CannedAnswer>(const RecordedRequest&)> before;
  // Called after a write was applied, before it is answered.
  std::function<void(const RecordedRequest&)> afterApply;
  // Milliseconds by which the answer to the n-th applied write (from 1) is held back.
  QHash<int, int> delays;

  int applied(const QByteArray& key) const { return applied_.value(key); }
  int appliedTotal() const { return total_; }
  QList<QByteArray> keys() const { return applied_.keys(); }

 private:
  std::optional<CannedAnswer> answer(const RecordedRequest& request) {
    if (request.method == QLatin1String("GET")) return std::nullopt;
    if (before) {
      if (auto answer = before(request)) return answer;
    }
    const QByteArray key = request.header(kIdempotencyKeyHeader);
    if (honoursKeys_ && !key.isEmpty() && answers_.contains(key)) return CannedAnswer::json(200, answers_.value(key));
    ++applied_[key];
    ++total_;
    Json body = Json{{"status", true}};
    if (createPaths.contains(request.path)) body["data"] = Json{{"id", nextId_++}};
    answers_.insert(key, body);
    if (afterApply) afterApply(request);
    return CannedAnswer::json(200, body, delays.value(total_));
  }

  bool honoursKeys_;
  QHash<QByteArray, Json> answers_;
  QHash<QByteArray, int> applied_;
  int total_ = 0;
  qint64 nextId_ = 100;
};

class SyncTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("sync-token"));
    ConnectivityService::instance().setSourceForTesting(connectivity_);
    manager().clearReplayersForTesting();
    registerOutboxReplayers(manager());
    registerRefusedWriteUndos(manager());
    SmartSyncService::clearForTesting();
    // Recorded as they are published, not queued as the application's listeners take them: a
    // write's events are then all here when the write's task has finished.
    QObject::connect(&RefreshService::instance(), &RefreshService::refreshStream, &listener_,
                     [this](const RefreshEvent& event) { refreshes_ << event.type; }, Qt::DirectConnection);
  }

  void TearDown() override {
    settle();
    manager().stop();
    manager().setStepObserver(nullptr);
    manager().setFlushPeriodForTesting(0);
    ConnectivityService::instance().setSourceForTesting(nullptr);
    NetworkTest::TearDown();
  }

  // Starts the session of the office's owner (user 7): what stores only for a signed-in user needs it.
  static void startOwnerSession() {
    const Json user{{"id", 7}, {"name", "م"}, {"email", "m@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("sync-token"), false));
  }

  static OfflineSyncManager& manager() { return OfflineSyncManager::instance(); }
  // What the platform reports, and nothing else: a hint, which a server that answers outweighs.
  void platformReports(bool connected) {
    connectivity_->kinds = {connected ? ConnectionKind::wifi : ConnectionKind::none};
  }
  // Without a connection: the platform reports none, the server is out of reach (a request on its
  // way there gets no answer either), and the last request got none, so nothing proves it there.
  void goOffline() {
    platformReports(false);
    server_.setOutOfReach(true);
    pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
    ServerReachability::instance().report(true);
  }
  void goOnline() {
    platformReports(true);
    server_.setOutOfReach(false);
    pointAt(server_.baseUrl() + QStringLiteral("/api"));
  }
  void setOnline(bool online) { online ? goOnline() : goOffline(); }

  // Lets every flush started without waiting (by a queued write) end, and delivers queued events.
  static void settle() {
    waitUntil([] { return !manager().isFlushing(); });
    QCoreApplication::processEvents();
  }
  static void flush() {
    settle();
    runSync(manager().flush());
    QCoreApplication::processEvents();
  }

  static QSqlDatabase db() { return DbManager::ensureUserDb(); }
  static std::vector<Json> entries() {
    return sql::select(db(), QStringLiteral("SELECT * FROM pending_mutations ORDER BY id"));
  }
  static Json entry(qint64 id) {
    const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM pending_mutations WHERE id = ?"), {id});
    return rows.empty() ? Json() : rows.front();
  }
  static QStringList serverIds(const char* table) {
    QStringList ids;
    for (const Json& r : sql::select(db(), QStringLiteral("SELECT server_id FROM %1 ORDER BY rowid").arg(QLatin1String(table))))
      ids << json::textForm(r["server_id"]);
    return ids;
  }
  static qint64 idOfTemp(const QString& tempId) {
    auto id = sql::scalar(db(), QStringLiteral("SELECT id FROM pending_mutations WHERE temp_server_id = ?"), {tempId});
    return id ? id->toLongLong() : 0;
  }
  static QString text(const Json& row, const char* column) {
    const Json* value = json::find(row, column);
    return value && !value->is_null() ? json::textForm(*value) : QString();
  }
  // Every file under the outbox folder.
  QStringList outboxFiles() const {
    QStringList files;
    QDirIterator it(support_.filePath(QStringLiteral("outbox")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }
  QString userFile(const QString& name, const QByteArray& bytes = "%PDF-1.4 test") const {
    const QString path = support_.filePath(QStringLiteral("picked/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }

  std::shared_ptr<FedConnectivity> connectivity_ = std::make_shared<FedConnectivity>();
  QObject listener_;
  QList<RefreshType> refreshes_;
};

}  // namespace corvel::testing
