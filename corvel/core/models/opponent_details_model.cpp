/*
 * Converts an opponent, with its nested phones and addresses, between JSON and the typed model.
 * Reading checks that each record is an object, then pulls its fields through strict readers, so
 * one malformed phone or address fails the whole opponent rather than being dropped. Writing
 * mirrors the same keys, and the list templates serve both nested types through their own fromJson
 * and toJson. The temporary id of an offline opponent stays outside this exchange and is set only
 * on a copy.
 */
#include "corvel/core/models/opponent_details_model.h"

namespace corvel {

namespace {
// For the plain QString fields: having no text and having an empty text become the same value, so
// toJson writes "" for both.
QString textOrEmpty(const Json& object, std::string_view key) { return json::strictText(object, key).value_or(QString()); }

void requireObject(const Json& value, const char* what) {
  if (!value.is_object()) throw JsonFormatError(std::string(what) + " is not an object");
}

// A list of maps under the key; absent or null is an empty list.
template <typename Item>
QList<Item> objectList(const Json& object, std::string_view key) {
  QList<Item> items;
  const Json* value = json::find(object, key);
  if (!value || value->is_null()) return items;
  if (!value->is_array()) throw JsonFormatError("field '" + std::string(key) + "' is not a list");
  // Elements keep their order, and an exception from Item::fromJson leaves the loop, so no partial
  // list is returned.
  for (const Json& element : *value) items << Item::fromJson(element);
  return items;
}

template <typename Item>
Json listJson(const QList<Item>& items) {
  Json list = Json::array();
  for (const Item& item : items) list.push_back(item.toJson());
  return list;
}
}  // namespace

OpponentDetailsModel::Phone OpponentDetailsModel::Phone::fromJson(const Json& j) {
  requireObject(j, "phone");
  // The braces fill the members in declaration order. Type and number are both QString, so
  // swapping them here or in the struct would still compile.
  return {json::strictInt(j, "id"), textOrEmpty(j, "type"), textOrEmpty(j, "number")};
}

Json OpponentDetailsModel::Phone::toJson() const {
  // An unset id goes through orNull, so the key is present even for a phone that has no id yet.
  Json j = Json::object();
  j["id"] = json::orNull(id);
  j["type"] = json::str(type);
  j["number"] = json::str(number);
  return j;
}

OpponentDetailsModel::Address OpponentDetailsModel::Address::fromJson(const Json& j) {
  requireObject(j, "address");
  return {json::strictInt(j, "id"), textOrEmpty(j, "type"), textOrEmpty(j, "address")};
}

Json OpponentDetailsModel::Address::toJson() const {
  Json j = Json::object();
  j["id"] = json::orNull(id);
  j["type"] = json::str(type);
  j["address"] = json::str(address);
  return j;
}

OpponentDetailsModel OpponentDetailsModel::fromJson(const Json& j) {
  requireObject(j, "opponent");
  OpponentDetailsModel m;
  // The opponent's own id falls back to 0, while phones and addresses keep theirs optional.
  m.id = json::strictInt(j, "id").value_or(0);
  m.name = textOrEmpty(j, "name");
  m.title = textOrEmpty(j, "title");
  m.nationalId = textOrEmpty(j, "nationalId");
  m.nationality = json::strictText(j, "nationality");
  m.passportNumber = json::strictText(j, "passportNumber");
  m.job = json::strictText(j, "job");
  m.company = json::strictText(j, "company");
  m.phones = objectList<Phone>(j, "phones");
  m.addresses = objectList<Address>(j, "addresses");
  m.nationalIdFrontImage = json::strictText(j, "nationalIdFrontImage");
  m.nationalIdBackImage = json::strictText(j, "nationalIdBackImage");
  m.passportImage = json::strictText(j, "passportImage");
  m.opponentType = textOrEmpty(j, "opponent_type");
  m.createdAt = json::strictText(j, "created_at");
  m.updatedAt = json::strictText(j, "updated_at");
  return m;
}

Json OpponentDetailsModel::toJson() const {
  // tempServerId is left out, so a copy made by withLocalId and then written and read back has
  // lost it and no longer compares equal.
  Json j = Json::object();
  j["id"] = id;
  j["name"] = json::str(name);
  j["title"] = json::str(title);
  j["nationalId"] = json::str(nationalId);
  j["nationality"] = json::orNull(nationality);
  j["passportNumber"] = json::orNull(passportNumber);
  j["job"] = json::orNull(job);
  j["company"] = json::orNull(company);
  j["phones"] = listJson(phones);
  j["addresses"] = listJson(addresses);
  j["nationalIdFrontImage"] = json::orNull(nationalIdFrontImage);
  j["nationalIdBackImage"] = json::orNull(nationalIdBackImage);
  j["passportImage"] = json::orNull(passportImage);
  j["opponent_type"] = json::str(opponentType);
  j["created_at"] = json::orNull(createdAt);
  j["updated_at"] = json::orNull(updatedAt);
  return j;
}

// Returns a changed copy and leaves this object as it was. The sign of localId is not checked; the
// caller has to pass a negative one for an opponent not yet on the server.
OpponentDetailsModel OpponentDetailsModel::withLocalId(qint64 localId, const QString& tempId) const {
  OpponentDetailsModel copy = *this;
  copy.id = localId;
  copy.tempServerId = tempId;
  return copy;
}

}  // namespace corvel
