#pragma once
// One row of the account table "clients" (natural clients).

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

namespace sql {
class RecordView;
}

struct ClientCollection {
  std::optional<qint64> id;
  QString serverId;
  QString name;
  QString phone;
  QString nationalId;
  qint64 totalCases = 0;
  qint64 activeCases = 0;
  std::optional<QString> userId;  // the client's login account
  bool canAddCase = false;
  bool canContact = false;
  QDateTime cachedAt;  // unset: the time of the write

  static ClientCollection fromMap(const Json& map);
  // The same record from a row read in place, without its JSON object.
  static ClientCollection fromRecord(const sql::RecordView& row);
  Json toMap() const;
};

}  // namespace corvel
