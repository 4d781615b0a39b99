#pragma once
// The short opponent record of the party picker and the opponents list.

#include <QString>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct OpponentModel {
  QString id;  // "null" when the server sent none
  QString name;
  QString type;
  QString nationalId;

  static OpponentModel fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const OpponentModel& other) const = default;
};

}  // namespace corvel
