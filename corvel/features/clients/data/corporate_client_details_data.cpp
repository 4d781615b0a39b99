/*
 * Turns a company details answer into the struct the company form is filled from. Most texts of
 * `info` go through the shared record keys, while notes and directors have their own scalar
 * checks. Phones, addresses and powers of attorney share one list reader; the powers of attorney
 * come from the top level of the answer, beside `info`.
 */
#include "corvel/features/clients/data/corporate_client_details_data.h"

#include <stdexcept>

#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

namespace {

namespace dw = desktop_workspace;

// Through the keys the company's pages read as well.
QString keptText(const Json& object, dw::RecordKeys keys) { return dw::recordText(object, keys).value_or(QString()); }

// A number such as 12 gives its text form; null, an object or an array gives an empty string.
QString keptNotes(const Json& object) {
  const Json* value = json::find(object, "notes");
  if (!value || value->is_null() || value->is_structured()) return {};
  return json::textForm(*value);
}

// Takes a null pointer, so the result of a failed lookup can be passed straight in. An array of
// one object, a null and a 5 yields one item.
template <typename Item>
QList<Item> keptItems(const Json* list) {
  QList<Item> items;
  if (!list || !list->is_array()) return items;
  for (const Json& item : *list)
    if (item.is_object()) items << Item::fromJson(item);
  return items;
}

}  // namespace

CorporateClientDetailsData CorporateClientDetailsData::fromJson(const Json& json) {
  CorporateClientDetailsData details;
  const Json* infoValue = json::find(json, "info");
  // Missing and null both become an empty object, so the check below rejects only a real value of
  // another type, such as a string or an array.
  const Json info = infoValue && !infoValue->is_null() ? *infoValue : Json::object();
  if (!info.is_object()) throw std::invalid_argument("company details: info is not an object");
  CorporateClientInfo& out = details.info;
  out.name = keptText(info, dw::company_keys::name);
  out.commercialRegistrationNumber = keptText(info, dw::company_keys::commercialRegistrationNumber);
  out.companyStart = keptText(info, dw::company_keys::start);
  out.dateEnd = keptText(info, dw::company_keys::end);
  out.unifiedNumber = keptText(info, dw::company_keys::unifiedNumber);
  out.taxCardNumber = keptText(info, dw::company_keys::taxCardNumber);
  out.companyActivity = keptText(info, dw::company_keys::activity);
  out.notes = keptNotes(info);
  out.contract = keptText(info, dw::company_keys::contract);
  out.law = keptText(info, dw::company_keys::law);
  // Dropped elements leave no gap, so a director's position here can differ from the one in the
  // answer.
  if (const Json* directors = json::find(info, "directors"); directors && directors->is_array())
    for (const Json& director : *directors)
      if (!director.is_null() && !director.is_structured()) out.directors << json::textForm(director);
  out.phones = keptItems<ClientPhone>(json::find(info, "phones"));
  out.addresses = keptItems<ClientAddress>(json::find(info, "addresses"));
  // Under the first list key present, as a person's details read them.
  details.poas = keptItems<ClientPOA>(dw::firstHeld(json, dw::poa_keys::list));
  return details;
}

}  // namespace corvel
