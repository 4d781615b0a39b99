#include "corvel/core/database/models/client_collection.h"

#include "corvel/core/database/models/row_kit.h"
#include "corvel/core/database/sql_rows.h"

namespace corvel {

namespace {

// One reader for both sources of a row, so they cannot drift apart.
template <typename Source>
ClientCollection readClientCollection(const Source& m) {
  // Copied from one blank made once: every field is set below, and a fresh value would read
  // the clock for each row of a list.
  static const ClientCollection blank;
  ClientCollection r = blank;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.name = row::requiredText(m, "name");
  r.phone = row::requiredText(m, "phone");
  r.nationalId = row::requiredText(m, "national_id");
  r.totalCases = row::optionalInt(m, "total_cases").value_or(0);
  r.activeCases = row::optionalInt(m, "active_cases").value_or(0);
  r.userId = row::optionalText(m, "user_id");
  r.canAddCase = row::flag(m, "can_add_case", false);
  r.canContact = row::flag(m, "can_contact", false);
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

}  // namespace

ClientCollection ClientCollection::fromMap(const Json& m) { return readClientCollection(m); }

ClientCollection ClientCollection::fromRecord(const sql::RecordView& m) { return readClientCollection(m); }

Json ClientCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["name"] = json::str(name);
  m["phone"] = json::str(phone);
  m["national_id"] = json::str(nationalId);
  m["total_cases"] = totalCases;
  m["active_cases"] = activeCases;
  m["user_id"] = json::orNull(userId);
  m["can_add_case"] = row::flagValue(canAddCase);
  m["can_contact"] = row::flagValue(canContact);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
