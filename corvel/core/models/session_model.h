#pragma once
// A court session as it travels between the server, the sessions table and the screens. Fields
// are named after the keys they are written under.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct SessionModel {
  QString id;
  QString sessionTitle;
  QString caseTitle;
  QString caseNumber;
  std::optional<QString> caseId;
  QString judge;
  QString client;
  QString clientSubject;
  QString opponentSubject;
  QString opponent;
  QString dateLate;
  QString dateNext;
  QString court;
  QString chamber;
  std::optional<QString> clientId;
  std::optional<QString> opponentId;
  std::optional<QString> clientType;
  std::optional<QString> sessionDate;
  std::optional<QString> sessionTime;
  std::optional<QString> requirements;
  std::optional<QString> notes;
  std::optional<QString> outcome;
  std::optional<QString> updatedAt;
  std::optional<QString> decision;
  std::optional<QString> sessionNature;
  std::optional<QString> courtDegreeType;
  std::optional<QString> caseStatusDegree;
  std::optional<QString> caseSpecialty;
  std::optional<QString> expertReportStatus;

  static SessionModel fromJson(const Json& json);
  Json toJson() const;
};

// One session inside a case's stored details.
struct Session {
  QString id;
  QString type;
  QString date;
  QString time;
  QString agenda;
  QString status;
  QString description;
  QString outcome;
  QString requirements;
  QString decision;
  QString notes;
  std::optional<QString> expertReportStatus;
  std::optional<QString> outcomeType;
  std::optional<QString> appealOfSessionId;

  static Session fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Session&) const = default;
};

}  // namespace corvel
