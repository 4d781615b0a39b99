#pragma once
// The signed-in user as the whole application sees it: read from the server's account answer or
// from the stored desktop profile, with the role and permission tests every screen asks.

#include <QString>
#include <exception>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

// The account is of a type this application does not serve (a client account, say).
class UnsupportedAccountException : public std::exception {
 public:
  const char* what() const noexcept override { return "unsupported account type"; }
};

struct SessionUser {
  QString id;
  QString name;
  QString userType;  // "Owner", "LawyerEmployee", "AdminEmployee"
  std::optional<QString> officeName;
  std::optional<QString> degreeOfRestriction;
  Json permissions = Json::object();  // always empty for an owner
  std::optional<QString> dbIdentifier;

  bool isOwner() const { return userType == QLatin1String("Owner"); }
  // The permission map's "access_level" is exactly "FULL".
  bool isOfficeManager() const;
  bool isClient() const {
    return userType == QLatin1String("Client") || userType == QLatin1String("ClientIndividual") ||
           userType == QLatin1String("ClientCorporate");
  }
  // Owner; else the key's value is the boolean true (not 1, not "true"); else an office manager.
  bool can(std::string_view permissionKey) const;

  // From the "data" map of the account answer. Throws UnsupportedAccountException for another
  // account type and JsonFormatError ("بيانات حساب غير مكتملة") when the profile, its id or its
  // name is missing.
  static SessionUser fromUserInfo(const Json& data, const std::optional<QString>& dbIdentifier);
  // From the stored desktop profile; nullopt (never an exception) when it cannot serve.
  static std::optional<SessionUser> fromJson(const Json* stored);
  // The stored desktop profile: the seven keys in their order, absent values as null.
  Json toJson() const;
};

// The message of the format error for an incomplete account answer.
inline constexpr const char* kIncompleteAccountMessage = "بيانات حساب غير مكتملة";

}  // namespace corvel
