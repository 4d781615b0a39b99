/*
 * Reads a corporate client from JSON that may use several spellings for one field, and writes it
 * with the spellings the reader knows, so a written client can be read again. Most details are
 * optional texts that stay none when missing and are written as null. The temporary offline id
 * takes no part in either direction and has to be carried separately.
 */
#include "corvel/core/models/client_corporate_model.h"

namespace corvel {

namespace {
// The tax card key carries an Arabic tatweel (U+0640) where an underscore would be expected.
constexpr const char* kTaxCardNumberKey = "Tax_card\xD9\x80number";
}  // namespace

ClientCorporate ClientCorporate::fromJson(const Json& j) {
  ClientCorporate m;
  m.id = json::idOrParse(json::find(j, "id"));
  m.name = json::text(j, {"name", "company_name"});
  m.email = json::optText(j, {"email"});
  m.phone = json::optText(j, {"phone"});
  m.birthDate = json::optText(j, {"birthDate", "birth_date"});
  m.commercialRegistrationNumber = json::optText(j, {"commercial_registration_number"});
  m.national = json::optText(j, {"national"});
  m.taxCard = json::optText(j, {"tax_card"});
  m.commercialRegister = json::optText(j, {"commercial_register"});
  // The same constant serves reading and writing, so the unusual character can't drift between the
  // two. The plain underscore spelling is accepted only when reading.
  m.taxCardNumber = json::optText(j, {kTaxCardNumberKey, "tax_card_number"});
  m.commissionerName = json::optText(j, {"Commissioner_name"});
  // The fallback key "company_star" differs by one letter from "company_stare", which feeds the
  // registration end date two lines below. Swapping them would exchange two unrelated dates
  // without any error.
  m.companyStartWork = json::optText(j, {"combany_start_work", "company_star"});
  m.commercialRegistrationStartDates = json::optText(j, {"commercial_registration_start_dates"});
  m.commercialRegistrationEndDates = json::optText(j, {"commercial_registration_end_dates", "company_stare"});
  m.companyActivity = json::optText(j, {"Company_activity", "company_activity"});
  m.profession = json::optText(j, {"profession"});
  m.company = json::optText(j, {"company"});
  m.address = json::optText(j, {"address"});
  m.registrationDate = json::optText(j, {"registrationDate", "registration_date"});
  m.status = json::optText(j, {"status"});
  m.avatar = json::optText(j, {"avatar"});
  m.userId = json::optText(j, {"user_id"});
  // A missing count becomes 0, so no cases and an unknown number of cases look the same
  // afterwards.
  m.totalCases = json::numberToInt(j, {"total_cases", "totalCases"}).value_or(0);
  // Both spellings of the key are tried before the value is turned into a bool; toJson writes only
  // the underscore form.
  m.canAddCase = json::flag(json::first(j, {"can_add_case", "canAddCase"}));
  m.canContact = json::flag(json::first(j, {"can_contact", "canContact"}));
  m.unifiedNumber = json::optText(j, {"unifiedNumber"});
  m.law = json::optText(j, {"law"});
  m.contract = json::optText(j, {"contract"});
  m.notes = json::optText(j, {"notes"});
  m.contractImage = json::optText(j, {"contractImage"});
  m.unifiedImage = json::optText(j, {"unifiedImage"});
  return m;
}

Json ClientCorporate::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["name"] = json::str(name);
  j["email"] = json::orNull(email);
  j["phone"] = json::orNull(phone);
  j["birthDate"] = json::orNull(birthDate);
  j["commercial_registration_number"] = json::orNull(commercialRegistrationNumber);
  j["national"] = json::orNull(national);
  j["tax_card"] = json::orNull(taxCard);
  j["commercial_register"] = json::orNull(commercialRegister);
  j[kTaxCardNumberKey] = json::orNull(taxCardNumber);
  j["Commissioner_name"] = json::orNull(commissionerName);
  j["combany_start_work"] = json::orNull(companyStartWork);
  j["commercial_registration_start_dates"] = json::orNull(commercialRegistrationStartDates);
  j["commercial_registration_end_dates"] = json::orNull(commercialRegistrationEndDates);
  // The activity is written under both capitalisations, so a reader that knows only one of them
  // still finds it. Keep the two lines on the same field.
  j["Company_activity"] = json::orNull(companyActivity);
  j["company_activity"] = json::orNull(companyActivity);
  j["profession"] = json::orNull(profession);
  j["company"] = json::orNull(company);
  j["address"] = json::orNull(address);
  j["registrationDate"] = json::orNull(registrationDate);
  j["status"] = json::orNull(status);
  j["avatar"] = json::orNull(avatar);
  j["user_id"] = json::orNull(userId);
  j["total_cases"] = totalCases;
  j["can_add_case"] = canAddCase;
  j["can_contact"] = canContact;
  j["unifiedNumber"] = json::orNull(unifiedNumber);
  j["law"] = json::orNull(law);
  j["contract"] = json::orNull(contract);
  j["notes"] = json::orNull(notes);
  j["contractImage"] = json::orNull(contractImage);
  j["unifiedImage"] = json::orNull(unifiedImage);
  return j;
}

}  // namespace corvel
