/*
 * Holds one corporate client as plain values, filled by fromJson and written by toJson. The
 * optionals keep a missing detail apart from an empty one, while the name, the counter and the two
 * permission flags always have a value.
 */
#pragma once
// A corporate client, for lists and details.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ClientCorporate {
  qint64 id = 0;
  QString name;
  std::optional<QString> email;
  std::optional<QString> phone;
  std::optional<QString> birthDate;
  std::optional<QString> commercialRegistrationNumber;
  std::optional<QString> national;
  // Read from its own key, apart from taxCardNumber, so filling one doesn't fill the other.
  std::optional<QString> taxCard;
  std::optional<QString> commercialRegister;
  std::optional<QString> taxCardNumber;
  std::optional<QString> commissionerName;
  std::optional<QString> companyStartWork;
  std::optional<QString> commercialRegistrationStartDates;
  std::optional<QString> commercialRegistrationEndDates;
  std::optional<QString> companyActivity;
  std::optional<QString> profession;
  std::optional<QString> company;
  std::optional<QString> address;
  std::optional<QString> registrationDate;
  std::optional<QString> status;
  std::optional<QString> avatar;
  std::optional<QString> userId;
  qint64 totalCases = 0;
  // Both permissions start as false, so a client built without JSON grants neither.
  bool canAddCase = false;
  bool canContact = false;
  std::optional<QString> unifiedNumber;
  std::optional<QString> law;
  std::optional<QString> contract;
  std::optional<QString> notes;
  std::optional<QString> contractImage;
  std::optional<QString> unifiedImage;
  // The temporary id of a client made offline; only the row mappers set and read it.
  std::optional<QString> tempServerId;

  // Leaves tempServerId unset, so a client passed through JSON loses its temporary id unless the
  // caller copies it over.
  static ClientCorporate fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
