#pragma once
// The court officer reports offline ("court_officer_reports"), through the table adapter its
// creator hands over. Nothing here raises: failures are printed.

#include <memory>

#include "corvel/core/models/court_officer_report_model.h"

namespace corvel {

class CourtOfficerReportRepositoryIsar;

class LocalCourtOfficerReportStorage {
 public:
  explicit LocalCourtOfficerReportStorage(std::shared_ptr<CourtOfficerReportRepositoryIsar> repository = nullptr);

  void addOrUpdateReport(const CourtOfficerReportModel& report) const;
  void removeReportFromList(qint64 id) const;

 private:
  std::shared_ptr<CourtOfficerReportRepositoryIsar> repository_;
};

}  // namespace corvel
