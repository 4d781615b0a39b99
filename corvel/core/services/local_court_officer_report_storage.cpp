/*
 * Saves and removes single court officer reports through a table adapter held by shared pointer,
 * printing the outcome and any std::exception instead of passing it on.
 */
#include "corvel/core/services/local_court_officer_report_storage.h"

#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/repositories/court_officer_report_repository_isar.h"

namespace corvel {

// A null pointer, the default, makes the storage create its own adapter, so the methods below can
// use repository_ without a check.
LocalCourtOfficerReportStorage::LocalCourtOfficerReportStorage(
    std::shared_ptr<CourtOfficerReportRepositoryIsar> repository)
    : repository_(repository ? std::move(repository) : std::make_shared<CourtOfficerReportRepositoryIsar>()) {}

void LocalCourtOfficerReportStorage::addOrUpdateReport(const CourtOfficerReportModel& report) const {
  try {
    repository_->save(report);
    consoleLine(QStringLiteral("✅ Stored court officer report %1").arg(report.id));
  } catch (const std::exception& error) {
    consoleLine(QStringLiteral("❌ Error storing court officer report %1: %2")
                    .arg(report.id)
                    .arg(local_store::failureText(error)));
  }
}

void LocalCourtOfficerReportStorage::removeReportFromList(qint64 id) const {
  try {
    // The adapter looks rows up by text, so id 42 is passed as "42". A false answer means no such
    // row and prints a warning, not an error.
    consoleLine(repository_->deleteByServerId(QString::number(id))
                    ? QStringLiteral("✅ Removed court officer report %1").arg(id)
                    : QStringLiteral("⚠️ No local court officer report %1 to remove").arg(id));
  } catch (const std::exception& error) {
    consoleLine(
        QStringLiteral("❌ Error removing court officer report %1: %2").arg(id).arg(local_store::failureText(error)));
  }
}

}  // namespace corvel
