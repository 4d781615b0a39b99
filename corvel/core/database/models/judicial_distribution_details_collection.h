/*
 * Declares the write-side record for a distribution's details, with a single conversion to a JSON
 * row.
 */
#pragma once
// One row of the global table "judicial_distribution_details". Written only: nothing reads
// the table back.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct JudicialDistributionDetailsCollection {
  qint64 serverId = 0;
  // Week, role, period and others are plain strings here but optional in the distribution list
  // record, so code copying from one to the other must choose a text for unset values.
  QString caseType;
  QString meetingDays;
  QString courtName;
  QString courtType;
  QString courtNumber;
  QString meetingPlace;
  QString hallNumber;
  QString role;
  QString week;
  QString period;
  QString secretaryName;
  QString secretaryOffice;
  QString judgeName;
  QString rightMemberName;
  QString leftMemberName;
  QString numericJurisdiction;
  QString qualitativeJurisdiction;
  QString courtDegree;
  std::optional<QString> notes;
  std::optional<QString> additions;
  QString updatedAt;
  QDateTime cachedAt = appClock().now();

  Json toMap() const;
};

}  // namespace corvel
