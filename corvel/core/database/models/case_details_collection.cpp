/*
 * Converts a stored case details row to and from a JSON map, carrying the details document as
 * plain text without parsing it.
 */
#include "corvel/core/database/models/case_details_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

CaseDetailsCollection CaseDetailsCollection::fromMap(const Json& m) {
  CaseDetailsCollection r;
  r.id = row::optionalInt(m, "id");
  r.caseId = row::requiredText(m, "case_id");
  r.userId = row::requiredText(m, "user_id");
  r.detailsJson = row::requiredText(m, "details_json");
  // Replaces the current time that the struct's initializer has just put in cachedAt.
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json CaseDetailsCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["case_id"] = json::str(caseId);
  m["user_id"] = json::str(userId);
  m["details_json"] = json::str(detailsJson);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
