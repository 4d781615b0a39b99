#pragma once
// One row of the account table "administrative_works".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct AdministrativeWorkCollection {
  std::optional<qint64> id;
  QString serverId;
  std::optional<QString> caseId;
  QString clientId;
  QString administrativeWorkName;
  QString executionPlace;
  std::optional<QString> workType;  // its column refuses null: writers supply text
  std::optional<QString> clientType;
  std::optional<QString> previousId;  // the work this one follows up
  std::optional<QString> followUpKind;
  std::optional<QString> clientNationalId;
  QString requirements;
  QString workDate;
  std::optional<QString> notes;  // its column refuses null: writers supply text
  std::optional<QString> clientName;
  std::optional<QString> caseTitle;
  std::optional<QString> caseNumber;
  std::optional<QString> caseYear;
  bool isDane = false;
  std::optional<QString> doneDetails;  // the completion text
  std::optional<bool> canUpdateStatus;
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;
  QDateTime cachedAt;  // unset: the time of the write

  static AdministrativeWorkCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
