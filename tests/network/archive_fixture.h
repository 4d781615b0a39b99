#pragma once
// A signed-in office with its outbox against the test server, an account database to archive
// from, and the application's archive whose refresh notices the test can read.

#include <QStringList>
#include <memory>
#include <vector>

#include "corvel/core/archive/data/archive_repository.h"
#include "corvel/core/archive/domain/archive_usecases.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {

struct QueuedWrite {
  QString endpoint;
  QString entityType;
  QString method;
  Json body;
};

class ArchiveTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    signIn(QStringLiteral("office-token"));
  }

  // The application's port, with the entity names it is told recorded on the way.
  ArchiveSyncPort port() {
    ArchiveSyncPort port = archiveSyncPort();
    std::shared_ptr<QStringList> notices = notices_;
    port.notifyRelatedEntities = [notices, real = port.notifyRelatedEntities](const QString& entity) {
      *notices << entity;
      real(entity);
    };
    port.notifyOpponents = [notices, real = port.notifyOpponents] {
      *notices << QStringLiteral("RefreshType.opponent");
      real();
    };
    return port;
  }

  static std::vector<QueuedWrite> queued() {
    std::vector<QueuedWrite> writes;
    for (const Json& row : entries()) {
      writes.push_back({json::textForm(row["endpoint"]), json::textForm(row["entity_type"]),
                        json::textForm(row["http_method"]), json::parse(json::textForm(row["payload_json"])).value_or(Json())});
    }
    return writes;
  }
  const QStringList& notices() const { return *notices_; }

  static void put(const char* table, const Json& row) { sql::insert(db(), QLatin1String(table), row); }

  std::shared_ptr<QStringList> notices_ = std::make_shared<QStringList>();
  std::shared_ptr<ArchiveRepository> repository_ = std::make_shared<ArchiveRepository>(port());
  std::shared_ptr<ArchiveUseCases> useCases_ = std::make_shared<ArchiveUseCases>(repository_);
};

}  // namespace corvel::testing
