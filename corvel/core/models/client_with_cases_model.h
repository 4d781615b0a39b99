#pragma once
// A client with its cases, as the task, report and expert-session forms offer them in their
// client picker. Keys are the server's, misspellings and capitals included.

#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// One case of such a client (a smaller record than the shared case model).
struct ClientCaseEntry {
  QString id;
  QString caseTitle;   // "case_title"
  QString caseNamber;  // "case_namber"
  QString year;
  std::optional<QString> judge;
  std::optional<QString> champer;
  std::optional<QString> court;
  std::optional<QString> opponent;         // "Opponent"
  std::optional<QString> opponentId;       // "Opponent_id"
  std::optional<QString> opponentSubject;  // "Opponent_Subject"
  std::optional<QString> courtDegreeType;  // "court_degree_type"

  static ClientCaseEntry fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const ClientCaseEntry&) const = default;
};

struct ClientWithCasesModel {
  QString id;
  QString name;
  QString type;
  std::optional<QString> nationalId;        // "nationalId"
  std::optional<QString> nationalIdSecond;  // "national_id", kept apart from the first
  QList<ClientCaseEntry> cases;

  // "cases" may be a list or an object of cases; other elements are dropped.
  static ClientWithCasesModel fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const ClientWithCasesModel&) const = default;
};

}  // namespace corvel
