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
  bool operator==(const CaseModel&) const = default;
};

// One case as the details answer and the legal writer's client case list carry it.
struct Case {
  qint64 id = 0;
  qint64 parentDegreeId = 0;
  qint64 officeId = 0;
  QString courtName;
  QString courtNumber;
  QString subject;
  QString year;
  QString degreeDate;
  QString courtDegreeType;
  QString degreeType;
  QString courtType;
  qint64 courtId = 0;
  QString statusDegree;
  std::optional<QString> status;
  QString archive;
  QString title;
  QString caseNumber;  // the server keeps it under "date"
  std::optional<QString> details;
  std::optional<QString> notes;
  std::optional<QString> lawyer;
  std::optional<QString> clientName;
  std::optional<QString> opponentName;

  static Case fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Case&) const = default;
};

}  // namespace corvel
