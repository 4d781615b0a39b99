#pragma once
// The server calls of court officer reports. Hold no state. Log statuses and the server's
// "message" only: answers carry client names.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

inline constexpr char kReportsEntity[] = "court_officer_report";

class CourtOfficerReportsRepository {
 public:
  // POST "/update/court_officer_report_is_dane": {"success", "message"}. An error of the request
  // passes through, so that a missing answer is queued by the caller.
  QCoro::Task<Json> updateCourtOfficerReportIsDane(qint64 id, QString idempotencyKey);
  // Whether the report is gone or its deletion queued.
  QCoro::Task<bool> deleteCourtOfficerReport(qint64 id);
};

class AddCourtOfficerReportRepository {
 public:
  // The server's answer. A 2xx answer that says no ("success" or "status" false, "status"
  // "error") raises ApiException 422 with its "message", else "فشل في حفظ المحضر"; request
  // errors pass through.
  QCoro::Task<Json> addCourtOfficerReport(Json payload, QString idempotencyKey);
  // {"success", "data", "queued"} or {"success": false, "error"}; never raises. Sends online with a
  // key made first and queues under it offline or when no answer arrives.
  QCoro::Task<Json> updateCourtOfficerReport(qint64 id, Json payload);
};

}  // namespace corvel
