/*
 * Maps an opponent between its column map and its record; a row without text in server_id or name
 * fails to read, while the other columns may be null or missing.
 */
#include "corvel/core/database/models/opponent_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

OpponentCollection OpponentCollection::fromMap(const Json& m) {
  OpponentCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.name = row::requiredText(m, "name");
  r.type = row::optionalText(m, "type");
  r.nationalId = row::optionalText(m, "national_id");
  r.data = row::optionalText(m, "data");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json OpponentCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["name"] = json::str(name);
  // An absent value still puts its key in the map, as null, whereas an absent id leaves its key
  // out.
  m["type"] = json::orNull(type);
  m["national_id"] = json::orNull(nationalId);
  m["data"] = json::orNull(data);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
