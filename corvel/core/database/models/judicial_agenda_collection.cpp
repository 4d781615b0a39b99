/*
 * Maps a judicial agenda row to a record and back. The server id is an integer, while the link and
 * the timestamps are carried as text without being checked.
 */
#include "corvel/core/database/models/judicial_agenda_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

JudicialAgendaCollection JudicialAgendaCollection::fromMap(const Json& m) {
  JudicialAgendaCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredInt(m, "server_id");
  r.name = row::requiredText(m, "name");
  r.link = row::requiredText(m, "link");
  r.type = row::optionalText(m, "type");
  // Both timestamps are optional here, so a row without them keeps them unset instead of taking a
  // fallback text.
  r.createdAt = row::optionalText(m, "created_at");
  r.updatedAt = row::optionalText(m, "updated_at");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json JudicialAgendaCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = serverId;
  m["name"] = json::str(name);
  m["link"] = json::str(link);
  m["type"] = json::orNull(type);
  m["created_at"] = json::orNull(createdAt);
  m["updated_at"] = json::orNull(updatedAt);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
