#pragma once
// The court officer reports as the screens see them: the local table (reports still in the
// outbox included) refreshed from the server, and the writes that keep the local copy in step.
// Errors leave as ApiException.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/services/local_court_officer_report_storage.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_reports_repository.h"
#include "corvel/features/court_officer_reports/domain/entities/report_draft.h"

namespace corvel {

class CourtOfficerReportRecordsRepository {
 public:
  CourtOfficerReportRecordsRepository();

  QList<CourtOfficerReportModel> localReports() { return table_->getAll(); }
  // localReports read on the account's worker.
  QCoro::Task<QList<CourtOfficerReportModel>> readLocalReports();
  QCoro::Task<QList<CourtOfficerReportModel>> refreshReports(StillWanted stillWanted = {});
  // True when the report reached the server, false when it was queued.
  QCoro::Task<bool> add(ReportDraft draft);
  QCoro::Task<void> update(CourtOfficerReportModel report, ReportDraft draft);
  QCoro::Task<void> markReceived(CourtOfficerReportModel report);
  QCoro::Task<void> remove(qint64 id);
  // A report made here, as the list reads its row (whose id reads 0 until the server numbers it);
  // none once its row is gone.
  std::optional<CourtOfficerReportModel> createdHere(const QString& tempId) { return table_->findByServerId(tempId); }
  // Takes back a create that never reached the server (queued, or refused there): its outbox entry,
  // the writes that wait on it and its row go. False when nothing of it was queued any more.
  bool cancelCreate(const QString& tempId);

 private:
  void saveOptimistic(const QString& tempId, const ReportDraft& draft) const;

  std::shared_ptr<CourtOfficerReportRepositoryIsar> table_;
  LocalCourtOfficerReportStorage storage_;
  CourtOfficerReportsRepository server_;
  AddCourtOfficerReportRepository adder_;
};

}  // namespace corvel
