#include "corvel/features/clients/data/corporate_client_details_data.h"

#include <stdexcept>

namespace corvel {

namespace {

QString keptText(const Json& object, const char* key) {
  const Json* value = json::find(object, key);
  if (!value || value->is_null() || value->is_structured()) return {};
  return json::textForm(*value);
}

template <typename Item>
QList<Item> keptItems(const Json& object, const char* key) {
  QList<Item> items;
  const Json* list = json::find(object, key);
  if (!list || !list->is_array()) return items;
  for (const Json& item : *list)
    if (item.is_object()) items << Item::fromJson(item);
  return items;
}

}  // namespace

CorporateClientDetailsData CorporateClientDetailsData::fromJson(const Json& json) {
  CorporateClientDetailsData details;
  const Json* infoValue = json::find(json, "info");
  const Json info = infoValue && !infoValue->is_null() ? *infoValue : Json::object();
  if (!info.is_object()) throw std::invalid_argument("company details: info is not an object");
  CorporateClientInfo& out = details.info;
  out.name = keptText(info, "name");
  out.commercialRegistrationNumber = keptText(info, "commercial_registration_number");
  out.companyStart = keptText(info, "company_star");
  // The application's own bodies send the end date as "company_stare".
  out.dateEnd = keptText(info, "date_end");
  if (out.dateEnd.isEmpty()) out.dateEnd = keptText(info, "company_stare");
  out.unifiedNumber = keptText(info, "unifiedNumber");
  out.taxCardNumber = keptText(info, "tax_card_number");
  out.companyActivity = keptText(info, "company_activity");
  out.notes = keptText(info, "notes");
  out.contract = keptText(info, "contract");
  out.law = keptText(info, "law");
  if (const Json* directors = json::find(info, "directors"); directors && directors->is_array())
    for (const Json& director : *directors)
      if (!director.is_null() && !director.is_structured()) out.directors << json::textForm(director);
  out.phones = keptItems<ClientPhone>(info, "phones");
  out.addresses = keptItems<ClientAddress>(info, "addresses");
  // Under the first list key present, as a person's details read them.
  for (const char* key : {"poa", "poas", "powerOfAttorneys"}) {
    const Json* list = json::find(json, key);
    if (!list || list->is_null()) continue;
    details.poas = keptItems<ClientPOA>(json, key);
    break;
  }
  return details;
}

}  // namespace corvel
