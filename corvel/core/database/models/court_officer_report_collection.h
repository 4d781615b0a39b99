/*
 * Declares the record for a court officer report and its conversions to and from a JSON row. Plain
 * strings are columns read as required or with a fallback, and optionals are those that may be
 * unset.
 */
#pragma once
// One row of the account table "court_officer_reports".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CourtOfficerReportCollection {
  std::optional<qint64> id;
  QString serverId;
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
  std::optional<QString> caseId;
  QString clientId;
  QString workerId;
  std::optional<QString> clientName;
  std::optional<QString> clientType;
  QString createdAt;
  QString updatedAt;
  bool isDane = false;
  // Test has_value() first: unset means the row does not say, which is not the same as false.
  std::optional<bool> canUpdateStatus;
  QDateTime cachedAt;  // unset: the time of the write

  static CourtOfficerReportCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
