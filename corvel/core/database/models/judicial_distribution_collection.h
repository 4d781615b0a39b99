#pragma once
// One row of the global table "judicial_distributions". Read tolerantly: every column by
// its text form, the server id parsed from text when it is not an integer.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct JudicialDistributionCollection {
  std::optional<qint64> id;
  qint64 serverId = 0;
  QString courtNumber;
  QString courtType;
  QString caseType;
  std::optional<QString> meetingDays;
  QString courtName;
  std::optional<QString> week;
  std::optional<QString> role;
  QString meetingPlace;
  std::optional<QString> courtDegree;
  QString judgeName;  // required here although its column allows null
  QString updatedAt;
  std::optional<QString> hallNumber;
  std::optional<QString> period;
  std::optional<QString> numericJurisdiction;
  std::optional<QString> qualitativeJurisdiction;
  QDateTime cachedAt = appClock().now();

  static JudicialDistributionCollection fromMap(const Json& map);
  Json toMap() const;

  // The columns a write fills, in the order of toMap (the local id is never written): a batch of
  // thousands binds its values straight into one prepared statement.
  static const QStringList& writtenColumns();
};

}  // namespace corvel
