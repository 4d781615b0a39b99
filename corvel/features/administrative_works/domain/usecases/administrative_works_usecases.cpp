/*
 * Puts a checked, non-raising layer between the screens and the records repository. A write first
 * has its id tested, and a completion its text as well, so a refusal comes back as a failed result
 * before the repository is called. What passes is wrapped in a lambda and run through guardApi,
 * which reports the outcome as an ApiResult. Reads of the local table go straight through, while
 * permissions, createdHere and cancelCreate catch exceptions themselves and fall back to no
 * rights, no work or a refusal.
 */
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"

namespace corvel {

namespace works_usecases {
// Wraps a message in the same ServerFailure shape a failed call gives, so a caller handles a local
// refusal and a server one in one way.
ApiResult<void> refused(const QString& message) { return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(message)}); }
}  // namespace works_usecases

using works_usecases::refused;

AdministrativeWorksUseCases::AdministrativeWorksUseCases(std::shared_ptr<AdministrativeWorkRecordsRepository> records)
    : records_(std::move(records)) {}

QCoro::Task<RecordPermissions> AdministrativeWorksUseCases::permissions() {
  RecordPermissions rights;
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    const bool canDelete = co_await EmployeePermissions::canDeleteOfficeRecords();
    rights.canAdd = loaded.canAddAdministrativeWork;
    rights.canEdit = loaded.canEditAdministrativeWork;
    rights.canDelete = canDelete;
  } catch (...) {
    // Both answers are awaited before a right is set, and the reset here keeps the result at its
    // defaults if either read raises, so rights are never granted in part.
    rights = RecordPermissions();
  }
  co_return rights;
}

QList<AdministrativeWorkModel> AdministrativeWorksUseCases::localWorks() { return records_->localWorks(); }
QCoro::Task<QList<AdministrativeWorkModel>> AdministrativeWorksUseCases::readLocalWorks() {
  return records_->readLocalWorks();
}

QCoro::Task<ApiResult<QList<AdministrativeWorkModel>>> AdministrativeWorksUseCases::refreshWorks(StillWanted stillWanted) {
  // The lambda holds its own shared pointer to the repository instead of this, so the call does
  // not depend on the use-case object while it is suspended.
  std::shared_ptr<AdministrativeWorkRecordsRepository> records = records_;
  auto call = [records, stillWanted] { return records->refreshWorks(stillWanted); };
  QCoro::Task<ApiResult<QList<AdministrativeWorkModel>>> guarded = guardApi(std::move(call));
  const ApiResult<QList<AdministrativeWorkModel>> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> AdministrativeWorksUseCases::update(qint64 workId, Json fields) {
  if (workId <= 0) co_return refused(QString::fromUtf16(kWorkNotOnServer));
  std::shared_ptr<AdministrativeWorkRecordsRepository> records = records_;
  auto call = [records, workId, fields] { return records->update(workId, fields); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  const ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> AdministrativeWorksUseCases::complete(qint64 workId, Json completion) {
  // The text is checked before the id: a missing, null or spaces-only done_details is refused with
  // its own message even when the work also has no server id. The trimmed text serves the check
  // only; the completion map is passed on as it came.
  const Json* done = json::find(completion, "done_details");
  const QString details = done && !done->is_null() ? json::textForm(*done).trimmed() : QString();
  if (details.isEmpty()) co_return refused(QStringLiteral("اكتب ما تم إنجازه"));
  if (workId <= 0) co_return refused(QString::fromUtf16(kWorkNotOnServer));
  std::shared_ptr<AdministrativeWorkRecordsRepository> records = records_;
  auto call = [records, workId, completion] { return records->updateStatus(workId, completion); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  const ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> AdministrativeWorksUseCases::remove(qint64 workId) {
  if (workId <= 0) co_return refused(QString::fromUtf16(kWorkNotOnServer));
  std::shared_ptr<AdministrativeWorkRecordsRepository> records = records_;
  auto call = [records, workId] { return records->remove(workId); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  const ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

std::optional<AdministrativeWorkModel> AdministrativeWorksUseCases::createdHere(const QString& tempId) {
  try {
    return records_->createdHere(tempId);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QCoro::Task<ApiResult<void>> AdministrativeWorksUseCases::cancelCreate(QString tempId) {
  try {
    if (records_->cancelCreate(tempId)) co_return Success();
  } catch (const std::exception&) {
    // The outbox could not be read: nothing was taken back.
  }
  // Reached both when cancelCreate answers false and when it raises, so the caller sees one
  // refusal for either case.
  co_return refused(QString::fromUtf16(kWorkNotOnServer));
}

}  // namespace corvel
