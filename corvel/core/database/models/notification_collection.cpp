/*
 * Turns a notification row's column map into a record and back, one column at a time through the
 * shared row rules. Reading throws JsonFormatError at the first required column that is missing,
 * null or of another kind, so no half-filled record is returned.
 */
#include "corvel/core/database/models/notification_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

NotificationCollection NotificationCollection::fromMap(const Json& m) {
  NotificationCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredInt(m, "server_id");
  r.userId = row::requiredText(m, "user_id");
  r.title = row::requiredText(m, "title");
  r.body = row::requiredText(m, "body");
  r.dataJson = row::requiredText(m, "data_json");
  r.isRead = row::flag(m, "is_read", false);
  // Null reads as sent but, for is_read, as unread; for both, an integer other than 1 is false, so
  // a stored 2 is written back as 0.
  r.isSent = row::flag(m, "is_sent", true);
  r.createdAt = row::textOr(m, "created_at");
  r.updatedAt = row::textOr(m, "updated_at");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json NotificationCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = serverId;
  m["user_id"] = json::str(userId);
  m["title"] = json::str(title);
  m["body"] = json::str(body);
  m["data_json"] = json::str(dataJson);
  m["is_read"] = row::flagValue(isRead);
  m["is_sent"] = row::flagValue(isSent);
  m["created_at"] = json::str(createdAt);
  m["updated_at"] = json::str(updatedAt);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
