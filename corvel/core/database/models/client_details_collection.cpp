/*
 * Converts one client details row between its JSON map and a plain record. The document in
 * details_json passes through as a single string and is not parsed here.
 */
#include "corvel/core/database/models/client_details_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

ClientDetailsCollection ClientDetailsCollection::fromMap(const Json& m) {
  ClientDetailsCollection r;
  r.id = row::optionalInt(m, "id");
  r.clientId = row::requiredText(m, "client_id");
  r.userId = row::requiredText(m, "user_id");
  r.detailsJson = row::requiredText(m, "details_json");
  // The new record already holds the clock's current time, so without this line every row read
  // back would look freshly cached.
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json ClientDetailsCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["client_id"] = json::str(clientId);
  m["user_id"] = json::str(userId);
  m["details_json"] = json::str(detailsJson);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
