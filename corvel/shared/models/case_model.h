#pragma once
// The case list row shared by several features. Keys are the server's, misspellings included.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CaseModel {
  QString id;
  QString caseTitle;
  QString caseNumber;
  QString prevDate;
  QString nextDate;
  QString year;
  QString judge;
  QString chamber;
  QString court;
  QString opponent;
  QString client;
  QString opponentSubject;
  QString clientSubject;
  std::optional<QString> outcome;
  std::optional<QString> updatedAt;
  std::optional<QString> clientType;
  QString clientId;
  QString opponentId;
  QString courtDegreeType;  // raw court degree text
  std::optional<QString> parentDegreeId;
  QString status = QStringLiteral("نشطة");
  std::optional<QString> lawyer;

  static CaseModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
