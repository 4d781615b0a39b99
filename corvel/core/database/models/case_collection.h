#pragma once
// One row of the account table "cases".

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace sql {
class RecordView;
}

struct CaseCollection {
  std::optional<qint64> id;
  QString serverId;
  QString caseNumber;
  QString caseTitle;
  std::optional<QString> sessionStatus;
  std::optional<QString> lastSessionId;
  QString year;
  std::optional<QString> chamber;
  std::optional<QString> opponent;
  std::optional<QString> clientSubject;
  std::optional<QString> opponentSubject;
  std::optional<QString> client;
  std::optional<QString> prevDate;
  std::optional<QString> nextDate;
  std::optional<QString> judge;
  std::optional<QString> court;
  std::optional<QString> outcome;
  std::optional<QString> updatedAt;
  std::optional<QString> clientType;
  std::optional<QString> clientId;
  std::optional<QString> opponentId;
  std::optional<QString> courtDegreeType;
  std::optional<QString> parentDegreeId;
  std::optional<QString> status;
  std::optional<QString> lawyer;
  QDateTime cachedAt;  // unset: the time of the write

  static CaseCollection fromMap(const Json& map);
  // The same record from a row read in place, without its JSON object.
  static CaseCollection fromRecord(const sql::RecordView& row);
  Json toMap() const;
  // The columns toMap fills for a row without a local id, and the values it gives them, made
  // without the map: what a store of many rows binds.
  static const QStringList& boundColumns();
  QVariantList boundValues() const;
};

}  // namespace corvel
