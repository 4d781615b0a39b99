#pragma once
// One case of a picker client, kept inside the "cases_json" column of "clients_with_cases".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CaseEmbedded {
  std::optional<QString> id;
  std::optional<QString> caseTitle;
  std::optional<QString> caseNumber;
  std::optional<QString> year;
  std::optional<QString> judge;
  std::optional<QString> chamber;
  std::optional<QString> court;
  std::optional<QString> opponent;
  std::optional<QString> opponentId;
  std::optional<QString> opponentSubject;
  std::optional<QString> courtDegreeType;

  static CaseEmbedded fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
