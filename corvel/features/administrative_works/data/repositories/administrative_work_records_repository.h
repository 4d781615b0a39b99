#pragma once
// The administrative works as the screens see them: the local table (works still in the outbox
// included) refreshed from the server, and the writes that keep the local copy in step.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"

namespace corvel {

class AdministrativeWorkRecordsRepository {
 public:
  AdministrativeWorkRecordsRepository(std::shared_ptr<AdministrativeWorkRepositoryIsar> table,
                                      std::shared_ptr<AddAdministrativeWorkRepository> server);

  QList<AdministrativeWorkModel> localWorks() { return table_->getAll(); }
  // localWorks read on the account's worker.
  QCoro::Task<QList<AdministrativeWorkModel>> readLocalWorks();
  // Raises ApiException 422 "تنسيق قائمة غير متوافق مع الخادم" for a list in another form, leaving
  // the table as it was.
  QCoro::Task<QList<AdministrativeWorkModel>> refreshWorks(StillWanted stillWanted = {});
  // Raise ApiException 422 when the server refuses; queued writes patch the local row at once.
  QCoro::Task<void> update(qint64 id, Json fields);
  QCoro::Task<void> updateStatus(qint64 id, Json completion);
  QCoro::Task<void> remove(qint64 id);
  // A work made here, as the list reads its row (whose id reads 0 until the server numbers it);
  // none once its row is gone.
  std::optional<AdministrativeWorkModel> createdHere(const QString& tempId) { return table_->findByServerId(tempId); }
  // Takes back a create that never reached the server (queued, or refused there): its outbox entry,
  // the writes that wait on it and its row go. False when nothing of it was queued any more.
  bool cancelCreate(const QString& tempId);

  AddAdministrativeWorkRepository& server() { return *server_; }

 private:
  void patchLocal(qint64 id, const Json& patch);
  // The case file keeps the case's works in its own stored copy, which opens their form when no
  // answer comes: an edit is laid over it there too.
  static QCoro::Task<void> keepInCaseFile(qint64 id, Json fields);

  std::shared_ptr<AdministrativeWorkRepositoryIsar> table_;
  std::shared_ptr<AddAdministrativeWorkRepository> server_;
};

}  // namespace corvel
