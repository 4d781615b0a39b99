#pragma once
// One row of the account table "client_documents".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientDocumentCollection {
  std::optional<qint64> id;
  QString serverId;
  QString clientId;
  QString userId;
  QString fileName;
  QString fileUrl;
  QString fileType;
  std::optional<QString> notes;
  QString createdAt;
  QString updatedAt;
  QDateTime cachedAt;  // unset: the time of the write

  static ClientDocumentCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
