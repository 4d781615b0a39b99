/*
 * Maps a client document row to a record and back. Both directions spell out the same column
 * names, so a column renamed in one must be renamed in the other or its value is lost. The record
 * holds the file's URL as text; nothing here opens the file.
 */
#include "corvel/core/database/models/client_document_collection.h"

#include "corvel/core/database/models/row_kit.h"

namespace corvel {

ClientDocumentCollection ClientDocumentCollection::fromMap(const Json& m) {
  ClientDocumentCollection r;
  r.id = row::optionalInt(m, "id");
  r.serverId = row::requiredText(m, "server_id");
  r.clientId = row::requiredText(m, "client_id");
  r.userId = row::requiredText(m, "user_id");
  r.fileName = row::requiredText(m, "file_name");
  r.fileUrl = row::requiredText(m, "file_url");
  r.fileType = row::requiredText(m, "file_type");
  r.notes = row::optionalText(m, "notes");
  // Both timestamps stay text, unlike cached_at, which becomes a QDateTime.
  r.createdAt = row::textOr(m, "created_at");
  r.updatedAt = row::textOr(m, "updated_at");
  r.cachedAt = row::cachedAt(m, "cached_at");
  return r;
}

Json ClientDocumentCollection::toMap() const {
  Json m = Json::object();
  row::putId(m, id);
  m["server_id"] = json::str(serverId);
  m["client_id"] = json::str(clientId);
  m["user_id"] = json::str(userId);
  m["file_name"] = json::str(fileName);
  m["file_url"] = json::str(fileUrl);
  m["file_type"] = json::str(fileType);
  // The optional keeps unset notes distinct from empty ones.
  m["notes"] = json::orNull(notes);
  m["created_at"] = json::str(createdAt);
  m["updated_at"] = json::str(updatedAt);
  m["cached_at"] = row::cachedAtValue(cachedAt);
  return m;
}

}  // namespace corvel
