/*
 * Maps one party to and from an item of a session's JSON lists, with camelCase keys unlike the
 * row's columns.
 */
#include "corvel/core/database/models/session_person_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

SessionPersonCollection SessionPersonCollection::fromMap(const Json& m) {
  SessionPersonCollection r;
  // A missing or null key is absent; a non-text value throws, which makes row::jsonList drop the
  // list.
  r.serverId = row::optionalText(m, "serverId");
  r.name = row::optionalText(m, "name");
  r.subject = row::optionalText(m, "subject");
  return r;
}

Json SessionPersonCollection::toMap() const {
  Json m = Json::object();
  m["serverId"] = json::orNull(serverId);
  m["name"] = json::orNull(name);
  m["subject"] = json::orNull(subject);
  return m;
}

}  // namespace corvel
