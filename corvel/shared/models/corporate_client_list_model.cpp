/*
 * Reads and writes one row of corporate clients, filling absent texts with empty strings and an
 * absent case count with zero. userId stays optional, so a row without one remains
 * distinguishable.
 */
#include "corvel/shared/models/corporate_client_list_model.h"

namespace corvel {

CorporateClientListModel CorporateClientListModel::fromJson(const Json& j) {
  CorporateClientListModel m;
  m.id = json::text(j, {"id"});
  // Both keys feed the one name member, which lets a row written by toJson be read again.
  m.name = json::strictText(j, {"company_name", "name"}).value_or(QString());
  m.commercialRegistrationNumber = json::strictText(j, "commercial_registration_number").value_or(QString());
  m.taxCardNumber = json::strictText(j, "tax_card_number").value_or(QString());
  m.companyActivity = json::strictText(j, "company_activity").value_or(QString());
  m.totalCases = json::numberToInt(j, {"total_cases"}).value_or(0);
  m.userId = json::optText(j, {"user_id"});
  m.canAddCase = json::flag(json::find(j, "can_add_case"));
  m.canContact = json::flag(json::find(j, "can_contact"));
  return m;
}

Json CorporateClientListModel::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["name"] = json::str(name);
  // The same name goes out under both keys, so a reader that knows either one finds it.
  j["company_name"] = json::str(name);
  j["commercial_registration_number"] = json::str(commercialRegistrationNumber);
  j["tax_card_number"] = json::str(taxCardNumber);
  j["company_activity"] = json::str(companyActivity);
  j["total_cases"] = totalCases;
  j["user_id"] = json::orNull(userId);
  j["can_add_case"] = canAddCase;
  j["can_contact"] = canContact;
  return j;
}

}  // namespace corvel
