/*
 * Maps a natural client between JSON and the list row. Missing texts become empty and missing
 * counts become 0, so only the login account keeps its absence and is written as null.
 */
#include "corvel/core/models/client_model.h"

namespace corvel {

ClientModel ClientModel::fromJson(const Json& j) {
  ClientModel m;
  // The placeholder is the word "null", not an empty string, so test a missing id against that
  // word; isEmpty() won't catch it. toJson then writes it as ordinary text.
  m.id = json::text(j, {"id"}, QStringLiteral("null"));
  m.name = json::strictText(j, "name").value_or(QString());
  m.phone = json::strictText(j, "phone").value_or(QString());
  m.nationalId = json::strictText(j, "nationalId").value_or(QString());
  m.totalCases = json::strictInt(j, "totalCases").value_or(0);
  m.activeCases = json::strictInt(j, "activeCases").value_or(0);
  m.userId = json::optText(j, {"user_id"});
  m.canAddCase = json::flag(json::find(j, "can_add_case"));
  m.canContact = json::flag(json::find(j, "can_contact"));
  return m;
}

Json ClientModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  j["phone"] = json::str(phone);
  j["nationalId"] = json::str(nationalId);
  j["totalCases"] = totalCases;
  j["activeCases"] = activeCases;
  j["user_id"] = json::orNull(userId);
  j["can_add_case"] = canAddCase;
  j["can_contact"] = canContact;
  return j;
}

}  // namespace corvel
