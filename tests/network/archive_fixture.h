#pragma once
// A signed-in office against the test server, with an account database to archive from and an
// archive repository whose queued writes and refresh notices the test can read.

#include <QStringList>
#include <memory>
#include <vector>

#include "corvel/core/archive/data/archive_repository.h"
#include "corvel/core/archive/domain/archive_usecases.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing {

struct QueuedWrite {
  QString endpoint;
  QString entityType;
  QString method;
  Json body;
};

// Stands in for the outbox: without a connection, or when the online call gets no answer, the
// write is kept here; a refusal passes through.
struct ArchiveOutboxRecorder {
  bool connected = true;
  std::vector<QueuedWrite> queued;
  QStringList notices;
};

inline QCoro::Task<bool> recordOrSend(std::shared_ptr<ArchiveOutboxRecorder> recorder, QString endpoint,
                                      QString entityType, Json body, QString method,
                                      ArchiveSyncPort::OnlineCall online) {
  if (recorder->connected) {
    try {
      co_await online(QStringLiteral("key-1"));
      co_return true;
    } catch (const ApiException& error) {
      if (error.statusCode()) throw;
    }
  }
  recorder->queued.push_back({endpoint, entityType, method, body});
  co_return false;
}

class ArchiveTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("office-token"));
  }

  ArchiveSyncPort port() {
    ArchiveSyncPort port;
    std::shared_ptr<ArchiveOutboxRecorder> recorder = recorder_;
    port.updateOfflineAware = [recorder](QString endpoint, QString entityType, Json body, QString method,
                                         ArchiveSyncPort::OnlineCall online) {
      return recordOrSend(recorder, std::move(endpoint), std::move(entityType), std::move(body), std::move(method),
                          std::move(online));
    };
    port.notifyRelatedEntities = [recorder](const QString& entity) { recorder->notices << entity; };
    port.notifyOpponents = [recorder] { recorder->notices << QStringLiteral("RefreshType.opponent"); };
    return port;
  }

  // The device has no connection at all.
  void goOffline() { recorder_->connected = false; }
  const std::vector<QueuedWrite>& queued() const { return recorder_->queued; }
  const QStringList& notices() const { return recorder_->notices; }

  static QSqlDatabase db() { return DbManager::ensureUserDb(); }
  static void put(const char* table, const Json& row) { sql::insert(db(), QLatin1String(table), row); }
  static QStringList serverIds(const char* table) {
    QStringList ids;
    for (const Json& row :
         sql::select(db(), QStringLiteral("SELECT server_id FROM ") + QLatin1String(table) + QStringLiteral(" ORDER BY id")))
      ids << json::textForm(row["server_id"]);
    return ids;
  }

  std::shared_ptr<ArchiveOutboxRecorder> recorder_ = std::make_shared<ArchiveOutboxRecorder>();
  std::shared_ptr<ArchiveRepository> repository_ = std::make_shared<ArchiveRepository>(port());
  std::shared_ptr<ArchiveUseCases> useCases_ = std::make_shared<ArchiveUseCases>(repository_);
};

}  // namespace corvel::testing
