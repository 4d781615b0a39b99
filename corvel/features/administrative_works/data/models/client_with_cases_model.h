#pragma once
// A client with its cases, as the task, report and expert-session pickers offer them.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// One case of a picker client. A smaller cousin of the shared CaseModel, with its own keys.
struct ClientWithCasesCaseModel {
  QString id;
  QString caseTitle;
  QString caseNumber;
  QString year;
  std::optional<QString> judge;
  std::optional<QString> chamber;
  std::optional<QString> court;
  std::optional<QString> opponent;
  std::optional<QString> opponentId;
  std::optional<QString> opponentSubject;
  std::optional<QString> courtDegreeType;

  static ClientWithCasesCaseModel fromJson(const Json& json);
  Json toJson() const;
};

struct ClientWithCasesModel {
  using CaseModel = ClientWithCasesCaseModel;

  QString id;
  QString name;
  QString type;  // "شركة", "company" and "corporate" mark a company
  std::optional<QString> nationalId;
  std::optional<QString> nationalIdAlt;  // the second national id key, "national_id"
  QList<CaseModel> cases;

  static ClientWithCasesModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
