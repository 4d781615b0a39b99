/*
 * Maps a picker client and its embedded cases to one row and back. The cases are not rows of their
 * own: the list is packed into the cases_json column, so changing one case means rewriting the
 * client's whole row.
 */
#include "corvel/core/database/models/client_with_cases_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

ClientWithCasesCollection ClientWithCasesCollection::fromMap(const Json& m) {
  ClientWithCasesCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.name = row::requiredText(m, "name");
  r.type = row::requiredText(m, "type");
  r.nationalId = row::optionalText(m, "national_id");
  r.nationalIdAlt = row::optionalText(m, "national_id_alt");
  // The list is itself optional, so a client whose cases are unset differs from one with an empty
  // list.
  r.cases = row::jsonList<CaseEmbedded>(m, "cases_json");
  r.category = row::optionalText(m, "category");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json ClientWithCasesCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["name"] = json::str(name);
  m["type"] = json::str(type);
  m["national_id"] = json::orNull(nationalId);
  m["national_id_alt"] = json::orNull(nationalIdAlt);
  m["cases_json"] = row::jsonListValue(cases);
  m["category"] = json::orNull(category);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
