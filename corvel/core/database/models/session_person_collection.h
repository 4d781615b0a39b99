#pragma once
// One party of a court session, kept inside the JSON list columns of "sessions".

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct SessionPersonCollection {
  std::optional<QString> serverId;
  std::optional<QString> name;
  std::optional<QString> subject;

  static SessionPersonCollection fromMap(const Json& map);
  Json toMap() const;
};

}  // namespace corvel
