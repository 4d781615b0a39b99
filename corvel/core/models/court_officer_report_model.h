#pragma once
// A court officer report (a notice served through the court officers).

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/activity_log_model.h"

namespace corvel {

struct CourtOfficerReportModel {
  qint64 id = 0;
  QString noticeType;
  QString noticeNumber;
  QString courtDepartment;
  QString officerPen;
  QString deliveryDate;
  QString sessionDate;
  QString receivingDate;
  QString notes;
  QString caseTitle;
  QString caseNumber;
  std::optional<QString> caseYear;
  qint64 clientId = 0;
  qint64 workerId = 0;
  QString createdAt;
  QString updatedAt;
  std::optional<QString> isDane;  // received back when set, not empty and not "0"
  std::optional<bool> canUpdateStatus;
  std::optional<QString> clientName;
  std::optional<QString> clientType;
  std::optional<qint64> caseId;
  bool canOpen = true;
  std::optional<ActivityLogModel> lastActivity;

  // The fields to replace; an optional field is cleared with an empty inner value.
  struct Changes {
    std::optional<qint64> id;
    std::optional<QString> noticeType, noticeNumber, courtDepartment, officerPen, deliveryDate, sessionDate,
        receivingDate, notes, caseTitle, caseNumber;
    std::optional<std::optional<QString>> caseYear;
    std::optional<qint64> clientId, workerId;
    std::optional<QString> createdAt, updatedAt;
    std::optional<std::optional<QString>> isDane;
    std::optional<std::optional<bool>> canUpdateStatus;
    std::optional<std::optional<QString>> clientName, clientType;
    std::optional<std::optional<qint64>> caseId;
    std::optional<bool> canOpen;
    std::optional<std::optional<ActivityLogModel>> lastActivity;
  };

  static CourtOfficerReportModel fromJson(const Json& json);
  Json toJson() const;
  CourtOfficerReportModel copyWith(const Changes& changes) const;
};

}  // namespace corvel
