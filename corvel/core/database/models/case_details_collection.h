#pragma once
// One row of the account table "case_details": a case's whole details document.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CaseDetailsCollection {
  std::optional<qint64> id;
  QString caseId;
  QString userId;
  QString detailsJson;
  QDateTime cachedAt = appClock().now();

  static CaseDetailsCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
