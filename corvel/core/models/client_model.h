#pragma once
// The natural client row of the client lists.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientModel {
  QString id;  // "null" when the server sent none
  QString name;
  QString phone;
  QString nationalId;
  qint64 totalCases = 0;
  qint64 activeCases = 0;
  std::optional<QString> userId;  // the client's login account
  bool canAddCase = false;
  bool canContact = false;

  static ClientModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
