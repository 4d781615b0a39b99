#pragma once
// The one entry to court officer reports: every repository call as an ApiResult that never
// raises, the draft's check before any write, and the signed-in user's rights over reports.
// Registered once, lazily.

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/permissions/record_permissions.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/features/court_officer_reports/domain/entities/report_draft.h"

namespace corvel {

class CourtOfficerReportRecordsRepository;

inline constexpr char16_t kReportNotOnServer[] = u"المحضر لم يُرفع إلى الخادم بعد";

class CourtOfficerReportsUseCases {
 public:
  explicit CourtOfficerReportsUseCases(std::shared_ptr<CourtOfficerReportRecordsRepository> records);
  virtual ~CourtOfficerReportsUseCases() = default;

  // No rights at all when they cannot be read.
  virtual QCoro::Task<RecordPermissions> permissions();
  // The reports kept on this device.
  virtual QCoro::Task<QList<CourtOfficerReportModel>> localReports();
  virtual QList<CourtOfficerReportModel> storedReports();
  // Stores the server's list only while `stillWanted` holds.
  virtual QCoro::Task<ApiResult<QList<CourtOfficerReportModel>>> refreshReports(StillWanted stillWanted = {});
  // True: reached the server; false: queued. A draft problem fails before anything is sent.
  virtual QCoro::Task<ApiResult<bool>> add(ReportDraft draft);
  virtual QCoro::Task<ApiResult<void>> update(CourtOfficerReportModel report, ReportDraft draft);
  virtual QCoro::Task<ApiResult<void>> markReceived(CourtOfficerReportModel report);
  virtual QCoro::Task<ApiResult<void>> remove(qint64 reportId);
  // A report made here under a temporary id, as the list reads it; none once it is gone.
  virtual std::optional<CourtOfficerReportModel> createdHere(const QString& tempId);
  // Deletes a report the server never took: its queued or refused create is cancelled here and its
  // row goes. Refused with "المحضر لم يُرفع إلى الخادم بعد" once nothing of it is queued any more.
  virtual QCoro::Task<ApiResult<void>> cancelCreate(QString tempId);

 protected:
  // For stand-ins in tests that override what they use.
  CourtOfficerReportsUseCases() = default;

 private:
  std::shared_ptr<CourtOfficerReportRecordsRepository> records_;
};

}  // namespace corvel
