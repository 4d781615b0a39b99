/*
 * Converts the account record to and from JSON and offers a small edit and a type check on it.
 * Identity, dates and user type are read through json::required, while the remaining fields fall
 * back to a default or stay unset. Writing leaves out canAddNewClient, so an account restored from
 * its own output has that field unset.
 */
#include "corvel/core/models/user_model.h"

namespace corvel {

namespace {
// Accepts the flag as a boolean, a text or an integer. True, "true", "1" and 1 give true; anything
// else, including null, "True", 2 and 1.0, gives false without an error.
bool readArchive(const Json* value) {
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_string()) {
    const auto& t = value->get_ref<const std::string&>();
    return t == "true" || t == "1";
  }
  return value->is_number_integer() && json::toInt(*value) == 1;
}
}  // namespace

UserModel UserModel::fromJson(const Json& j) {
  UserModel m;
  m.id = json::required(json::strictInt(j, "id"), "id");
  m.name = json::required(json::strictText(j, "name"), "name");
  m.email = json::required(json::strictText(j, "email"), "email");
  m.emailVerifiedAt = json::strictText(j, "email_verified_at");
  m.isBanned = json::strictInt(j, "is_banned").value_or(0);
  m.createdAt = json::required(json::strictZonedDate(j, "created_at"), "created_at");
  m.updatedAt = json::required(json::strictZonedDate(j, "updated_at"), "updated_at");
  m.phoneNumber = json::strictText(j, "phone_number").value_or(QString());
  m.userType = json::required(json::strictText(j, "user_type"), "user_type");
  m.lawyerId = json::strictInt(j, "lawyer_id");
  m.archive = readArchive(json::find(j, "archive"));
  m.officeName = json::strictText(j, "office_name");
  m.accountLevel = json::optText(j, {"accont_level", "account_level"});
  m.canAddNewClient = json::strictInt(j, "can_add_new_client");
  return m;
}

Json UserModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["name"] = json::str(name);
  j["email"] = json::str(email);
  j["email_verified_at"] = json::orNull(emailVerifiedAt);
  j["is_banned"] = isBanned;
  j["created_at"] = json::str(iso::write(createdAt));
  j["updated_at"] = json::str(iso::write(updatedAt));
  j["phone_number"] = json::str(phoneNumber);
  j["user_type"] = json::str(userType);
  j["lawyer_id"] = json::orNull(lawyerId);
  j["archive"] = archive;
  j["office_name"] = json::orNull(officeName);
  // Written under the first of the two keys that fromJson accepts; the spelling has to stay
  // matched there.
  j["accont_level"] = json::orNull(accountLevel);
  return j;
}

// An unset argument keeps the current value, while an empty text replaces it, so a phone number
// can be cleared by passing "".
UserModel UserModel::copyWith(const std::optional<QString>& newName, const std::optional<QString>& newPhone) const {
  UserModel copy = *this;
  if (newName) copy.name = *newName;
  if (newPhone) copy.phoneNumber = *newPhone;
  return copy;
}

bool UserModel::isClientType(const QString& userType) {
  // The comparison is exact and case-sensitive: "client" does not count as a client type.
  return userType == QLatin1String("Client") || userType == QLatin1String("ClientIndividual") ||
         userType == QLatin1String("ClientCorporate");
}

}  // namespace corvel
