#pragma once
// What other screens ask of the court officer reports feature. That feature implements it and
// registers its implementation under this type.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/network/api_result.h"
#include "corvel/features/court_officer_reports/data/models/court_officer_report_model.h"

namespace corvel {

class CourtOfficerReportsUseCases {
 public:
  virtual ~CourtOfficerReportsUseCases() = default;

  virtual QCoro::Task<ApiResult<void>> remove(qint64 reportId) = 0;
  // The reports kept on this device.
  virtual QCoro::Task<QList<CourtOfficerReportModel>> localReports() = 0;
  virtual QCoro::Task<ApiResult<void>> markReceived(CourtOfficerReportModel report) = 0;
};

}  // namespace corvel
