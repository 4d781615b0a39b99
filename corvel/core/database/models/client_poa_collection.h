#pragma once
// One row of the account table "client_poas".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientPOACollection {
  std::optional<qint64> id;
  QString serverId;
  QString clientId;
  QString userId;
  QString poaNumber;
  QString poaType;
  QString poaDate;
  std::optional<QString> notaryOffice;
  std::optional<QString> fileReferenceLetter;
  std::optional<QString> notes;
  QString createdAt;
  QString updatedAt;
  QDateTime cachedAt;  // unset: the time of the write

  static ClientPOACollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
