#pragma once
// One row of the account table "corporate_clients".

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

struct CorporateClientCollection {
  std::optional<qint64> id;
  QString serverId;
  QString name;
  std::optional<QString> email;
  std::optional<QString> phone;
  std::optional<QString> commercialRegistrationNumber;
  std::optional<QString> taxCardNumber;
  std::optional<QString> commissionerName;
  std::optional<QString> companyActivity;
  std::optional<QString> address;
  std::optional<QString> userId;
  qint64 totalCases = 0;
  bool canAddCase = false;
  bool canContact = false;
  QDateTime cachedAt;  // unset: the time of the write

  static CorporateClientCollection fromMap(const Json& map);
  // The same record from a row read in place, without its JSON object.
  static CorporateClientCollection fromRecord(const sql::RecordView& row);
  Json toMap() const;
};

}  // namespace corvel
