#pragma once
// The signed-in user as the whole application sees it.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct SessionUser {
  QString id;
  QString name;
  QString userType;  // "Owner", "LawyerEmployee", "AdminEmployee"
  std::optional<QString> officeName;
  std::optional<QString> degreeOfRestriction;
  Json permissions = Json::object();
  std::optional<QString> dbIdentifier;

  bool isOwner() const { return userType == QLatin1String("Owner"); }
  bool isClient() const {
    return userType == QLatin1String("Client") || userType == QLatin1String("ClientIndividual") ||
           userType == QLatin1String("ClientCorporate");
  }
};

}  // namespace corvel
