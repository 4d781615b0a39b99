/*
 * Reads a corporate client row from either a JSON map or a database record in place, and writes it
 * back as a JSON map. Both readers go through one template, so a column is added once for reading
 * and once in toMap. The row helpers must accept both source types, or the template will not
 * compile for one of them.
 */
#include "corvel/core/database/models/corporate_client_collection.h"

#include "corvel/core/database/models/row_kit.h"
#include "corvel/core/database/sql_rows.h"

namespace corvel {

namespace {

// One reader for both sources of a row, so they cannot drift apart.
template <typename Source>
CorporateClientCollection readCorporateClientCollection(const Source& m) {
  // Copied from one blank made once: every field is set below, and a fresh value would read
  // the clock for each row of a list.
  static const CorporateClientCollection blank;
  // The copy leaves the shared blank untouched. A field added to the struct but not assigned below
  // would keep its default for every row, with no error.
  CorporateClientCollection r = blank;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.name = row::requiredText(m, "name");
  r.email = row::optionalText(m, "email");
  r.phone = row::optionalText(m, "phone");
  r.commercialRegistrationNumber = row::optionalText(m, "commercial_registration_number");
  r.taxCardNumber = row::optionalText(m, "tax_card_number");
  r.commissionerName = row::optionalText(m, "commissioner_name");
  r.companyActivity = row::optionalText(m, "company_activity");
  r.address = row::optionalText(m, "address");
  r.userId = row::optionalText(m, "user_id");
  // A row without a total counts as 0, and toMap then writes 0, so a missing total and a real zero
  // cannot be told apart afterwards.
  r.totalCases = row::optionalInt(m, "total_cases").value_or(0);
  r.canAddCase = row::flag(m, "can_add_case", false);
  r.canContact = row::flag(m, "can_contact", false);
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

}  // namespace

CorporateClientCollection CorporateClientCollection::fromMap(const Json& m) { return readCorporateClientCollection(m); }

// RecordView is only forward-declared in the header; its full definition comes from sql_rows.h,
// which is why this body lives here.
CorporateClientCollection CorporateClientCollection::fromRecord(const sql::RecordView& m) { return readCorporateClientCollection(m); }

Json CorporateClientCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["name"] = json::str(name);
  m["email"] = json::orNull(email);
  m["phone"] = json::orNull(phone);
  m["commercial_registration_number"] = json::orNull(commercialRegistrationNumber);
  m["tax_card_number"] = json::orNull(taxCardNumber);
  m["commissioner_name"] = json::orNull(commissionerName);
  m["company_activity"] = json::orNull(companyActivity);
  m["address"] = json::orNull(address);
  m["user_id"] = json::orNull(userId);
  m["total_cases"] = totalCases;
  m["can_add_case"] = row::flagValue(canAddCase);
  m["can_contact"] = row::flagValue(canContact);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
