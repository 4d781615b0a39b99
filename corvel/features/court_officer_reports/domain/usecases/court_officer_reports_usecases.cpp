/*
 * Stands between the report screens and the records repository. Writes are checked here first, the
 * draft for its problems and the id for a server number, and a failed check returns before the
 * repository is called. Server calls then run through guardApi, which yields the result handed
 * back. The coroutines that wait on the repository first copy its shared pointer into their own
 * frame, so it outlives this object if that goes during the wait.
 */
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"

namespace corvel {

CourtOfficerReportsUseCases::CourtOfficerReportsUseCases(std::shared_ptr<CourtOfficerReportRecordsRepository> records)
    : records_(std::move(records)) {}

QCoro::Task<RecordPermissions> CourtOfficerReportsUseCases::permissions() {
  RecordPermissions rights;
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    const bool canDelete = co_await EmployeePermissions::canDeleteOfficeRecords();
    // Rights are copied only after both loads have succeeded, so a failure in the second does not
    // leave those of the first standing.
    rights.canAdd = loaded.canAddCourtOfficerReport;
    rights.canEdit = loaded.canEditCourtOfficerReport;
    rights.canDelete = canDelete;
  } catch (...) {
    rights = RecordPermissions();
  }
  co_return rights;
}

QCoro::Task<QList<CourtOfficerReportModel>> CourtOfficerReportsUseCases::localReports() {
  std::shared_ptr<CourtOfficerReportRecordsRepository> records = records_;
  co_return co_await records->readLocalReports();
}

// Reads the table on the calling thread, without suspending; localReports is the variant that uses
// the account's worker.
QList<CourtOfficerReportModel> CourtOfficerReportsUseCases::storedReports() { return records_->localReports(); }

QCoro::Task<ApiResult<QList<CourtOfficerReportModel>>> CourtOfficerReportsUseCases::refreshReports(StillWanted stillWanted) {
  std::shared_ptr<CourtOfficerReportRecordsRepository> records = records_;
  // Handed over as a function and not as a started task, so that guardApi is the one to start it.
  // The captures are copies and do not depend on this object.
  auto call = [records, stillWanted] { return records->refreshReports(stillWanted); };
  QCoro::Task<ApiResult<QList<CourtOfficerReportModel>>> guarded = guardApi(std::move(call));
  const ApiResult<QList<CourtOfficerReportModel>> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<bool>> CourtOfficerReportsUseCases::add(ReportDraft draft) {
  // A draft problem takes the form of a ServerFailure, so the screen shows it the same way as a
  // refusal by the server.
  if (const std::optional<QString> problem = draft.problem())
    co_return ApiResult<bool>(ResultFailure{makeFailure<ServerFailure>(*problem)});
  std::shared_ptr<CourtOfficerReportRecordsRepository> records = records_;
  auto call = [records, draft] { return records->add(draft); };
  QCoro::Task<ApiResult<bool>> guarded = guardApi(std::move(call));
  const ApiResult<bool> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> CourtOfficerReportsUseCases::update(CourtOfficerReportModel report, ReportDraft draft) {
  if (const std::optional<QString> problem = draft.problem())
    co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(*problem)});
  // A report made here reads id 0 until the server numbers it, and an update has to name a server
  // id. The draft is checked first, so its problem wins when both apply.
  if (report.id <= 0) co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QString::fromUtf16(kReportNotOnServer))});
  std::shared_ptr<CourtOfficerReportRecordsRepository> records = records_;
  auto call = [records, report, draft] { return records->update(report, draft); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  const ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> CourtOfficerReportsUseCases::markReceived(CourtOfficerReportModel report) {
  // No draft is involved, so the id is the only thing to check.
  if (report.id <= 0) co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QString::fromUtf16(kReportNotOnServer))});
  std::shared_ptr<CourtOfficerReportRecordsRepository> records = records_;
  auto call = [records, report] { return records->markReceived(report); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  const ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> CourtOfficerReportsUseCases::remove(qint64 reportId) {
  // A report without a server id cannot be deleted there; cancelCreate is the way to drop one
  // still queued.
  if (reportId <= 0) co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QString::fromUtf16(kReportNotOnServer))});
  std::shared_ptr<CourtOfficerReportRecordsRepository> records = records_;
  auto call = [records, reportId] { return records->remove(reportId); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  const ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

std::optional<CourtOfficerReportModel> CourtOfficerReportsUseCases::createdHere(const QString& tempId) {
  try {
    return records_->createdHere(tempId);
  } catch (const std::exception&) {
    // A failed read looks the same to the caller as a row that is gone.
    return std::nullopt;
  }
}

// Nothing is awaited here, so records_ is used directly, without the copy the other coroutines
// take.
QCoro::Task<ApiResult<void>> CourtOfficerReportsUseCases::cancelCreate(QString tempId) {
  try {
    if (records_->cancelCreate(tempId)) co_return Success();
  } catch (const std::exception&) {
    // The outbox could not be read: nothing was taken back.
  }
  // Reached both when nothing was queued any more and when the cancel raised; the caller gets one
  // and the same failure.
  co_return ApiResult<void>(ResultFailure{makeFailure<ServerFailure>(QString::fromUtf16(kReportNotOnServer))});
}

}  // namespace corvel
