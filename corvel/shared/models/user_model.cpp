/*
 * Maps a user account to and from JSON. Fields the program cannot do without go through
 * requiredField, which raises an error naming the key, while the rest become defaults or stay
 * unset. The archive flag is accepted in several forms but written as a plain boolean.
 */
#include "corvel/shared/models/user_model.h"

namespace corvel {

namespace {

// Takes the optional by value so that its content can be moved out to the caller. Just absence is
// an error here; an empty text passes.
template <typename T>
T requiredField(std::optional<T> value, const char* key) {
  if (!value) throw JsonFormatError(std::string("field '") + key + "' is missing");
  return std::move(*value);
}

// True, the integer 1 and the exact strings "1" and "true" count as set. Anything else, such as 2,
// 1.0, "TRUE" or null, reads as not archived and raises no error.
bool readArchiveFlag(const Json* value) {
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    return text == "true" || text == "1";
  }
  return value->is_number_integer() && value->get<qint64>() == 1;
}

// A default-constructed Json is null, so an unset text keeps its key in the output.
Json textOrNull(const std::optional<QString>& value) { return value ? Json(json::toStd(*value)) : Json(); }

}  // namespace

UserModel UserModel::fromJson(const Json& j) {
  UserModel m;
  m.id = requiredField(json::strictInt(j, "id"), "id");
  m.name = requiredField(json::strictText(j, "name"), "name");
  m.email = requiredField(json::strictText(j, "email"), "email");
  m.emailVerifiedAt = json::strictText(j, "email_verified_at");
  // Kept as a number rather than a bool; a missing value counts as 0.
  m.isBanned = json::strictInt(j, "is_banned").value_or(0);
  m.createdAt = requiredField(json::strictDate(j, "created_at"), "created_at");
  m.updatedAt = requiredField(json::strictDate(j, "updated_at"), "updated_at");
  m.phoneNumber = json::strictText(j, "phone_number").value_or(QString());
  m.userType = requiredField(json::strictText(j, "user_type"), "user_type");
  m.lawyerId = json::strictInt(j, "lawyer_id");
  m.archive = readArchiveFlag(json::find(j, "archive"));
  m.officeName = json::strictText(j, "office_name");
  m.accountLevel = json::optText(j, {"accont_level", "account_level"});
  m.canAddNewClient = json::strictInt(j, "can_add_new_client");
  return m;
}

Json UserModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["name"] = json::toStd(name);
  j["email"] = json::toStd(email);
  j["email_verified_at"] = textOrNull(emailVerifiedAt);
  j["is_banned"] = isBanned;
  j["created_at"] = json::toStd(createdAt.toString(Qt::ISODateWithMs));
  j["updated_at"] = json::toStd(updatedAt.toString(Qt::ISODateWithMs));
  j["phone_number"] = json::toStd(phoneNumber);
  j["user_type"] = json::toStd(userType);
  j["lawyer_id"] = lawyerId ? Json(*lawyerId) : Json();
  j["archive"] = archive;
  j["office_name"] = textOrNull(officeName);
  // Writes the misspelt key, the first of the two that fromJson looks under.
  j["accont_level"] = textOrNull(accountLevel);
  return j;
}

}  // namespace corvel
