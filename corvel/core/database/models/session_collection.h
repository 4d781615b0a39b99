/*
 * Holds a court session as stored locally, with its case, client and opponent details as values in
 * the row itself. The plain text fields match columns that must hold text, and the optional ones
 * match columns that may be null. fromMap builds a record from a column map, and toMap makes the
 * map to store.
 */
#pragma once
// One row of the account table "sessions".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/database/models/session_person_collection.h"

namespace corvel {

struct SessionCollection {
  std::optional<qint64> id;
  QString serverId;
  QString sessionTitle;
  QString caseTitle;
  QString caseNumber;
  QString judge;
  QString client;
  QString clientSubject;
  QString opponentSubject;
  QString opponent;
  QString dateLate;
  QString dateNext;
  QString court;
  QString chamber;
  std::optional<QString> caseId;  // server id (or temporary id) of the session's case
  std::optional<QString> clientId;
  std::optional<QString> opponentId;
  std::optional<QString> clientType;
  std::optional<QString> sessionDate;
  std::optional<QString> sessionTime;
  std::optional<QString> requirements;
  std::optional<QString> outcome;
  std::optional<QString> updatedAt;
  std::optional<QString> archive;
  std::optional<QString> caseYear;
  std::optional<qint64> sessionNumber;
  std::optional<QString> details;
  std::optional<QString> caseType;  // the court degree type of the session's case
  std::optional<QString> sessionNature;
  std::optional<QString> caseSpecialty;
  std::optional<QString> expertReportStatus;
  std::optional<QString> judicialDepartment;
  std::optional<QString> floor;
  std::optional<QString> type;
  std::optional<QString> secretaryName;
  std::optional<QString> secretaryPlace;
  std::optional<QString> decision;
  std::optional<QString> notes;
  // Absent means that no readable list was stored, and an empty list means one was stored with
  // nobody in it; both lists keep this difference when written and read back.
  std::optional<QList<SessionPersonCollection>> clients;
  std::optional<QList<SessionPersonCollection>> opponents;
  std::optional<qint64> sessionsCount;
  // Three states: check that a value is present before using it, since absent is not the same as
  // false.
  std::optional<bool> canUpdateStatus;
  QDateTime cachedAt;  // unset: the time of the write

  static SessionCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
