/*
 * Builds the signed-in user from one of two JSON shapes and answers its permission questions.
 * fromUserInfo reads the server's nested answer and throws on bad data, while fromJson reads the
 * flat stored profile and returns nullopt instead. toJson writes the keys that fromJson reads, so
 * the two must change together or stored profiles stop loading.
 */
#include "corvel/features/auth/domain/session_user.h"

#include "desktop_workspace/src/contracts/readers.h"

namespace corvel {

namespace {

bool isAcceptedAccountType(const QString& type) {
  return type == QLatin1String("Owner") || type == QLatin1String("LawyerEmployee") ||
         type == QLatin1String("AdminEmployee");
}

std::optional<QString> userProfileText(const Json& profile, std::string_view key) {
  return desktop_workspace::textValue(desktop_workspace::member(profile, key));
}

// Anything but an object becomes an empty map, so later lookups find no permission in it.
Json userPermissionMap(const Json& value) { return value.is_object() ? value : Json::object(); }

Json nullableText(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

}  // namespace

bool SessionUser::isOfficeManager() const {
  const Json& level = desktop_workspace::member(permissions, "access_level");
  // The type test must come first, because get_ref throws when the value is not a string.
  return level.is_string() && level.get_ref<const std::string&>() == "FULL";
}

// An owner is let through before the map is read, since an owner's map is empty. A flag of false
// does not bind an office manager: with access_level "FULL" the answer is still true.
bool SessionUser::can(std::string_view permissionKey) const {
  if (isOwner()) return true;
  const Json& flag = desktop_workspace::member(permissions, permissionKey);
  if (flag.is_boolean() && flag.get<bool>()) return true;
  return isOfficeManager();
}

SessionUser SessionUser::fromUserInfo(const Json& data, const std::optional<QString>& dbIdentifier) {
  const auto type = userProfileText(data, "type");
  if (!type || !isAcceptedAccountType(*type)) throw UnsupportedAccountException();
  const bool owner = *type == QLatin1String("Owner");
  const Json& profile = desktop_workspace::member(data, owner ? "officeData" : "employeeData");
  if (!profile.is_object()) throw JsonFormatError(kIncompleteAccountMessage);
  auto id = userProfileText(profile, "id");
  // The key "name" changes meaning with the role: in officeData it is the office and the person is
  // "ownerName", while in employeeData it is the person and the office is "office_name".
  auto name = userProfileText(profile, owner ? "ownerName" : "name");
  if (!id || !name) throw JsonFormatError(kIncompleteAccountMessage);

  SessionUser user;
  user.id = std::move(*id);
  user.name = std::move(*name);
  user.userType = *type;
  user.officeName = userProfileText(profile, owner ? "name" : "office_name");
  user.degreeOfRestriction = userProfileText(profile, "Degree_of_restriction");
  if (!owner) user.permissions = userPermissionMap(desktop_workspace::member(profile, "permissions"));
  user.dbIdentifier = dbIdentifier;
  return user;
}

std::optional<SessionUser> SessionUser::fromJson(const Json* stored) {
  if (!stored || !stored->is_object()) return std::nullopt;
  auto id = userProfileText(*stored, "id");
  auto name = userProfileText(*stored, "name");
  auto type = userProfileText(*stored, "user_type");
  // The type is checked here as well, so a stored profile of an unserved account type does not
  // restore a session.
  if (!id || !name || !type || !isAcceptedAccountType(*type)) return std::nullopt;

  SessionUser user;
  user.id = std::move(*id);
  user.name = std::move(*name);
  user.userType = std::move(*type);
  user.officeName = userProfileText(*stored, "office_name");
  user.degreeOfRestriction = userProfileText(*stored, "degree_of_restriction");
  // isOwner reads userType, so this has to come after userType is set.
  if (!user.isOwner()) user.permissions = userPermissionMap(desktop_workspace::member(*stored, "permissions"));
  user.dbIdentifier = userProfileText(*stored, "db_identifier");
  return user;
}

Json SessionUser::toJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["name"] = name.toStdString();
  json["user_type"] = userType.toStdString();
  json["office_name"] = nullableText(officeName);
  json["degree_of_restriction"] = nullableText(degreeOfRestriction);
  // An owner is written with an empty object even if the field was filled meanwhile.
  json["permissions"] = !isOwner() && permissions.is_object() ? permissions : Json::object();
  json["db_identifier"] = nullableText(dbIdentifier);
  return json;
}

}  // namespace corvel
